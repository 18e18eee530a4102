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
finish
