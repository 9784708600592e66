#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb, 1280x800), for the
# tests of real mouse gestures that the offscreen platform cannot do. The
# server picks a free display number itself, so parallel runs never collide.
# Usage: with-display.sh COMMAND [ARGS...]
set -euo pipefail
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "with-display.sh: Xvfb is not installed (scripts/deps.sh installs it)" >&2
  exit 1
fi
tmp=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/server.log" &
server=$!
# The server writes its display number once it accepts clients; when it
# fails to start, the pipe closes with nothing written.
read -r number <"$tmp/display" || true
if [ -z "${number:-}" ]; then
  echo "with-display.sh: Xvfb did not start:" >&2
  cat "$tmp/server.log" >&2
  exit 1
fi
export DISPLAY=":$number"
export QT_QPA_PLATFORM=xcb
set +e
"$@"
rc=$?
set -e
exit $rc
