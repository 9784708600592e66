#!/usr/bin/env bash
# Configures and builds into build/ (or $ARVEX_BUILD_DIR): everything, or
# only the targets named as arguments. Uses every core but one, so a shared
# machine stays usable; ARVEX_JOBS sets the number of jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ARVEX_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
jobs=${ARVEX_JOBS:-$(($(nproc) > 1 ? $(nproc) - 1 : 1))}
cmake --build "$build" --parallel "$jobs" "${targets[@]}"
