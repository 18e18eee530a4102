#!/bin/sh
# Continuous scrolling on a real terminal: it runs to the end of the file by itself and the page
# shown is the right one; a key stops it and is not taken as a command; Ctrl-C waits for the end.
. "$(dirname "$0")/lib.sh"
need_tool qs

seq -f "line %g" 1 200 >"$WORK/f200.txt"
seq -f "line %g" 1 25 >"$WORK/f25.txt"
start_pane 80 25 || exit 1

# Rows 1-22 hold lines first..first+21.
page_from() { [ "$(screen | sed -n '2,23p')" = "$(seq -f "line %g" "$1" $(($1 + 21)))" ]; }
report() { row 24; }

# Starts continuous scrolling down at the speed typed.
scroll_down() {
  press '*'
  wait_for "Press Up or Down Arrow Key" || return 1
  press Down
  wait_for "Enter Speed (0 is slowest, 9 is fastest):" || return 1
  press "$1" Enter
}

# Speed 9 with the shortest unit: to the end, then it stops by itself.
run_qs "-qs 1 f200.txt"
wait_for "Top Line = 1, Bottom Line = 22"
scroll_down 9
check "speed 9 scrolls to the end" wait_for "Top Line = 179, Bottom Line = 200"
check "the page shown is lines 179-200" page_from 179
check "the hint line stays" screen_has '== Press "Ins" for Menu'
press Up
check "it stopped: the browser takes keys again" wait_for "Top Line = 178, Bottom Line = 199"
check "the page moved up by one" page_from 178
press C-c
wait_for "rc=1;"

# Speed 0 with the default unit (0.3 s a step): S pressed meanwhile stops it and is thrown away.
run_qs "-q f200.txt"
wait_for "Top Line = 1, Bottom Line = 22"
scroll_down 0
if check "the scrolling starts" wait_until top_past 2; then
  press S
  sleep 0.4
  stopped=$(report)
  check "a key stopped it before the end" equals "$(top_line | awk '{ print ($1 >= 3 && $1 < 20) }')" 1
  check "no SEARCH banner: the key was not a command" screen_lacks "SEARCH"
  sleep 0.7
  check "it stays stopped" equals "$(report)" "$stopped"
  check "the page matches the report" page_from "$(top_line)"
  next=$(($(top_line) + 1))
  press Down
  check "the browser takes keys again" wait_for "Top Line = $next,"
fi
press C-c
wait_for "rc=1;"

# Ctrl-C while scrolling: the scroll goes on to the end, then the program ends. (Speed 0 with
# the unit 10: 0.6 s a step, so the last page shows that long before the program ends.)
run_qs "-qs 10 f25.txt"
wait_for "Top Line = 1, Bottom Line = 22"
scroll_down 0
if check "the scrolling starts" wait_for "Top Line = 2, Bottom Line = 23"; then
  press C-c
  check "Ctrl-C: the scrolling goes on to the end" wait_for "Top Line = 4, Bottom Line = 25"
  check_ended "Ctrl-C after the end" 1
  check "the Ctrl-Break text" screen_has "Quillscroll Terminated with Ctrl-Break"
fi
finish
