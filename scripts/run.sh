#!/usr/bin/env bash
# Installs what is missing, builds, and starts ArvexQX Link with any arguments given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
# Only what the program and the simulator need, not the tests.
"$root/scripts/build.sh" ArvexQXComm ArvexQXSim factory_db help_pages
exec "${ARVEX_BUILD_DIR:-$root/build}/bin/ArvexQXComm" "$@"
