#!/bin/sh
# Signals at the edges: stopped from outside and continued, the program takes the terminal back
# and repaints; a stream of ending signals ends it, the bell to a full pipe never waited on.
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

# A stream of SIGTERM while standard output is a full pipe nobody reads: the bell for a wrong
# key (a letter at the count prompt of "+") is dropped, never waited on, and the first signal
# ends the program while the stream goes on.
cat >"$WORK/fill.py" <<'EOF'
import fcntl, os
flags = fcntl.fcntl(1, fcntl.F_GETFL)
fcntl.fcntl(1, fcntl.F_SETFL, flags | os.O_NONBLOCK)
for size in (4096, 1):
    try:
        while True:
            os.write(1, b"x" * size)
    except BlockingIOError:
        pass
fcntl.fcntl(1, fcntl.F_SETFL, flags)
EOF
rm -f "$WORK/pid" "$WORK/reader"
run_line "clear; cd '$WORK'; { python3 fill.py; COMSPEC=/bin/sh /bin/sh -c 'echo \$\$ >pid; exec \"\$0\" \"\$@\"' $QS -q f100.txt; echo \"rc=\$?;\" >/dev/tty; } | /bin/sh -c 'echo \$\$ >reader; exec sleep 300'"
writing() { grep -q pipe "/proc/$(qs_pid)/wchan" 2>/dev/null; }
if wait_for "Top Line = 1, Bottom Line = 22" && wait_file "$WORK/pid" && press + && press x &&
  wait_for "Lines to Scroll"; then
  check "SIGTERM stream: the bell is not waited on" eval '! writing'
  pid=$(qs_pid)
  sent=0
  while [ "$sent" -lt 40 ] && kill -s TERM "$pid" 2>/dev/null; do
    sent=$((sent + 1))
    sleep 0.3
  done
  check "SIGTERM stream: ended while the signals kept coming" test "$sent" -lt 40
  check "SIGTERM stream: status 143" wait_for "rc=143;"
  kill "$(cat "$WORK/reader")" 2>/dev/null
  run_line "$MODES_LINE"
  check "SIGTERM stream: cooked mode" wait_for "icanon echo <modes"
  check "SIGTERM stream: normal screen" pane_is alternate_on 0
  check "SIGTERM stream: cursor shown" pane_is cursor_flag 1
else
  check "SIGTERM stream: the count prompt" false
  [ -f "$WORK/reader" ] && kill "$(cat "$WORK/reader")" 2>/dev/null
fi
finish
