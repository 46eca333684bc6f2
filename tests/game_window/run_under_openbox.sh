#!/bin/sh
# Runs a test program on a private X server with the openbox window manager, so the window
# manager touches no other test. Exits 77 (skipped) when Xvfb or openbox is not installed.
if ! command -v openbox >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
  echo "openbox or Xvfb is not installed: window-manager tests skipped" >&2
  exit 77
fi
n=120
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
i=0
while [ ! -e "/tmp/.X11-unix/X$n" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
DISPLAY=":$n" openbox --sm-disable >/dev/null 2>&1 &
wm=$!
DISPLAY=":$n" "$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $status
