#!/bin/sh
# The screen comes back whole: Ctrl-L after another program wrote to the terminal, and a
# terminal resized from one size too small to another and back.
. "$(dirname "$0")/lib.sh"
need_tool qs

seq -f "line %g" 1 100 >"$WORK/f100.txt"
notice() { echo "Quillscroll needs a terminal of at least 80 x 24 (this one is $1 x $2)"; }
# The pane's text without blank lines and trailing blanks.
shown_text() { screen | sed 's/ *$//' | sed '/^$/d'; }
shown_is() { [ "$(shown_text)" = "$1" ]; }

start_pane 80 25 || exit 1
run_qs "-q f100.txt"
wait_for "Top Line = 1, Bottom Line = 22" || { check "browses" false; finish; exit 1; }
whole=$(screen)
screen_whole() { [ "$(screen)" = "$whole" ]; }

# Something else writes over the screen; Ctrl-L sends every cell again.
printf '\033[5;5HGARBAGE\033[20;1HMORE GARBAGE' >"$(pane pane_tty)"
check "the garbage shows" wait_for "GARBAGE"
press C-l
check "Ctrl-L: the garbage is gone" wait_gone "GARBAGE"
check "Ctrl-L: the screen is whole again" equals "$(screen)" "$whole"

# 80 x 25, then two sizes too small one after the other, then back.
resize 70 20
check "70 x 20: the notice alone" wait_until shown_is "$(notice 70 20)"
resize 79 30
check "79 x 30: the new notice alone, nothing of the old screen" wait_until shown_is "$(notice 79 30)"
resize 80 25
check "back at 80 x 25: the screen whole" wait_until screen_whole
resize 60 40
resize 100 20
check "60 x 40 then 100 x 20: the notice alone" wait_until shown_is "$(notice 100 20)"
resize 80 25
check "back again: the screen whole" wait_until screen_whole
press C-c
check "Ctrl-C ends it" wait_for "rc=1;"
finish
