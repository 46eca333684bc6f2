#!/bin/sh
# Runs a test program on a private X server with the openbox window manager, so the window
# manager touches no other test. Exits 77 (skipped) when Xvfb or openbox is not installed.
if ! command -v openbox >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
  echo "openbox or Xvfb is not installed: window-manager tests skipped" >&2
  exit 77
fi
dir=$(mktemp -d)
# Xvfb picks a free display itself and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
xvfb=$!
i=0
while [ ! -s "$dir/display" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
display=":$(cat "$dir/display")"
rm -rf "$dir"
if [ "$display" = ":" ]; then
  echo "Xvfb did not start" >&2
  kill "$xvfb" 2>/dev/null
  exit 1
fi
DISPLAY="$display" openbox --sm-disable >/dev/null 2>&1 &
wm=$!
DISPLAY="$display" "$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $status
