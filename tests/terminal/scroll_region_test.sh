#!/bin/sh
# Line steps are sent as scrolls of the text window's region with only the new cells: what the
# terminal shows after a run of them is what a full repaint shows, cell for cell and colour for
# colour, on 25 and on 24 rows, with and without a terminal that erases in the colour in force.
. "$(dirname "$0")/lib.sh"
need_tool qs

# Numbered lines, every seventh one underlined in the file (shown in the underline colours).
awk 'BEGIN { for (i = 1; i <= 300; ++i) {
  if (i % 7 == 0) { s = ""; t = "under " i; for (k = 1; k <= length(t); ++k) s = s "_\b" substr(t, k, 1); print s " and plain" }
  else print "line " i " of a file that scrolls" } }' >"$WORK/lines.txt"

# The whole pane, each cell as its character with its colours (a blank with its background
# only: the terminal may erase in the background colour alone; light grey on black counted as
# the terminal's own colours, which ncurses takes them for); then the same after a full repaint
# (the terminal resized away and back, so the program draws every cell again).
painted() {
  tm capture-pane -p -e -t qs | python3 -c '
import re, sys
for line in sys.stdin.read().split("\n"):
    fg, bg, out = "d", "d", []
    for esc, ch in re.findall(r"(\x1b\[[0-9;]*m)|(.)", line):
        if esc:
            for p in (esc[2:-1] or "0").split(";"):
                n = int(p or 0)
                if n == 0: fg, bg = "d", "d"
                elif 30 <= n <= 37 or 90 <= n <= 97: fg = str(n)
                elif n == 39: fg = "d"
                elif 40 <= n <= 47: bg = str(n)
                elif n == 49: bg = "d"
                else: fg += "+%d" % n
        else:
            f, b = ("d" if fg == "37" else fg), ("d" if bg == "40" else bg)
            out.append(ch + ("/" + b if ch == " " else "/" + f + "/" + b))
    print(" ".join(out))'
}
same_as_repaint() {
  before=$(painted)
  resize 81 "$1"
  wait_until pane_is window_width 81
  resize 80 "$1"
  wait_until pane_is window_width 80
  sleep 0.3
  wait_until screen_has "$2" || return 1
  after=$(painted)
  [ "$before" = "$after" ] || { echo "$before" >"$WORK/scrolled"; echo "$after" >"$WORK/repainted"
    diff "$WORK/scrolled" "$WORK/repainted" | head -20 | sed 's/^/    | /'; return 1; }
}

for rows in 25 24; do
  for term in tmux-256color xterm-256color; do
    start_pane 80 $rows || exit 1
    run_qs "-q lines.txt" "COMSPEC=/bin/sh TERM=$term"
    wait_for "Top Line = 1, Bottom Line = 22"
    press Down Down Down Down Down Down Down Down Up Up
    wait_for "Top Line = 7, Bottom Line = 28"
    check "$term, $rows rows: steps down and up show the page a repaint shows" same_as_repaint $rows "Top Line = 7,"
    press Down
    wait_for "Top Line = 8, Bottom Line = 29"
    press IC
    check "$term, $rows rows: a menu after line steps reaches the terminal" wait_for "HELP  PRINT  BROWSE  SEARCH"
    press Escape
    press Down Down Down
    wait_for "Top Line = 11, Bottom Line = 32"
    check "$term, $rows rows: after a menu, the steps still match a repaint" same_as_repaint $rows "Top Line = 11,"
    press PgDn Up
    wait_for "Top Line = 31, Bottom Line = 52"
    check "$term, $rows rows: a page step, then a line step" same_as_repaint $rows "Top Line = 31,"
    # End as each terminal type sends it (tmux sends its own sequence for the End key).
    if [ $term = xterm-256color ]; then tm send-keys -t qs -l "$(printf '\033OF')"; else press End; fi
    check "$term, $rows rows: a redraw after line steps reaches the terminal" wait_for "Top Line = 279, Bottom Line = 300"
    check "$term, $rows rows: and matches a repaint" same_as_repaint $rows "Top Line = 279,"
    press C-c
    check "$term, $rows rows: ends" wait_for "rc=1;"
  done
done
finish
