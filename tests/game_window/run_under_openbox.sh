#!/bin/sh
# Runs a test program on a private X server with the openbox window manager, so the window
# manager touches no other test. Exits 77 (skipped) when Xvfb or openbox is not installed.
if ! command -v openbox >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
  echo "openbox or Xvfb is not installed: window-manager tests skipped" >&2
  exit 77
fi
dir=$(mktemp -d)
# Xvfb picks a free display itself and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$dir/display" >/dev/null 2>&1 &
xvfb=$!
i=0
while [ ! -s "$dir/display" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
display=":$(cat "$dir/display")"
if [ "$display" = ":" ]; then
  echo "Xvfb did not start" >&2
  kill "$xvfb" 2>/dev/null
  rm -rf "$dir"
  exit 1
fi
# The test starts once openbox manages windows: it runs its start-up command when it is ready.
DISPLAY="$display" openbox --sm-disable --startup "touch $dir/ready" >/dev/null 2>&1 &
wm=$!
i=0
while [ ! -e "$dir/ready" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
rm -rf "$dir"
DISPLAY="$display" "$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $status
