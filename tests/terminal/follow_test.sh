#!/bin/sh
# Following the end of the text (t, -l; F in the keys of less): the page keeps to the end as a
# pipe's lines arrive, the count grows, a word on the message row says so; any key stops
# following and does its own work; q while following ends the program; tail -f through a pipe.
. "$(dirname "$0")/lib.sh"
need_tool qs

start_pane 80 25 || exit 1
mkfifo "$WORK/gate" "$WORK/gate2"
counts() { row 23 | grep -qE -- "$1"; }
# The writer sends 100 lines, waits for the gate, then 100 more, then (with a second gate) waits
# again before it ends.
slow_pipe() { run_qs "$1" "{ seq 100; cat gate >/dev/null; seq 101 200; $2 } | COMSPEC=/bin/sh"; }
open_gate() { echo go >"$WORK/gate"; }
word="Following the end of the text: any key stops"

# -l: the end at once, and the end again as the rest comes.
slow_pipe "-lq" "read x <gate2;"
check "-l: the end at once" wait_until row_is 22 "100"
check "-l: the word" wait_for "$word"
check "-l: the count grows" wait_until counts "Lines : 100\+ ="
open_gate
check "-l: the end as lines come" wait_until row_is 22 "200"
check "-l: the count" wait_until counts "Lines : 200\+ ="
check "-l: the word stays" screen_has "$word"
# Up stops following and moves one line back.
press Up
check "a key stops following" wait_for "Top Line = 178, Bottom Line = 199"
check "a key stops following: the word is gone" screen_lacks "$word"
echo go >"$WORK/gate2"
check "not following: the page stays" wait_until counts "Lines : 200 ="
check "not following: the page" screen_has "Top Line = 178, Bottom Line = 199"
press q
check_ended "-l" 0
end_case

# t from the top follows; t again only stops; q while following ends the program.
slow_pipe "-q"
check "t: browses" wait_for "Top Line = 1, Bottom Line = 22"
press t
check "t: the end" wait_until row_is 22 "100"
check "t: the word" wait_for "$word"
press t
check "t again: stops" wait_gone "$word"
check "t again: the page stays" screen_has "Top Line = 79, Bottom Line = 100"
press t
check "t once more: follows" wait_for "$word"
open_gate
check "t: the end as lines come" wait_until row_is 22 "200"
press q
check_ended "q while following" 0
end_case

# F in the keys of less.
slow_pipe "-kq"
check "F: browses" wait_for "Top Line = 1, Bottom Line = 22"
press F
check "F: the word" wait_for "$word"
check "F: the end" wait_until row_is 22 "100"
press q
open_gate
check_ended "F" 0
end_case

# tail -f through a pipe: lines appended to the file come to the end of the page.
seq 30 >"$WORK/app.log"
run_qs "-lq" "tail -n +1 -f app.log | COMSPEC=/bin/sh"
check "tail -f: the end" wait_until row_is 22 "30"
echo "a new line" >>"$WORK/app.log"
check "tail -f: an appended line" wait_until row_is 22 "a new line"
check "tail -f: the page moved" wait_until row_is 1 "10"
press q
check "tail -f: q while following" wait_for "rc=0;"
end_case

finish
