#!/bin/sh
# Keys sent faster than the program takes them: a burst of Downs, read from the terminal a
# block at a time with sequences cut at the blocks' ends, moves exactly as far as its keys, and
# the screen shows where it led once no key is left.
. "$(dirname "$0")/lib.sh"
need_tool qs

seq -f "line %g" 1 2100 >"$WORK/f2100.txt"
start_pane 80 25 || exit 1
page_from() { [ "$(screen | sed -n '2,23p')" = "$(seq -f "line %g" "$1" $(($1 + 21)))" ]; }

run_qs "-q f2100.txt"
wait_for "Top Line = 1, Bottom Line = 22"
# 2000 Downs in both forms (SS3 B and CSI B), pasted in one go.
awk 'BEGIN { for (i = 0; i < 500; ++i) printf "\033OB\033OB\033OB\033[B"; }' >"$WORK/downs"
tm load-buffer "$WORK/downs"
tm paste-buffer -d -t qs
check "2000 Downs at once: 2000 lines down" wait_for "Top Line = 2001, Bottom Line = 2022"
check "the page shown is where they led" page_from 2001
press Down
check "the next Down takes one step" wait_for "Top Line = 2002, Bottom Line = 2023"
check "and is shown" page_from 2002
press C-c
wait_for "rc=1;"
finish
