#!/usr/bin/env bash
# Builds the program and the bench, then prints every bench figure beside its
# peer or floor:  bench/run.sh [--rounds N] [--only modbus,online,startup,files,firmware]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
# The peers' libraries and the virtual display are needed by the bench only.
bench_packages=(libmodbus-dev libsqlite3-dev xvfb xauth)
missing=()
for p in "${bench_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1 && sudo_cmd=(sudo)
  echo "Installing for the bench: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${missing[@]}" >/dev/null ||
    echo "Could not install ${missing[*]}: the figures that need them are skipped" >&2
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target bench >/dev/null
exec python3 bench/bench.py "$@"
