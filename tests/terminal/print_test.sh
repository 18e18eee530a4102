#!/bin/sh
# Printing in a real terminal: P hands the chosen block to a stand-in lp through the command
# interpreter (the temporary file in a QST directory whose name holds blanks and shell syntax),
# the screen comes back afterwards, and F writes the block to a file.
. "$(dirname "$0")/lib.sh"
need_tool qs

seq -f "line %g" 1 40 >"$WORK/text.txt"

# The stand-in printer: keeps its arguments and a copy of the file it is given.
mkdir "$WORK/bin"
cat >"$WORK/bin/lp" <<'LP'
#!/bin/sh
printf '%s\n' "$#" "$@" > "$LP_CAPTURE.args"
cat "$2" > "$LP_CAPTURE.tmp"
mv "$LP_CAPTURE.tmp" "$LP_CAPTURE"
LP
chmod 755 "$WORK/bin/lp"

QST="$WORK/q dir;touch pwned \$(touch pwned2)"
mkdir "$QST"

start_pane 80 25 || exit 1
run_qs "-q text.txt" "PATH='$WORK/bin:$BUILD':/usr/bin:/bin QST='$QST' COMSPEC=/bin/sh LP_CAPTURE='$WORK/printed'"
wait_for "line 22"
wait_for "Top Line = 1, Bottom Line = 22"

# P: three lines to the printer.
press P
check "P: collecting lines" wait_for "PRINT Mode - Collecting Lines"
press Down Down Enter
check "P: lp ran" wait_file "$WORK/printed"
printf 'line 1\nline 2\nline 3\n\f' >"$WORK/expected"
check "P: the printer got the three lines and a form feed" same_file "$WORK/printed" "$WORK/expected"
printf '2\n--\n%s\n' "$QST/qst000.t" >"$WORK/expected.args"
check "P: lp got -- and the temporary file" same_file "$WORK/printed.args" "$WORK/expected.args"
check "P: the QST name did not run as a command" test ! -e "$WORK/pwned" -a ! -e "$WORK/pwned2"
check "P: the browse screen is back" wait_for "Top Line = 1, Bottom Line = 22"
check "P: the temporary file is gone" wait_until test ! -e "$QST/qst000.t"

# F: two lines to a new file.
press F
check "F: the file name asked for" wait_for "Input File Name"
run_line "$WORK/out.txt"
check "F: collecting lines" wait_for "PRINT Mode - Collecting Lines"
press Down Enter
check "F: the browse screen is back" wait_for "Top Line = 1, Bottom Line = 22"
printf 'line 1\nline 2\n' >"$WORK/expected"
check "F: the file holds the two lines" wait_same_file "$WORK/out.txt" "$WORK/expected"

# Leave through the quit menu without saving.
press Escape
wait_for "QUIT MENU"
press Q
check "Q: the program ends" wait_for "rc=0;"
finish
