#!/bin/sh
# A program waiting for a key by polling uses next to no processor time. Prints the figure;
# fails only above a generous bound (5 %), so a slow machine does not make it flaky.
. "$(dirname "$0")/lib.sh"
need_tool draw_tool

SECONDS_IDLE=3
PID="$WORK/pid"
start_pane 80 25 || exit 1
run_line "clear; $BUILD/draw_tool glyphs --poll --pid $PID; echo \"rc=\$?\""
wait_for "draw tool ready" && wait_file "$PID" || { check "the tool starts" false; finish; exit 1; }
pid=$(cat "$PID")
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(ticks)
sleep "$SECONDS_IDLE"
after=$(ticks)
hz=$(getconf CLK_TCK)
percent=$(awk -v t=$((after - before)) -v hz="$hz" -v s="$SECONDS_IDLE" 'BEGIN { printf "%.2f", 100 * t / hz / s }')
echo "  idle polling: $((after - before)) ticks of 1/$hz s in $SECONDS_IDLE s = $percent % of one processor"
check "idle polling stays under 5 %" awk -v p="$percent" 'BEGIN { exit !(p < 5) }'
press q
check "the tool still ends by its key" wait_for "rc=0"

# The browser left idle on a file sleeps on the terminal: a count of its wake-ups (voluntary
# context switches) over the measured interval, against a generous bound (a polling loop makes
# about 50 a second). A file cut short meanwhile is still told of.
seq 1 2000 >"$WORK/idle.txt"
start_pane 80 25 || exit 1
run_qs_pid idle.txt
wait_for "Top Line = 1," && wait_file "$WORK/pid" || { check "the browser starts" false; finish; exit 1; }
pid=$(qs_pid)
switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$pid/status"; }
stamp() { awk '{ print $1 }' /proc/uptime; }
sleep 1
t0=$(stamp)
s0=$(switches)
sleep "$SECONDS_IDLE"
s1=$(switches)
t1=$(stamp)
rate=$(awk -v n=$((s1 - s0)) -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", n / (b - a) }')
echo "  idle browser: $((s1 - s0)) wake-ups in $(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }') s = $rate a second"
check "an idle browser wakes under 5 times a second" awk -v r="$rate" 'BEGIN { exit !(r < 5) }'
: >"$WORK/idle.txt"
check "a file cut short while idle is told of" wait_for "cut short by another program"
press j
check "a key still acts at once after the rest" wait_for "Top Line = 2,"
press q
check "the browser ends by its key" wait_for "rc=0;"
finish
