#!/bin/sh
# Browsing starts with the first page, whatever the input: a pipe whose writer waits shows its
# first lines at once with a growing count, the rest when it comes; commands that need lines not
# there yet wait for them ("Please Wait - Processing Command") until Ctrl-C; q ends an endless
# pipe at once; a text found not legal after browsing began ends there with a word.
. "$(dirname "$0")/lib.sh"
need_tool qs

start_pane 80 25 || exit 1
mkfifo "$WORK/gate"
counts() { row 23 | grep -qE -- "$1"; }
# The writer sends 100 lines, waits for the gate, then sends 100 more and ends.
slow_pipe() { run_qs "$1" "{ seq 100; cat gate >/dev/null; seq 101 200; } | COMSPEC=/bin/sh"; }
open_gate() { echo go >"$WORK/gate"; }

slow_pipe "-q"
check "a waiting writer: the first page at once" wait_for "Top Line = 1, Bottom Line = 22"
check "a waiting writer: its first line" wait_until row_is 1 "1"
check "a waiting writer: the count grows" wait_until counts "Lines : [0-9]+\+ ="
press PgDn
check "a waiting writer: PgDn while it waits" wait_for "Top Line = 22, Bottom Line = 43"
check "a waiting writer: the page" wait_until row_is 1 "22"
# End needs every line: it waits, with the word, until Ctrl-C; the program goes on.
press End
check "End while it waits: the word" wait_for "Please Wait - Processing Command"
press C-c
check "End while it waits: Ctrl-C stops waiting" wait_for "Top Line = "
check "End while it waits: still browsing" screen_lacks "rc="
check "End while it waits: the word is gone" screen_lacks "Please Wait"
# The rest comes: the count is whole, End goes to the last line.
open_gate
check "the rest comes: the final count" wait_until counts "Lines : 200 ="
press End
check "the rest comes: End" wait_for "Top Line = 179, Bottom Line = 200"
check "the rest comes: the last line" wait_until row_is 22 "200"
press q
check_ended "a waiting writer" 0
end_case

# End waits for the rest and goes there when it comes.
slow_pipe "-q"
check "End before the rest: browses" wait_for "Top Line = 1, Bottom Line = 22"
press End
check "End before the rest: the word" wait_for "Please Wait - Processing Command"
open_gate
check "End before the rest: at the end when it comes" wait_for "Top Line = 179, Bottom Line = 200"
press q
check_ended "End before the rest" 0
end_case

# Without -q: the title screen and loading box until the first page, then browsing.
slow_pipe ""
check "a waiting writer without -q: browses" wait_for "Top Line = 1, Bottom Line = 22"
check "a waiting writer without -q: the count grows" wait_until counts "Lines : [0-9]+\+ ="
open_gate
check "a waiting writer without -q: the final count" wait_until counts "Lines : 200 ="
press q
check_ended "a waiting writer without -q" 0
end_case

# An endless pipe: browsing at once, keys work, q and Esc Q end it at once, the writer gets
# SIGPIPE.
for how in q EscQ; do
  rm -f "$WORK/w"
  run_qs "-q" "{ yes line; echo writer \$? >w; } | COMSPEC=/bin/sh"
  check "an endless pipe ($how): browses" wait_for "Top Line = 1, Bottom Line = 22"
  check "an endless pipe ($how): the text" wait_until row_is 1 "line"
  press PgDn
  check "an endless pipe ($how): PgDn" wait_for "Top Line = 22, Bottom Line = 43"
  if [ "$how" = q ]; then
    press q
  else
    press Escape
    check "an endless pipe ($how): the quit menu" wait_for "QUIT MENU"
    press q
  fi
  check_ended "an endless pipe ($how)" 0
  check "an endless pipe ($how): the writer ends" wait_until grep -q "writer 141" "$WORK/w"
  end_case
done

# A byte that makes the text not legal after browsing began: the text ends there, with a word
# until the next key.
run_qs "-q" "{ seq 300; cat gate >/dev/null; printf 'ab\\033\\200cd\\n'; seq 10; } | COMSPEC=/bin/sh"
check "not legal later: browses" wait_for "Top Line = 1, Bottom Line = 22"
open_gate
check "not legal later: the word" wait_for "The text is not legal after line 300: the rest was not read"
check "not legal later: the count" wait_until counts "Lines : 300 ="
press Down
check "not legal later: the next key ends the word" wait_for "Top Line = 2, Bottom Line = 23"
press q
check_ended "not legal later" 0
end_case

finish
