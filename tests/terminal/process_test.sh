#!/bin/sh
# Children run on the program's own screen in cooked mode, and come back to a redrawn
# screen; an overlay program starts on the normal screen with the terminal restored.
. "$(dirname "$0")/lib.sh"
need_tool process_tool

LOG="$WORK/process.log"
start_pane 80 25 || exit 1
run_line "clear; $BUILD/process_tool --log $LOG --child '$MODES_LINE; echo child-was-here; read x; exit 3' --exec-cmd '$MODES_LINE; echo exec-ran'; echo \"rc=\$?\""
wait_for "process tool ready" || { check "the process tool starts" false; finish; exit 1; }

press r
check "the child runs" wait_for "child-was-here"
check "the child has cooked mode" equals "$(row 3)" "icanon echo <modes"
check "the child writes below the program's text" equals "$(row 2)$(row 4)" "before the childchild-was-here"
check "the alternate screen stays" pane_is alternate_on 1
check "the child sees the cursor" pane_is cursor_flag 1
press Enter
check "its exit status comes back" wait_file_line "$LOG" "run 3"
check "the screen is drawn again" wait_for "child ended 3"
check "the child's output is gone" screen_lacks "child-was-here"
check "the program's cursor is hidden again" pane_is cursor_flag 0

press x
check "a program that cannot start gives -1" wait_file_line "$LOG" "run -1"
check "and the screen stays whole" wait_for "missing child -1"

press m
check "a failed overlay returns" wait_file_line "$LOG" "exec failed"
check "and the program can draw again" wait_for "after a failed exec"
check "on the alternate screen" pane_is alternate_on 1

press e
check "the overlay program runs" wait_for "exec-ran"
check "in cooked mode" wait_for "icanon echo <modes"
check "on the normal screen" pane_is alternate_on 0
check "with the cursor shown" pane_is cursor_flag 1
check "its status is the process's" wait_for "rc=0"
finish
