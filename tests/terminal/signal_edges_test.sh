#!/bin/sh
# Signals at the edges: stopped from outside and continued, the program takes the terminal back
# and repaints; a stream of ending signals ends it by the deadline the first one started.
. "$(dirname "$0")/lib.sh"
need_tool qs

seq -f "line %g" 1 100 >"$WORK/f100.txt"
start_pane 80 25 || exit 1
# bash gives itself its own terminal modes back when a job stops, as interactive shells do.
run_line "exec bash --norc --noprofile -i"
wait_until pane_is pane_current_command bash
run_line "PS1='$ '"

# Stopped by SIGSTOP, then continued by fg: raw mode again (PgDn is a key, not ^[[6~ on the
# screen) and the whole screen repainted over what the shell wrote meanwhile.
run_line "clear; cd '$WORK'; COMSPEC=/bin/sh /bin/sh -c 'echo \$\$ >pid; exec \"\$0\" \"\$@\"' $QS -q f100.txt"
wait_for "Top Line = 1, Bottom Line = 22" && wait_file "$WORK/pid"
kill -s STOP "$(qs_pid)"
check "STOP: the shell has the terminal" wait_for "Stopped"
run_line "fg"
check "CONT: the shell's text is gone" wait_gone "Stopped"
check "CONT: the page repainted" equals "$(row 0 | cut -c1-5)|$(row 1)|$(row 23 | cut -c1-22)" "== Pr|line 1|== Quillscroll 2.00 =="
press PgDn
check "CONT: keys read in raw mode" wait_for "Top Line = 22, Bottom Line = 43"
check "CONT: nothing echoed" screen_lacks "[6~"
press C-c
run_line "echo \"rc=\$?;\"; $MODES_LINE"
check_ended "CONT, then Ctrl-C" 1

# A stream of SIGTERM while the program is held away from its key loop (loading from a FIFO
# whose writer writes nothing): the first signal's deadline ends it while the stream goes on.
mkfifo "$WORK/fifo"
sleep 300 >"$WORK/fifo" &
writer=$!
run_qs_pid "fifo"
reading_pipe() { grep -q pipe "/proc/$(qs_pid)/wchan" 2>/dev/null; }
if wait_until pane_is alternate_on 1 && wait_file "$WORK/pid" && wait_until reading_pipe; then
  pid=$(qs_pid)
  sent=0
  while [ "$sent" -lt 40 ] && kill -s TERM "$pid" 2>/dev/null; do
    sent=$((sent + 1))
    sleep 0.3
  done
  check "SIGTERM stream: ended while the signals kept coming" test "$sent" -lt 40
  check_ended "SIGTERM stream" 143
else
  check "SIGTERM stream: the program starts" false
fi
kill "$writer" 2>/dev/null
finish
