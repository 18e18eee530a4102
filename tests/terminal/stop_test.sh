#!/bin/sh
# A stop from another program (kill -TSTP): the program stops as a job does, the terminal given
# back as it was found (cooked mode, normal screen, cursor shown); fg brings it back repainted.
. "$(dirname "$0")/lib.sh"
need_tool qs

start_pane 80 25 || exit 1
seq -f "line %g" 1 60 >"$WORK/text.txt"
run_qs_pid "-q text.txt"
check "browses" wait_for "Top Line = 1, Bottom Line = 22"
press PgDn
check "the second page" wait_for "Top Line = 22, Bottom Line = 43"
kill -s TSTP "$(qs_pid)"
check "kill -TSTP: the shell reports the stop" wait_for "Stopped"
check "kill -TSTP: cooked mode" wait_for "icanon echo <modes"
check "kill -TSTP: normal screen" pane_is alternate_on 0
check "kill -TSTP: cursor shown" pane_is cursor_flag 1
check "kill -TSTP: the process is stopped" eval 'grep -q "^State:.*T" "/proc/$(qs_pid)/status"'
run_line "fg"
check "fg: the screen again" wait_until pane_is alternate_on 1
check "fg: repainted" wait_until row_is 1 "line 22"
check "fg: the position report" wait_for "Top Line = 22, Bottom Line = 43"
check "fg: the cursor hidden again" wait_until pane_is cursor_flag 0
press Down
check "fg: keys act" wait_for "Top Line = 23, Bottom Line = 44"
press q
check "q after fg: the last words" wait_for "Quillscroll is finished"
check "q after fg: normal screen" wait_until pane_is alternate_on 0
check "q after fg: cursor shown" pane_is cursor_flag 1
finish
