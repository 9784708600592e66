#!/usr/bin/env bash
# Fails, naming each file, when clang-format would change a C++ file of the tree:
# the tree is formatted, and stays so.
set -euo pipefail
cd "$(dirname "$0")/.."
# Another major version formats the same file differently: the check would
# name files that are formatted. The version Debian's clang-format package gives.
expected_major=14
if ! command -v clang-format >/dev/null 2>&1; then
  echo "clang-format is not installed; expected version ${expected_major} (scripts/deps.sh installs it)." >&2
  exit 1
fi
version=$(clang-format --version)
major=$(printf '%s\n' "$version" | sed -n 's/.*clang-format version \([0-9][0-9]*\)\..*/\1/p')
if [ "$major" != "$expected_major" ]; then
  echo "clang-format major version ${expected_major} expected, found: ${version}" >&2
  exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests bench data -name '*.cpp' -o -name '*.h' | sort)
fi
bad=()
for f in "${files[@]}"; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "Not formatted (run: clang-format -i FILE):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
