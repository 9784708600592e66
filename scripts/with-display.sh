#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb, 1280x800, or the
# size ARVEX_DISPLAY_SIZE gives, e.g. 1024x768), with a window manager
# (openbox) when ARVEX_WINDOW_MANAGER=1, for the tests of real gestures that
# the offscreen platform cannot do: drags, and windows stacked and focused as
# on a desktop.
# The server picks a free display number itself, so parallel runs never collide.
# Usage: with-display.sh COMMAND [ARGS...]
set -euo pipefail
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "with-display.sh: Xvfb is not installed (scripts/deps.sh installs it)" >&2
  exit 1
fi
tmp=$(mktemp -d)
server=""
wm=""
cleanup() {
  if [ -n "$wm" ]; then
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
  fi
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
mkfifo "$tmp/display"
size=${ARVEX_DISPLAY_SIZE:-1280x800}
if ! [[ $size =~ ^[0-9]+x[0-9]+$ ]]; then
  echo "with-display.sh: ARVEX_DISPLAY_SIZE must be WIDTHxHEIGHT, not \"$size\"" >&2
  exit 1
fi
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$tmp/display" 2>"$tmp/server.log" &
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
# A window manager only for the tests that ask for one (ARVEX_WINDOW_MANAGER=1):
# the drag tests place their windows themselves.
if [ "${ARVEX_WINDOW_MANAGER:-0}" = 1 ]; then
  if ! command -v openbox >/dev/null 2>&1; then
    echo "with-display.sh: openbox is not installed (scripts/deps.sh installs it)" >&2
    exit 1
  fi
  # The window manager runs its start-up command once it manages windows.
  HOME="$tmp" openbox --sm-disable --startup "touch $tmp/wm-ready" >"$tmp/wm.log" 2>&1 &
  wm=$!
  WmStartSeconds=20
  for _ in $(seq $((WmStartSeconds * 10))); do
    [ -e "$tmp/wm-ready" ] && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -e "$tmp/wm-ready" ]; then
    echo "with-display.sh: the window manager did not start:" >&2
    cat "$tmp/wm.log" >&2
    exit 1
  fi
fi
set +e
"$@"
rc=$?
set -e
exit $rc
