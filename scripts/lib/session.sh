# A private X server and sound server for the tests, stopped on exit.
# shellcheck shell=bash

# Runs on exit: it keeps the run's exit status whatever a clean-up step does.
_session_cleanup() {
  local status=$?
  set +e
  if [ -n "${_ZELVINO_XVFB_PID:-}" ]; then
    kill "$_ZELVINO_XVFB_PID" 2>/dev/null
    wait "$_ZELVINO_XVFB_PID" 2>/dev/null
  fi
  if [ -n "${_ZELVINO_PULSE_STARTED:-}" ]; then
    pulseaudio --kill 2>/dev/null
    # The server writes into its runtime folder while it shuts down: remove the folder once it is gone.
    local i
    for i in $(seq 1 200); do
      kill -0 "$_ZELVINO_PULSE_PID" 2>/dev/null || break
      sleep 0.05
    done
  fi
  if [ -n "${_ZELVINO_RUNTIME_DIR:-}" ]; then
    rm -rf "$_ZELVINO_RUNTIME_DIR" 2>/dev/null || {
      sleep 0.5
      rm -rf "$_ZELVINO_RUNTIME_DIR" 2>/dev/null
    } || echo "note: could not remove $_ZELVINO_RUNTIME_DIR" >&2
  fi
  exit "$status"
}
trap _session_cleanup EXIT

start_display_if_needed() {
  if [ -n "${DISPLAY:-}" ]; then
    return 0
  fi
  local n=${ZELVINO_XVFB_DISPLAY:-91}
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  # -noreset: by default the server resets when its last client leaves, and a test that connects
  # during the reset fails with "could not connect to display" (one start in four, measured).
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  _ZELVINO_XVFB_PID=$!
  local i
  for i in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.05
  done
  export DISPLAY=":$n"
  echo "Started Xvfb on $DISPLAY"
}

# A sound server with a null sink, so one test can play through a real server.
start_sound_server() {
  command -v pulseaudio >/dev/null || return 0
  _ZELVINO_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$_ZELVINO_RUNTIME_DIR"
  export XDG_RUNTIME_DIR="$_ZELVINO_RUNTIME_DIR"
  if pulseaudio --start --exit-idle-time=-1 >/dev/null 2>&1; then
    _ZELVINO_PULSE_STARTED=1
    _ZELVINO_PULSE_PID=$(cat "$XDG_RUNTIME_DIR/pulse/pid" 2>/dev/null || echo 0)
    pactl load-module module-null-sink sink_name=nullsink >/dev/null 2>&1 || true
    pactl set-default-sink nullsink >/dev/null 2>&1 || true
    export ZELVINO_TEST_PULSE=1
    echo "Started PulseAudio with a null sink"
  else
    echo "PulseAudio did not start: sound tests run silent" >&2
  fi
}
