#!/bin/sh
# Every mode follows the height: the terminal shrinks from 80 x 40 to 80 x 25 (and grows back)
# while MARK mode, PRINT mode, continuous scrolling, the key summary, a menu, the quit menu, the
# information screen or a prompt waits; the mode is drawn again at once with the status and
# message rows in their new places, and nothing scrolls the terminal.
. "$(dirname "$0")/lib.sh"
need_tool qs

seq -f "line %g" 1 300 >"$WORK/f300.txt"
seq -f "line %g" 1 100 >"$WORK/f100.txt"
STATUS=$(status_line "$WORK/f300.txt" 300)
STATUS100=$(status_line "$WORK/f100.txt" 100)
REPORT1="Top Line = 1, Bottom Line = 22"
row_has() { row "$1" | grep -qF -- "$2"; }
# The status and message rows at 25 rows.
at25() { row_is 23 "$STATUS" && row_has 24 "$1"; }
downs() { i=0; while [ "$i" -lt "$1" ]; do press Down; i=$((i + 1)); done; }

start_pane 80 40 || exit 1

# name | keys before the resize | a row and text on it at 25 rows | the message row at 25 rows |
# the keys that leave the mode
while IFS='|' read -r name keys trow ttext message leave; do
  run_qs "-q f300.txt"
  wait_for "Top Line = 1, Bottom Line = 37"
  for k in $keys; do press "$k"; done
  wait_until row_has "$trow" "$ttext"
  resize 80 25
  check "$name: drawn at 25 rows" wait_until at25 "$message"
  check "$name: still there" wait_until row_has "$trow" "$ttext"
  resize 80 40
  check "$name: drawn at 40 rows" wait_until row_is 38 "$STATUS"
  for k in $leave; do press "$k"; done
  # Gone before q is typed (an Esc followed at once by q would be Alt-Q).
  check "$name: left" wait_until sh -c "! tmux -L '$SOCKET' capture-pane -p -t qs -S $trow -E $trow | grep -qF -- '$ttext'"
  wait_until row_has 0 "Press \"Ins\" for Menu"
  press q
  check_ended "$name: q" 0
done <<'EOF'
key summary|F1|3|Quillscroll Commands|Top Line = 1, Bottom Line = 22|Escape
main menu|IC|0|HELP|Top Line = 1, Bottom Line = 22|Escape
search menu|IC S|1|SEARCH MENU|Top Line = 1, Bottom Line = 22|S Enter
search prompt|S|2|Enter a search|Top Line = 1, Bottom Line = 22|Enter
help page|IC F1|22|=====|Top Line = 1, Bottom Line = 22|x Escape
count prompt|+ 1 2|2|line 2|Enter Number of Lines to Scroll: 12|Enter Down
filter prompt|& l i n|24|&lin|&lin|Enter
EOF

# The quit menu: Escape opens it.
run_qs "-q f300.txt"
wait_for "Top Line = 1, Bottom Line = 37"
press Escape
wait_for "QUIT MENU"
resize 80 25
check "quit menu: drawn at 25 rows" wait_until at25 "$REPORT1"
check "quit menu: still there" row_has 1 "QUIT MENU"
press Escape
wait_gone "QUIT MENU"
resize 80 40
press q
check_ended "quit menu: q" 0

# The information screen: drawn whole at the new height.
run_qs "-q f300.txt"
wait_for "Top Line = 1, Bottom Line = 37"
press IC I
wait_for "Release 2.00"
resize 80 25
check "information screen: at 25 rows" wait_until pane_is window_height 25
check "information screen: the box kept" row_has 1 "Release 2.00"
check "information screen: nothing else" equals "$(screen | sed -n '5,25p' | tr -d ' \n')" ""
press x
resize 80 40
press q
check_ended "information screen: q" 0

# MARK mode on line 35 of 37; at 25 rows the cursor is on line 22 and Enter Enter marks it.
run_qs "-q f300.txt"
wait_for "Top Line = 1, Bottom Line = 37"
press M
wait_for "MARK Mode Active"
downs 34
wait_until pane_is cursor_y 35
resize 80 25
check "MARK: drawn at 25 rows" wait_until at25 "$REPORT1"
check "MARK: the banner stays" wait_until row_has 0 "MARK Mode Active"
check "MARK: the cursor on the last text row" wait_until pane_is cursor_y 22
press Enter Enter
check "MARK: back to browsing" wait_until row_has 0 "Press \"Ins\" for Menu"
press Escape
wait_for "QUIT MENU"
press S
check_ended "MARK: saved" 0
check "MARK: line 22 marked, line 35 not" equals "$(grep -c "$(printf '_\b')" "$WORK/qs.out")" 1
check "MARK: the mark on line 22" equals "$(sed -n 22p "$WORK/qs.out" | tr -d '_\b')" "line 22"
rm -f "$WORK/qs.out"

# PRINT mode: 35 lines chosen at 40 rows; at 25 the last chosen line is on row 21, the page
# under it, the header kept and the terminal not scrolled.
run_qs "-q f300.txt"
wait_for "Top Line = 1, Bottom Line = 37"
press F
wait_for "Input File Name"
tm send-keys -t qs -l "block.txt"
press Enter
wait_for "PRINT Mode"
downs 34
wait_until row_is 35 "line 35"
resize 80 25
check "PRINT: drawn at 25 rows" wait_until row_is 23 "$STATUS"
check "PRINT: the banner stays on row 0" wait_until row_has 0 "PRINT Mode"
check "PRINT: the message row" row_has 24 "Use Arrow Keys to Mark Text"
check "PRINT: the last chosen line on row 21" row_is 21 "line 35"
check "PRINT: the page under it" row_is 1 "line 15"
press Down Enter
check "PRINT: the block written" wait_until test -s "$WORK/block.txt"
check "PRINT: lines 1 to 36" equals "$(cat "$WORK/block.txt")" "$(seq -f 'line %g' 1 36)"
resize 80 40
press q
check_ended "PRINT: q" 0

# Continuous scrolling in a 100-line file stops by the new page height: 79, not 63.
run_qs "-q f100.txt"
wait_for "Top Line = 1, Bottom Line = 37"
top40() { t=$(row 39 | sed -n 's/^Top Line = \([0-9]*\),.*/\1/p'); [ -n "$t" ] && [ "$t" -gt 3 ]; }
press '*' Down 9 Enter
wait_until top40
resize 80 25
check "*: stops at the end by the new height" wait_for "Top Line = 79, Bottom Line = 100"
check "*: the last line on the last text row" row_is 22 "line 100"
check "*: the status row" row_is 23 "$STATUS100"
resize 80 40
press q
check_ended "*: q" 0
finish
