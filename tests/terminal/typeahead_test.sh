#!/bin/sh
# Keys typed before the program ends are the program's: whatever way it ends (Ctrl-C during a
# load, an ending signal), none of them is left for the shell to read and run.
. "$(dirname "$0")/lib.sh"
need_tool qs

start_pane 80 25 || exit 1
seq 1 5 >"$WORK/log"
# The shell's next line: had keys been left over, it would run after them (or be glued to them).
cases=0
shell_reads_clean() {
  cases=$((cases + 1))
  run_line "echo clean\$((40 + $cases))"
  check "$1: the shell reads its next line whole" wait_until screen_has "clean$((40 + cases))"
  check "$1: the typed keys are not run" eval '! screen | grep -q "^LEAKED"'
  check "$1: nothing glued to the next line" eval '! screen | grep -q "echo clean$((40 + cases))$"'
}

# Ctrl-C while a pipe that never ends is loaded: the shell drops the rest of the line.
run_line "clear; cd '$WORK'; tail -f log | COMSPEC=/bin/sh $QS"
check "Ctrl-C during a load: the loading box" wait_for "lines read"
tm send-keys -t qs -l "echo LEAKED"
press Enter
press C-c
check "Ctrl-C during a load: the normal screen" wait_until pane_is alternate_on 0
shell_reads_clean "Ctrl-C during a load"

# SIGTERM during the same load; the writer ends at its next write.
run_qs_pid "" "tail -f log | COMSPEC=/bin/sh"
check "SIGTERM during a load: the loading box" wait_for "lines read"
tm send-keys -t qs -l "echo LEAKED"
press Enter
kill -s TERM "$(qs_pid)"
check "SIGTERM during a load: the normal screen" wait_until pane_is alternate_on 0
echo more >>"$WORK/log"
check_ended "SIGTERM during a load" 143
end_case
shell_reads_clean "SIGTERM during a load"

finish
