#!/usr/bin/env bash
# Builds the program and the bench, then prints every bench figure beside its
# peer or floor:  bench/run.sh [--rounds N] [--only modbus,online,startup,files,firmware]
set -euo pipefail
cd "$(dirname "$0")/.."

# The build's packages and the bench's own: its peers' libraries (libmodbus)
# and the virtual display.
scripts/deps.sh --bench

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target bench >/dev/null
exec python3 bench/bench.py "$@"
