#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if any are missing.
#   --bench  also the bench's: its peers' libraries and the virtual display (bench/run.sh)
#   --list   prints the list instead (the CI checks the build against it)
set -euo pipefail

# libacl1-dev and libattr1-dev: a replaced file keeps its ACL and extended attributes.
packages=(
  build-essential cmake ninja-build pkg-config lld
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev
  libqt6sql6-sqlite libsqlite3-dev libgl-dev
  libacl1-dev libattr1-dev
  sqlite3 python3 python3-pymodbus socat poppler-utils
  # The tree's formatting is checked (scripts/check-format.sh).
  clang-format
  # The real mouse gestures run on a virtual display (scripts/with-display.sh),
  # under a small window manager, as windows stack and take focus on a desktop.
  xvfb openbox
)
# The peers the bench measures against (a libmodbus client and poller), the
# display its start-up and online figures run on, and callgrind, which counts
# the online figure's instructions.
bench_packages=(libmodbus-dev xvfb xauth valgrind)

list=false
for arg in "$@"; do
  case $arg in
    --list) list=true ;;
    --bench) packages+=("${bench_packages[@]}") ;;
    *) echo "usage: deps.sh [--bench] [--list]" >&2; exit 2 ;;
  esac
done
if $list; then
  printf '%s\n' "${packages[@]}" | awk '!seen[$0]++'
  exit 0
fi

missing() {
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
[ -z "$(missing)" ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo_cmd=(sudo); else
    echo "Missing packages: $(missing | xargs) (run as root or install them)" >&2; exit 1
  fi
fi

# Overlapping runs take turns; the second finds the work done. Other apt users
# are waited for through apt's own lock time-out.
exec 9>"${TMPDIR:-/tmp}/arvexqx-deps.lock"
flock 9
mapfile -t todo < <(missing)
[ ${#todo[@]} -eq 0 ] && exit 0

export DEBIAN_FRONTEND=noninteractive
apt=("${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600)
# The package lists' lock has no time-out of its own: retry while another update holds it.
for try in $(seq 60); do
  "${apt[@]}" update -qq && break
  [ "$try" -lt 60 ] && sleep 10 || exit 1
done
echo "Installing: ${todo[*]}"
"${apt[@]}" install -y -qq --no-install-recommends "${todo[@]}"
# ccache only speeds up rebuilds; take it when it is to be had.
command -v ccache >/dev/null 2>&1 ||
  "${apt[@]}" install -y -qq --no-install-recommends ccache >/dev/null 2>&1 || true
