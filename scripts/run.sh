#!/usr/bin/env bash
# Installs what is missing, builds, and starts ArvexQX Link with any arguments given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
# Only the program, the simulator and the data files they read, not the tests.
"$root/scripts/build.sh" ArvexQXComm ArvexQXSim program_data
program="${ARVEX_BUILD_DIR:-$root/build}/bin/ArvexQXComm"
echo "Starting ArvexQX Link ($program); its window opens in a moment."
exec "$program" "$@"
