#!/bin/sh
# What the program writes at its end is a line of its own, so the shell's prompt starts on the
# next line; start-up errors need no terminal; TERM values terminfo does not know or that
# cannot place the cursor.
. "$(dirname "$0")/lib.sh"
need_tool qs

seq -f "line %g" 1 100 >"$WORK/f100.txt"
mkdir "$WORK/adir"
# Some row of the pane reads exactly text, and the next one begins with next.
line_then() { screen | awk -v a="$1" -v b="$2" 'prev == a && index($0, b) == 1 { found = 1 } { prev = $0 } END { exit !found }'; }
# The rows a program's words end on are followed by the shell's "rc=" line.
ends_line() { wait_until line_then "$1" "rc="; }

start_pane 80 25 || exit 1
run_qs "-q f100.txt"
wait_for "Top Line = 1, Bottom Line = 22"
press C-c
check "Ctrl-C: the break text ends its line" ends_line "Quillscroll Terminated with Ctrl-Break"
run_qs "-q f100.txt"
wait_for "Top Line = 1, Bottom Line = 22"
press Escape
wait_for "QUIT MENU"
press Q
check "QUIT: the last words end their line" ends_line "Quillscroll is finished"
run_qs ""
check "no file name: the usage ends its line" ends_line "       editor = calling name for external editor"
run_qs "-x f100.txt"
check "a bad option: the usage ends its line" ends_line "       editor = calling name for external editor"
run_qs "nosuchfile"
check "an ERROR line ends its line" ends_line "ERROR : Cannot open nosuchfile"

# Without a terminal (as under cron), every error before the terminal is asked for still prints;
# the terminal is asked for before any text is read.
no_tty() { out=$(cd "$WORK" && COMSPEC=/bin/sh setsid -w "$QS" "$@" </dev/null 2>&1; echo "status $?"); }
no_tty -q adir
check "no terminal, -q on a directory: no terminal" equals "$out" "ERROR : Cannot open the terminal
status 1"
# An endless pipe is not read at all without a terminal: the error comes at once.
out=$(cd "$WORK" && yes | COMSPEC=/bin/sh timeout 5 setsid -w "$QS" -q 2>&1; echo "status $?")
check "no terminal, -q on an endless pipe: no terminal at once" equals "$out" "ERROR : Cannot open the terminal
status 1"
no_tty -q f100.txt
check "no terminal, -q on a file: no terminal" equals "$out" "ERROR : Cannot open the terminal
status 1"
no_tty f100.txt
check "no terminal, a file: no terminal" equals "$out" "ERROR : Cannot open the terminal
status 1"

# A TERM terminfo does not know: an xterm description stands in for it.
run_qs "-q f100.txt" "COMSPEC=/bin/sh TERM=no-such-terminal"
check "an unknown TERM: browses" wait_for "Top Line = 1, Bottom Line = 22"
check "an unknown TERM: on the alternate screen" pane_is alternate_on 1
press PgDn
check "an unknown TERM: PgDn pages" wait_for "Top Line = 22, Bottom Line = 43"
press C-c
check_ended "an unknown TERM" 1
# A TERM that cannot place the cursor, or one where not even the stand-ins are described (the
# terminfo directories hidden in a mount namespace of its own): the error says why.
run_qs "-q f100.txt" "COMSPEC=/bin/sh TERM=dumb"
check "TERM=dumb: says so" ends_line "ERROR : Cannot open the terminal (TERM=dumb cannot move the cursor)"
if unshare -m true 2>/dev/null; then
  mkdir "$WORK/none"
  HIDE="for d in /etc/terminfo /lib/terminfo /usr/share/terminfo /usr/lib/terminfo; do [ -d \$d ] && mount --bind $WORK/none \$d; done; exec \"\$0\" \"\$@\""
  run_qs "-q f100.txt" "COMSPEC=/bin/sh TERM=nosuch unshare -m sh -c '$HIDE'"
  check "no description at all: says so" \
    ends_line "ERROR : Cannot open the terminal (no terminal description for TERM=nosuch)"
else
  echo "  skip no terminal description at all: no mount namespace to hide the terminfo directories in"
fi
finish
