#!/bin/sh
# The screen on terminals taller than 25 rows: the text window takes every row between the
# header and the status row, paging follows it, the boxes keep their rows, a resize keeps the
# top line, and -f keeps the 80 x 25 screen.
. "$(dirname "$0")/lib.sh"
need_tool qs

seq -f "line %g" 1 300 >"$WORK/f300.txt"
HINT='== Press "Ins" for Menu, "Esc" to Quit, "F1" for Help =========================='
STATUS=$(status_line "$WORK/f300.txt" 300)
report() { echo "Top Line = $1, Bottom Line = $(($1 + $2 - 1))"; }
# Rows first..last of the pane read "line a" .. in order.
row_has() { row "$1" | grep -qF -- "$2"; }
lines_are() { [ "$(screen | sed -n "$(($1 + 1)),$(($2 + 1))p")" = "$(seq -f "line %g" "$3" $(($3 + $2 - $1)))" ]; }

# cols rows: the terminal's size; the text window has rows - 3 rows.
for size in "80 43" "132 50"; do
  set -- $size
  cols=$1 rows=$2 page=$(($2 - 3))
  start_pane "$cols" "$rows" || exit 1
  run_qs "-q f300.txt"
  check "$cols x $rows: the first page of $page lines" wait_for "$(report 1 "$page")"
  check "$cols x $rows: the hint line on row 0" row_is 0 "$HINT"
  check "$cols x $rows: lines 1 to $page on rows 1 to $page" lines_are 1 "$page" 1
  check "$cols x $rows: the status line on the second-to-last row" row_is $((rows - 2)) "$STATUS"
  check "$cols x $rows: the report on the last row" row_is $((rows - 1)) "$(report 1 "$page")"
  check "$cols x $rows: columns beyond 80 blank" equals "$(row 1 | cut -c81-)" ""
  press PgDn
  check "$cols x $rows: PgDn moves one page less a line" wait_for "$(report "$page" "$page")"
  check "$cols x $rows: the old bottom line on top" row_is 1 "line $page"
  press F1
  check "$cols x $rows: the key summary in its rows" wait_until row_has 3 "Quillscroll Commands"
  check "$cols x $rows: its bottom edge on row 19" row_has 19 "╚═══"
  check "$cols x $rows: the text below the box" row_is 20 "line $((page + 19))"
  press Escape
  check "$cols x $rows: the box taken away" wait_until row_is 3 "line $((page + 2))"
  press Escape
  check "$cols x $rows: the quit menu in its place" wait_for "QUIT MENU"
  check "$cols x $rows: the page under the menu" row_is $((rows - 3)) "line $((2 * page - 1))"
  press Q
  check_ended "$cols x $rows: QUIT" 0
done

# A resize from 25 rows to 50 and back keeps the top line.
start_pane 80 25 || exit 1
run_qs "-q f300.txt"
wait_for "$(report 1 22)"
press PgDn PgDn
check "25 rows: paged to line 43" wait_for "$(report 43 22)"
resize 80 50
check "grown to 50 rows: the same top line, 47 lines" wait_for "$(report 43 47)"
check "grown to 50 rows: the page is whole" lines_are 1 47 43
check "grown to 50 rows: the status line" row_is 48 "$STATUS"
resize 80 25
check "back to 25 rows: the same top line" wait_for "$(report 43 22)"
check "back to 25 rows: the page is whole" lines_are 1 22 43
check "back to 25 rows: the status line" row_is 23 "$STATUS"
press q
check_ended "q" 0

# -f keeps the 80 x 25 screen on a taller terminal.
start_pane 80 50 || exit 1
run_qs "-qf f300.txt"
check "-f at 50 rows: the 25-row screen" wait_for "$(report 1 22)"
check "-f: the status line on row 23" row_is 23 "$STATUS"
check "-f: the report on row 24" row_is 24 "$(report 1 22)"
check "-f: the rows below blank" equals "$(screen | sed -n '26,50p' | tr -d ' \n')" ""
press Space
check "-f: Space pages by 21 lines" wait_for "$(report 22 22)"
press q
check_ended "-f: q" 0
finish
