#!/usr/bin/env bash
# Fails, naming each line, when the program's sources wait by spinning an
# event loop of their own: every wait is a timer or a reply, so a close, a
# lost line or a second command can never be caught inside one. A modal
# dialog's own exec() is not matched.
set -euo pipefail
cd "$(dirname "$0")/.."
pattern='processEvents|QEventLoop|WaitSeconds|Delay\.h'
if hits=$(grep -rnE "$pattern" src); then
  echo "Nested event-loop waits in src/ (use a timer or a reply instead):" >&2
  printf '%s\n' "$hits" >&2
  exit 1
fi
