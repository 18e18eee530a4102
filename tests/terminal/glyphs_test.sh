#!/bin/sh
# Glyphs, colours and the cursor as the terminal shows them, and the terminal given back
# whole when the program ends by a key.
. "$(dirname "$0")/lib.sh"
need_tool draw_tool

start_pane 80 25 || exit 1
# Standard output goes to a file: the screen is on /dev/tty all the same.
OUT="$WORK/stdout"
run_line "clear; $BUILD/draw_tool glyphs >$OUT; echo \"rc=\$?\"; $MODES_LINE"
check "the screen is drawn" wait_for "draw tool ready"
check "box glyphs" equals "$(row 1)" "╔═══╗"
check "sides, face, circle and block" equals "$(row 2)" "║☺○█║"
check "0x4E is bright yellow on red" equals "$(colours_before 1 '╔')" "41 93"
check "0x17 is light grey on blue" equals "$(colours_before 2 '║')" "37 44"
check "0x70 is black on light grey" equals "$(colours_before 3 REVERSE)" "30 47"
check "0x8F is blinking bright white on black" equals "$(colours_before 4 BLINK)" "5 40 97"
check "on the alternate screen" pane_is alternate_on 1
check "the cursor is where the program put it" equals "$(pane cursor_x),$(pane cursor_y)" "15,6"
check "the underline cursor shows" pane_is cursor_flag 1
press h
check "a hidden cursor is hidden" wait_until pane_is cursor_flag 0
press b
check "a block cursor shows" wait_until pane_is cursor_flag 1
press q
check "a key ends it with status 0" wait_for "rc=0"
check "cooked mode again" wait_for "icanon echo <modes"
check "the normal screen again" pane_is alternate_on 0
check "the program's screen is gone" screen_lacks "draw tool ready"
check "the cursor shows" pane_is cursor_flag 1
check "nothing of the screen went to standard output" test ! -s "$OUT"
finish
