#!/bin/sh
# Every way a signal ends the program leaves the terminal as it was found: cooked mode, the
# normal screen, the cursor shown. SIGINT is ignored once the program ignores it.
. "$(dirname "$0")/lib.sh"
need_tool draw_tool

start_pane 80 25 || exit 1
PID="$WORK/pid"

# Starts the tool and waits for its screen and its pid.
start_tool() {
  rm -f "$PID"
  run_line "clear; $BUILD/draw_tool glyphs --pid $PID; echo \"rc=\$?\"; $MODES_LINE"
  wait_for "draw tool ready" && wait_file "$PID"
}

# After the tool ended: its status, and the terminal given back.
check_restored() {
  how=$1
  status=$2
  check "$how: status $status" wait_for "rc=$status"
  check "$how: cooked mode" wait_for "icanon echo <modes"
  check "$how: normal screen" pane_is alternate_on 0
  check "$how: the program's screen is gone" screen_lacks "draw tool ready"
  check "$how: cursor shown" pane_is cursor_flag 1
}

for sig in TERM HUP QUIT; do
  start_tool || { check "SIG$sig: the tool starts" false; continue; }
  kill -s "$sig" "$(cat "$PID")"
  case $sig in TERM) n=15 ;; HUP) n=1 ;; QUIT) n=3 ;; esac
  check_restored "SIG$sig" $((128 + n))
done

# Crash signals: an emergency restore, then the default action (status 128 + signal).
if start_tool; then
  kill -s SEGV "$(cat "$PID")"
  check_restored "SIGSEGV sent" 139
fi
if start_tool; then
  press c
  check_restored "a real crash" 139
fi
if start_tool; then
  press a
  check_restored "abort" 134
fi

# Busy away from the keyboard: the ending signal still ends it, soon, with the terminal back.
if start_tool; then
  press l
  sleep 0.2
  kill -s TERM "$(cat "$PID")"
  check_restored "SIGTERM while computing" 143
fi

# SIGINT is ignored: the tool is still there to end by its key with status 0.
if start_tool; then
  kill -s INT "$(cat "$PID")"
  press q
  check_restored "SIGINT ignored, then a key" 0
fi
finish
