#!/bin/sh
# Failures are seen: the interpreter's message when lp is missing stays until a key, the
# shell's "not found" for a missing editor stays until a key before the browser comes back,
# and D leaves the shell's own output on the screen with the return text after it.
. "$(dirname "$0")/lib.sh"
need_tool qs
need_tool qse

start_pane 80 25 || exit 1
seq -f "line %g" 1 60 >"$WORK/text.txt"
mkdir "$WORK/nobin"
qs_waits() { grep -q "^State:.*S" "/proc/$(qs_pid)/status" 2>/dev/null; }
# The row (0-based) where text first shows, or nothing.
row_of() { screen | grep -nF -- "$1" | head -n 1 | cut -d: -f1 | awk '{ print $1 - 1 }'; }

# P with no lp on PATH.
run_qs_pid "-q text.txt" "PATH='$WORK/nobin' COMSPEC=/bin/sh QST='$WORK'"
check "P without lp: browses" wait_for "Top Line = 1, Bottom Line = 22"
press P
check "P without lp: PRINT mode" wait_for "PRINT Mode - Collecting Lines"
press Down Enter
check "P without lp: the interpreter's message" wait_for "lp: not found"
check "P without lp: the program waits for a key" wait_until qs_waits
check "P without lp: the message still there" screen_has "lp: not found"
press x
check "P without lp: browsing again after the key" wait_for "Top Line = 1, Bottom Line = 22"
check "P without lp: the message gone" wait_gone "lp: not found"
end_case

# E with an editor that does not exist.
run_qs_pid "-q text.txt" "COMSPEC=/bin/sh EDITOR=nonexistent-ed PATH='$BUILD':/usr/bin:/bin"
check "E, editor missing: browses" wait_for "Top Line = 1, Bottom Line = 22"
press E
check "E, editor missing: the shell's message" wait_for "nonexistent-ed: not found"
check "E, editor missing: the launcher waits" wait_for "Press any key to return to Quillscroll"
check "E, editor missing: the normal screen meanwhile" pane_is alternate_on 0
press x
check "E, editor missing: the browser back after the key" wait_until pane_is alternate_on 1
check "E, editor missing: on the same file" wait_for "Top Line = 1, Bottom Line = 22"
end_case

# D: the shell's output stays, and the return text comes after it.
run_qs_pid "-q text.txt" "COMSPEC=/bin/sh"
check "D: browses" wait_for "Top Line = 1, Bottom Line = 22"
press D
check "D: the shell" wait_for 'Type "EXIT" to return to Quillscroll'
run_line "echo from-the-shell-\$((6 * 7))"
check "D: the shell's output" wait_for "from-the-shell-42"
run_line "exit"
check "D: the return text" wait_for "Press any key to return to Quillscroll"
check "D: the shell's output still there" screen_has "from-the-shell-42"
out_row=$(row_of "from-the-shell-42")
back_row=$(row_of "Press any key to return to Quillscroll")
check "D: the return text after the output" test "${back_row:-0}" -gt "${out_row:-99}"
press x
check "D: browsing again" wait_for "Top Line = 1, Bottom Line = 22"
end_case
finish
