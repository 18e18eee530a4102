#!/bin/sh
# What the presenter writes to the terminal, counted on a pseudo-terminal: a one-line scroll
# goes out as a terminal scroll, one Down of the browser in few bytes, and the cursor shapes as the terminal's own sequences.
. "$(dirname "$0")/lib.sh"
need_tool scroll_tool
need_tool draw_tool
need_tool qs

check "a one-line scroll costs under a quarter of a repaint" python3 "$(dirname "$0")/pty_bytes.py" "$BUILD" scroll
check "cursor shapes reach the terminal" python3 "$(dirname "$0")/pty_bytes.py" "$BUILD" cursor
check "one Down in the browser costs under 120 bytes" python3 "$(dirname "$0")/pty_bytes.py" "$BUILD" down
check "a screen never flushed leaves the terminal untouched" python3 "$(dirname "$0")/pty_bytes.py" "$BUILD" unshown

# Without a terminal to draw on, the program is told so before it draws.
no_terminal() {
  out=$("$@" 2>&1; echo "status $?")
  status=${out##*status }
  out=$(printf '%s' "${out%status *}" | tr -d '\r' | sed '/^$/d')
  [ "$out" = "no terminal" ] && [ "$status" -eq 2 ] || { echo "    got '$out', status $status"; return 1; }
}
check "no controlling terminal: not available" no_terminal setsid -w "$BUILD/draw_tool" glyphs
check "a terminal that cannot place the cursor: not available" \
  no_terminal python3 -c 'import os, pty, sys; sys.exit(os.waitstatus_to_exitcode(pty.spawn(sys.argv[1:])))' env TERM=dumb "$BUILD/draw_tool" glyphs
finish
