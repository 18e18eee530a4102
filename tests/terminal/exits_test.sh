#!/bin/sh
# Every way out of the browser gives the terminal back as it was found (cooked mode, the normal
# screen, the cursor shown), and the ways that leave for a while (the shell, the editor, zu)
# hand over the terminal in the state the other program expects. (Ctrl-C: browse_test and
# scroll_test; the stand-ins' arguments and qs.out from the main menu: menus_test.)
. "$(dirname "$0")/lib.sh"
need_tool qs
need_tool qse

seq -f "line %g" 1 100 >"$WORK/f100.txt"
mkdir "$WORK/bin"
start_pane 80 25 || exit 1

# QUIT from the quit menu.
run_qs "-q f100.txt"
wait_for "Top Line = 1, Bottom Line = 22"
press Escape
check "Esc: the quit menu" wait_for "QUIT MENU"
press Q
check_ended "QUIT" 0
check "QUIT: the last words" screen_has "Quillscroll is finished"
check "QUIT: the program's screen is gone" screen_lacks "Top Line ="
check "QUIT: no qs.out" test ! -e "$WORK/qs.out"

# Save and quit: qs.out holds the file byte for byte.
run_qs "-q f100.txt"
wait_for "Top Line = 1, Bottom Line = 22"
press Escape
wait_for "QUIT MENU"
press S
check_ended "save and quit" 0
check "save and quit: the last words" screen_has "Quillscroll is finished"
check "save and quit: qs.out is the file" cmp -s "$WORK/qs.out" "$WORK/f100.txt"
rm -f "$WORK/qs.out"

# A fatal error after the screen is up: the printer's temporary file cannot be made.
run_qs "-q f100.txt" "COMSPEC=/bin/sh QST='$WORK/no such dir'"
wait_for "Top Line = 1, Bottom Line = 22"
press P
check_ended "a fatal error" 1
check "a fatal error: the message" screen_has "ERROR : FATAL: Cannot Open Temporary File"
check "a fatal error: the program's screen is gone" screen_lacks "Top Line ="

# Signals: the ending ones with 128 + the signal; a crash by the signal itself (a bus error that
# is not a fault in the browsed file's mapping is a crash too).
for sig in TERM HUP QUIT SEGV BUS; do
  run_qs_pid "-q f100.txt"
  if wait_for "Top Line = 1, Bottom Line = 22" && wait_file "$WORK/pid"; then
    kill -s "$sig" "$(qs_pid)"
    case $sig in TERM) n=15 ;; HUP) n=1 ;; QUIT) n=3 ;; SEGV) n=11 ;; BUS) n=7 ;; esac
    check_ended "SIG$sig" $((128 + n))
    check "SIG$sig: the program's screen is gone" screen_lacks "Top Line ="
    [ "$sig" = SEGV ] && check "SIGSEGV: the process died by the signal" screen_has "Segmentation fault"
  else
    check "SIG$sig: the program starts" false
  fi
done

# SIGINT is ignored while browsing.
run_qs_pid "-q f100.txt"
if wait_for "Top Line = 1, Bottom Line = 22" && wait_file "$WORK/pid"; then
  kill -s INT "$(qs_pid)"
  press PgDn
  check "SIGINT ignored: the browser goes on" wait_for "Top Line = 22, Bottom Line = 43"
fi
press C-c
wait_for "rc=1;"

# D: /bin/sh on the program's screen in cooked mode; back on the same page afterwards.
run_qs "-q f100.txt"
wait_for "Top Line = 1, Bottom Line = 22"
press PgDn
wait_for "Top Line = 22, Bottom Line = 43"
press D
check "D: the shell starts" wait_for "Going to DOS"
run_line "$MODES_LINE"
check "D: the shell has cooked mode" wait_for "icanon echo <modes"
check "D: on the alternate screen" pane_is alternate_on 1
check "D: the cursor shown" pane_is cursor_flag 1
run_line "exit"
check "D: back from the shell" wait_for "Press any key to return to Quillscroll"
press x
check "D: the same page again" wait_for "Top Line = 22, Bottom Line = 43"
check "D: the page redrawn" equals "$(row 1)|$(row 23 | cut -c1-22)" "line 22|== Quillscroll 2.00 =="
check "D: the shell's text is gone" screen_lacks "<modes"
check "D: still the alternate screen" pane_is alternate_on 1
check "D: the cursor hidden again" pane_is cursor_flag 0
press C-c
wait_for "rc=1;"

# SIGTERM while the shell runs (and holds the terminal's foreground): the program still ends.
run_qs_pid "-q f100.txt"
wait_for "Top Line = 1, Bottom Line = 22" && wait_file "$WORK/pid"
press D
wait_for "Going to DOS"
kill -s TERM "$(qs_pid)"
check_ended "SIGTERM during D" 143
# Left running, the shell would go on reading the terminal, taking the user's typing.
only_the_pane_shell() { [ "$(ps -t "$(pane pane_tty | sed 's,^/dev/,,')" -o pid= | wc -l)" -eq 1 ]; }
check "SIGTERM during D: the shell it ran ended too" wait_until only_the_pane_shell
run_line "echo typed-after"
check "SIGTERM during D: the user's shell takes the typing" wait_for "typed-after"

# E: the editor runs through qse on the normal screen in cooked mode, then the browser again.
cat >"$WORK/bin/editor" <<EOF
#!/bin/sh
$MODES_LINE
echo "editor on \$1"
read answer
clear
EOF
chmod 755 "$WORK/bin/editor"
run_qs "-q f100.txt" "COMSPEC=/bin/sh EDITOR='$WORK/bin/editor'"
wait_for "Top Line = 1, Bottom Line = 22"
press E
check "E: the editor runs on the file" wait_for "editor on f100.txt"
check "E: the editor has cooked mode" screen_has "icanon echo <modes"
check "E: on the normal screen" pane_is alternate_on 0
check "E: the cursor shown" pane_is cursor_flag 1
press Enter
check "E: the browser again" wait_for "Top Line = 1, Bottom Line = 22"
check "E: on the alternate screen" pane_is alternate_on 1
check "E: the cursor hidden" pane_is cursor_flag 0
check "E: the batch file is gone" test ! -e "$WORK/f1000000.bat"
press Escape
wait_for "QUIT MENU"
press Q
check_ended "E, then QUIT" 0

# -i: zu replaces the program with the terminal given back; its status is the program's.
cat >"$WORK/bin/zu" <<EOF
#!/bin/sh
$MODES_LINE
echo "zu with \$*"
read answer
clear
exit 3
EOF
chmod 755 "$WORK/bin/zu"
run_qs "-qi f100.txt" "COMSPEC=/bin/sh PATH='$WORK/bin':/usr/bin:/bin"
wait_for "Top Line = 1, Bottom Line = 22"
press Escape
wait_for "QUIT MENU"
press Q
check "-i: zu runs" wait_for "zu with -cq"
check "-i: zu has cooked mode" screen_has "icanon echo <modes"
check "-i: on the normal screen" pane_is alternate_on 0
check "-i: the cursor shown" pane_is cursor_flag 1
press Enter
check_ended "-i, zu ends" 3
finish
