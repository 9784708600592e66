#!/usr/bin/env bash
# Fails, naming the package, when a CMake package the configured build found under
# /usr comes from a Debian package that scripts/deps.sh (with its bench list) neither
# lists nor pulls in: what a fresh machine would lack. Usage: check-packages.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${1:-${ARVEX_BUILD_DIR:-$root/build}}/CMakeCache.txt

# The bench's packages count: the build configures the bench's targets too.
mapfile -t listed < <("$root/scripts/deps.sh" --bench --list)
# Everything the listed packages bring along (alternatives count as pulled in).
pulled=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances "${listed[@]}" 2>/dev/null |
  sed -nE 's/^ *(\|?(Pre)?Depends: )?<?([a-z0-9][a-z0-9.+-]*)(:[a-z0-9]+)?>?$/\3/p' | sort -u)

fail=0
while IFS='=' read -r name dir; do
  # A package's config file has one owner; its folder may have several.
  path=$dir
  for f in "$dir/${name}Config.cmake" "$dir/${name,,}-config.cmake"; do
    [ -e "$f" ] && path=$f
  done
  owners=$(dpkg -S "$path" 2>/dev/null | head -1 | sed 's/: .*//; s/:[a-z0-9]*//g; s/,//g') ||
    owners=""
  [ -n "$owners" ] || { echo "No Debian package owns $path" >&2; fail=1; continue; }
  ok=0
  for p in $owners; do grep -qxF "$p" <<<"$pulled" && ok=1; done
  if [ $ok = 0 ]; then
    echo "Package $owners (for $path) is not installed by scripts/deps.sh" >&2
    fail=1
  fi
done < <(sed -nE 's#^([A-Za-z0-9_]+)_DIR:[A-Z]+=(/usr/[^;]*)$#\1=\2#p' "$cache" | sort -u)
exit $fail
