#!/usr/bin/env bash
# Installs what is missing, builds, and starts ArvexQX Link with any arguments given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
exec "${ARVEX_BUILD_DIR:-$root/build}/bin/ArvexQXComm" "$@"
