#!/usr/bin/env bash
# The test session's clean-up: the sound server is gone and its folder removed on exit, and a run
# whose tests passed keeps its status even when a clean-up step fails.
set -uo pipefail
session="$(dirname "$0")/../../scripts/lib/session.sh"
command -v pulseaudio >/dev/null || { echo "pulseaudio is not installed: nothing to check"; exit 0; }
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A run that passes: afterwards no server of its own is left and its runtime folder is gone.
record=$(mktemp)
(
  set -euo pipefail
  # shellcheck source=/dev/null
  source "$session"
  start_sound_server >/dev/null
  echo "$_ZELVINO_RUNTIME_DIR ${_ZELVINO_PULSE_PID:-0}" >"$record"
  true
)
status=$?
read -r folder pid <"$record"
[ "$status" -eq 0 ] || fail "a passing run ended with status $status"
[ ! -e "$folder" ] || fail "the sound server's folder $folder is still there"
if [ "${pid:-0}" -gt 0 ] && kill -0 "$pid" 2>/dev/null; then
  fail "the sound server $pid still runs"
  kill "$pid" 2>/dev/null
fi

# A clean-up step that fails does not turn a passing run into a failed one, nor a failed one into a
# passing one.
for expected in 0 3; do
  (
    set -euo pipefail
    # shellcheck source=/dev/null
    source "$session"
    start_sound_server >/dev/null
    echo "$_ZELVINO_RUNTIME_DIR" >"$record"
    rm() { return 1; }
    exit "$expected"
  ) 2>/dev/null
  status=$?
  rm -rf "$(cat "$record")"
  [ "$status" -eq "$expected" ] || fail "a run that ended with $expected reported $status after a failed clean-up"
done
rm -f "$record"
[ "$failures" -eq 0 ] && echo "session clean-up: all checks passed"
exit "$failures"
