#!/bin/sh
# The browser on a real terminal: the first page with its fixed rows and colours, paging,
# the title screen, Ctrl-C, start-up errors that never touch the terminal, and a long file.
. "$(dirname "$0")/lib.sh"
need_tool qs

seq -f "line %g" 1 100 >"$WORK/f100.txt"
seq -f "line %g" 1 100000 >"$WORK/f100k.txt"
start_pane 80 25 || exit 1

# The first page, the fixed rows, paging.
HINT='== Press "Ins" for Menu, "Esc" to Quit, "F1" for Help =========================='
STATUS=$(status_line "$WORK/f100.txt" 100)
run_qs "-q f100.txt"
check "the first page" wait_for "Top Line = 1, Bottom Line = 22"
check "the hint line on row 0" equals "$(row 0)" "$HINT"
check "line 1 on row 1, line 22 on row 22" equals "$(row 1)|$(row 22)" "line 1|line 22"
check "the status line on row 23, 80 columns" equals "$(row 23)" "$STATUS"
check "the report on row 24" equals "$(row 24)" "Top Line = 1, Bottom Line = 22"
check "on the alternate screen" pane_is alternate_on 1
check "the cursor hidden" pane_is cursor_flag 0
check "header 0x4E: bright yellow on red" equals "$(colours_before 0 '== Press')" "41 93"
check "text 0x17: light grey on blue" equals "$(colours_before 1 'line 1')" "37 44"
check "status 0x70: black on light grey" equals "$(colours_before 23 '== Quill')" "30 47"
check "message 0x07: light grey on black" equals "$(colours_before 24 'Top Line')" "37 40"
press PgDn
check "PgDn pages by 21 lines" wait_for "Top Line = 22, Bottom Line = 43"
check "line 22 on the first text row" equals "$(row 1)" "line 22"
press End
check "End shows the last page" wait_for "Top Line = 79, Bottom Line = 100"
check "line 100 on the last text row" equals "$(row 22)" "line 100"

# Ctrl-C ends at once, with the text on the normal screen.
press C-c
check_ended "Ctrl-C" 1
check "Ctrl-C: the Ctrl-Break text stays on the screen" screen_has "Quillscroll Terminated with Ctrl-Break"
check "Ctrl-C: the program's screen is gone" screen_lacks "Top Line ="

# Black-and-white and monochrome screens.
for opt in b m; do
  run_qs "-q$opt f100.txt"
  if wait_for "Top Line = 1, Bottom Line = 22"; then
    check "-$opt: header 0x70" equals "$(colours_before 0 '== Press')" "30 47"
    check "-$opt: text 0x07" equals "$(colours_before 1 'line 1')" "37 40"
  else
    check "-$opt: the first page" false
  fi
  press C-c
  wait_for "rc=1;"
done

# Without -q the title screen is drawn first; the browse screen replaces it.
record_start "$WORK/title.raw"
run_qs "f100.txt"
check "the browse screen comes" wait_for "Top Line = 1, Bottom Line = 22"
record_stop
check "the program's screen was taken" grep -qF "$ALT_SCREEN_ON" "$WORK/title.raw"
check "the title screen was drawn" grep -qF "Quillscroll - Release 2.00" "$WORK/title.raw"
check "the title is gone from the screen" screen_lacks "Release 2.00"
check "the hint line replaced it" equals "$(row 0)" "$HINT"
press C-c
wait_for "rc=1;"

# Start-up errors just print: the program's screen is never shown.
startup_error() {
  what=$1 env=$2 args=$3 want=$4
  run_line "clear; echo earlier-output"
  wait_for "earlier-output"
  record_start "$WORK/error.raw"
  run_line "cd '$WORK'; $env $QS $args; echo \"rc=\$?;\""
  check "$what: status 1" wait_for "rc=1;"
  record_stop
  check "$what: the message" screen_has "$want"
  check "$what: the shell's output stays" screen_has "earlier-output"
  check "$what: the screen was never taken" sh -c "! grep -qF '$ALT_SCREEN_ON' '$WORK/error.raw'"
}
startup_error "a missing file" COMSPEC=/bin/sh "nosuchfile" "ERROR : Cannot open nosuchfile"
startup_error "no arguments" COMSPEC=/bin/sh "" " Usage: qs [-color] [-opt] [speed] [editor] filename"
startup_error "an unknown option" COMSPEC=/bin/sh "-X f100.txt" "ERROR : unknown option -X"
startup_error "a repeated letter" COMSPEC=/bin/sh "-qq f100.txt" "ERROR : option -q given twice"

# A long file: the counts are wide.
run_qs "-q f100k.txt"
check "100,000 lines: the status line" wait_for "Lines : 100000 ="
press End
check "100,000 lines: End" wait_for "Top Line = 99979, Bottom Line = 100000"
check "100,000 lines: the last line on the last row" equals "$(row 22)" "line 100000"
press Escape
wait_for "QUIT MENU"
press Q
check_ended "100,000 lines: QUIT" 0
finish
