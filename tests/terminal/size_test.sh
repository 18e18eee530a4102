#!/bin/sh
# The screen on terminals of other sizes: on 24 rows the status row is left out and the
# message row is the last; on a smaller one a notice shows until the terminal grows again.
. "$(dirname "$0")/lib.sh"
need_tool draw_tool

# Rows 0-24 of the tool each read "row NN", so the pane's rows tell which screen row they show.
rows_shown() {
  screen | awk '/^row [0-9][0-9]/ { printf "%s ", $2 }' | sed 's/ $//'
}
ALL_ROWS=$(seq -f "%02g" 0 24 | tr '\n' ' ' | sed 's/ $//')
NO_STATUS=$(seq -f "%02g" 0 22 | tr '\n' ' ')24
rows_are() { [ "$(rows_shown)" = "$1" ]; }
notice() { echo "Quillscroll needs a terminal of at least 80 x 24 (this one is $1 x $2)"; }

start_pane 80 24 || exit 1
run_line "clear; $BUILD/draw_tool rows; echo \"rc=\$?\""
check "80 x 24: every row but the status row" wait_until rows_are "$NO_STATUS"
check "80 x 24: the message row is the last" equals "$(row 23 | cut -c1-6)" "row 24"
resize 80 25
check "80 x 25: all 25 rows" wait_until rows_are "$ALL_ROWS"
resize 79 25
check "79 x 25: the notice" wait_for "$(notice 79 25)"
check "79 x 25: no screen row" rows_are ""
resize 100 23
check "100 x 23: the notice" wait_for "$(notice 100 23)"
resize 100 30
check "100 x 30: all rows again" wait_until rows_are "$ALL_ROWS"
check "100 x 30: drawn from the top-left" equals "$(row 0 | cut -c1-6)" "row 00"
check "100 x 30: columns beyond 80 blank" equals "$(row 0 | cut -c81-)" ""
press q
check "ends normally" wait_for "rc=0"

# Started on a terminal too small: the notice first, the screen once it grows.
start_pane 60 20 || exit 1
run_line "clear; $BUILD/draw_tool rows; echo \"rc=\$?\""
check "60 x 20 at start: the notice, broken at blanks" wait_until screen_joined_has "$(notice 60 20)"
resize 80 25
check "grown to 80 x 25: the whole screen" wait_until rows_are "$ALL_ROWS"
press q
check "ends normally" wait_for "rc=0"
finish
