#!/bin/bash
# CPU of the real game and of the X server, from /proc: while Merlin greets and says the first
# number, then while the game sits idle after it.
# usage: bench/idle_cpu.sh path/to/zelvino [idle seconds, default 60]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../scripts/lib/session.sh
source "$root/scripts/lib/session.sh"
start_display_if_needed >/dev/null
start_sound_server >/dev/null
game=$1
idle=${2:-60}
hz=$(getconf CLK_TCK)
xserver=${_ZELVINO_XVFB_PID:-$(pgrep -f "X.* ${DISPLAY}( |$)" | head -1)}

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# share <ticks before> <ticks after> <seconds>: percent of one core
share() { awk -v a="$1" -v b="$2" -v s="$3" -v hz="$hz" 'BEGIN { printf "%.2f", (b - a) / hz / s * 100 }'; }

"$game" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; _session_cleanup' EXIT
sleep 3 # started, shown, gliding in
g0=$(ticks "$pid"); x0=$(ticks "$xserver")
sleep 10 # Announce, the greeting, Greet and the first number
g1=$(ticks "$pid"); x1=$(ticks "$xserver")
sleep 4 # the balloon goes
g2=$(ticks "$pid"); x2=$(ticks "$xserver")
sleep "$idle"
g3=$(ticks "$pid"); x3=$(ticks "$xserver")
echo "speaking and animating (10 s): game $(share "$g0" "$g1" 10) %  X server $(share "$x0" "$x1" 10) %  together $(share $((g0 + x0)) $((g1 + x1)) 10) %"
echo "idle after the greeting (${idle} s): game $(share "$g2" "$g3" "$idle") %  X server $(share "$x2" "$x3" "$idle") %  together $(share $((g2 + x2)) $((g3 + x3)) "$idle") %"
