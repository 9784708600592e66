#!/usr/bin/env bash
# Builds the program and the bench, then prints every bench figure beside its
# peer or floor:  bench/run.sh [--rounds N] [--only modbus,online,startup,files,firmware]
set -euo pipefail
cd "$(dirname "$0")/.."

# The build's packages and the bench's own: its peers' libraries (libmodbus)
# and the virtual display.
scripts/deps.sh --bench

# The build's own script: ARVEX_JOBS limits its jobs on a shared machine.
scripts/build.sh bench >/dev/null
exec python3 bench/bench.py "$@"
