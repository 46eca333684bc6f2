#!/usr/bin/env bash
# Without a display the game says so in Italian and ends with status 1, not with an abort.
set -uo pipefail
game=$1
failures=0
for display in "" ":7391"; do
  err=$(mktemp)
  if [ -z "$display" ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$game" 2>"$err" >/dev/null
  else
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$game" 2>"$err" >/dev/null
  fi
  status=$?
  if [ "$status" -ne 1 ]; then
    echo "FAIL: DISPLAY='$display': status $status, expected 1" >&2
    failures=$((failures + 1))
  fi
  if ! grep -q "impossibile aprire lo schermo" "$err"; then
    echo "FAIL: DISPLAY='$display': no Italian message; stderr was:" >&2
    cat "$err" >&2
    failures=$((failures + 1))
  fi
  rm -f "$err"
done
[ "$failures" -eq 0 ] && echo "no display: Italian message and status 1"
exit "$failures"
