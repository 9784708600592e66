#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless.
#   --sanitize  the same under AddressSanitizer and UndefinedBehaviorSanitizer,
#               in its own build folder (build-sanitize/); slow, not part of CI.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
if [ "${1:-}" = --sanitize ]; then
  export ARVEX_BUILD_DIR=${ARVEX_BUILD_DIR:-$root/build-sanitize}
  flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  cmake -S "$root" -B "$ARVEX_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
  # Leaks are not errors here: Qt keeps one-time allocations until exit.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "${ARVEX_BUILD_DIR:-$root/build}"
ctest --output-on-failure --parallel "${ARVEX_JOBS:-$(nproc)}" --timeout 300
