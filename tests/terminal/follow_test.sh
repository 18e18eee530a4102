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

# A pipe shorter than a page that grows: the page is drawn again from its first row, each line
# once.
run_qs "-q" "{ seq 3; cat gate >/dev/null; echo four; } | COMSPEC=/bin/sh"
check "short pipe: its lines" wait_until row_is 3 "3"
open_gate
check "short pipe: the new line" wait_until row_is 4 "four"
check "short pipe: each line once" row_is 5 ""
press q
check_ended "short pipe" 0
end_case

# A pipe that stops in the middle of a line: the line shows as far as it came, and is made
# again as the rest comes.
run_qs "-lq" "{ seq 3; printf 'half a li'; cat gate >/dev/null; printf 'ne\\nnext\\n'; read x <gate2; } | COMSPEC=/bin/sh"
check "pipe: a partial line shows" wait_until row_is 4 "half a li"
check "pipe: counted" wait_until counts "Lines : 4\+ ="
open_gate
check "pipe: replaced once complete" wait_until row_is 4 "half a line"
check "pipe: the next line" wait_until row_is 5 "next"
check "pipe: the count" wait_until counts "Lines : 5\+ ="
press q
echo go >"$WORK/gate2"
check_ended "pipe partial line" 0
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

# A followed file that grows: an appended line on the screen, the count grows; a partial line
# shows and is replaced once complete.
seq 30 >"$WORK/app.log"
run_qs "-lq app.log"
check "file: the end" wait_until row_is 22 "30"
check "file: the word" wait_for "$word"
check "file: the count" wait_until counts "Lines : 30 ="
echo "line 31" >>"$WORK/app.log"
check "file: an appended line" wait_until row_is 22 "line 31"
check "file: the count grows" wait_until counts "Lines : 31 ="
check "file: the page moved" wait_until row_is 1 "10"
printf 'half a li' >>"$WORK/app.log"
check "file: a partial line shows" wait_until row_is 22 "half a li"
check "file: a partial line counts" wait_until counts "Lines : 32 ="
printf 'ne, then the rest\nline 33\n' >>"$WORK/app.log"
check "file: the partial line is replaced" wait_until row_is 21 "half a line, then the rest"
check "file: and the next one" wait_until row_is 22 "line 33"
check "file: the count" wait_until counts "Lines : 33 ="
# A burst of long lines: cut at 79 columns as the loader cuts them, tabs expanded.
printf 'a\tb\n%0200d\n' 0 >>"$WORK/app.log"
check "file: a tab expanded" wait_until row_is 19 "a       b"
check "file: a long line cut" wait_until counts "Lines : 37 ="
# Rotation by rename: the old file's lines stay, the new file's follow them.
mv "$WORK/app.log" "$WORK/app.log.1"
echo "first of the new file" >"$WORK/app.log"
check "rename: the note" wait_for "The file was replaced: following the new one"
check "rename: the new file's line" wait_until row_is 22 "first of the new file"
echo "second of the new file" >>"$WORK/app.log"
check "rename: the new file grows" wait_until row_is 22 "second of the new file"
check "rename: the old lines stay before" wait_until row_is 20 "$(printf '%042d' 0)"
# Copytruncate: the file cut back to nothing and written again is read from its start.
cp "$WORK/app.log" "$WORK/app.log.2"
: >"$WORK/app.log"
check "truncate: the note" wait_for "The file was cut short: reading it again from its start"
echo "after the cut" >>"$WORK/app.log"
check "truncate: read again" wait_until row_is 22 "after the cut"
check "truncate: the old file's lines stay" wait_until row_is 21 "$(printf '%042d' 0)"
check "truncate: the cut file's lines are gone" screen_lacks "of the new file"
# Deleted: a note, browsing goes on; a new file under the name is followed.
rm "$WORK/app.log"
check "delete: the note" wait_for "The followed file was deleted"
check "delete: the lines stay" screen_has "after the cut"
echo "born again" >"$WORK/app.log"
check "delete: a new file under the name" wait_until row_is 22 "born again"
# The name replaced by a symbolic link, then by a FIFO: neither is followed into.
echo "not to be read" >"$WORK/other"
rm "$WORK/app.log"
ln -s other "$WORK/app.log"
check "symlink: the note" wait_for "The followed name is now a symbolic link: it is not followed"
check "symlink: not followed into" screen_lacks "not to be read"
rm "$WORK/app.log"
mkfifo "$WORK/app.log"
check "fifo: the note" wait_for "The followed name is now a FIFO: it is not followed"
press q
check_ended "file follow" 0
end_case

# A file loaded in stretches, underlined from its first line on, that ends in an unfinished long
# line with a ^B in it: what is appended goes on in the cut line with the underlining the whole
# load of the longer file gives it.
{ printf 'first \002on\n'; seq 100000; printf 'still \002plain'; printf '%090d' 0; } >"$WORK/big.log"
run_qs "-lq big.log"
check "stretches: the cut line's end" wait_until row_is 22 "$(printf '%022d' 0)"
under=$(colours_before 20 100000)
check "stretches: underlined to the last line" equals "$(colours_before 21 still)" "$under"
check "stretches: turned off in it" test "$(colours_before 21 plain)" != "$under"
printf 'tail\002back\n' >>"$WORK/big.log"
check "stretches: the appended rest" wait_until row_is 22 "$(printf '%022d' 0)tailback"
check "stretches: the count" wait_until counts "Lines : 100003 ="
check "stretches: underlined again as in a whole load" equals "$(colours_before 22 back)" "$under"
press q
check_ended "stretches" 0
end_case

# t on a file browsed from its top: the end, then what is appended.
seq 50 >"$WORK/b.log"
run_qs "-q b.log"
check "t on a file: browses" wait_for "Top Line = 1, Bottom Line = 22"
press t
check "t on a file: the end" wait_until row_is 22 "50"
echo "fifty-one" >>"$WORK/b.log"
check "t on a file: an appended line" wait_until row_is 22 "fifty-one"
press t
check "t again: stops" wait_gone "$word"
echo "fifty-two" >>"$WORK/b.log"
check "not following: the file is not read further" wait_until counts "Lines : 51 ="
press t
check "t once more: catches up" wait_until row_is 22 "fifty-two"
press q
check_ended "t on a file" 0
end_case

finish
