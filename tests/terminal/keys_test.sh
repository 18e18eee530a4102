#!/bin/sh
# Keys typed on a real terminal reach the program as the BIOS words it expects, and a key
# peeked at stays waiting until it is read.
. "$(dirname "$0")/lib.sh"
need_tool key_tool

LOG="$WORK/keys.log"
start_pane 80 25 || exit 1
run_line "clear; $BUILD/key_tool --log $LOG; echo \"rc=\$?\""
wait_for "key tool ready" || { check "the key tool starts" false; finish; exit 1; }

lines() { if [ -f "$LOG" ]; then wc -l <"$LOG"; else echo 0; fi; }
lines_are() { [ "$(lines)" -eq "$1" ]; }

# One key at a time (so an Esc is never taken together with the next key); then the word
# logged for it. "-H xx" sends raw bytes, "-l text" literal text.
key() {
  want=$1
  shift
  n=$(lines)
  press "$@"
  if wait_until lines_are $((n + 1)); then
    got=$(tail -n 1 "$LOG")
    check "$* is $want" equals "$got" "$want"
  else
    check "$* gives a key" false
  fi
}

key 3b00 F1
key 4400 F10
key 8500 F11
key 8600 F12
key 4700 Home
key 4800 Up
key 4900 PgUp
key 4b00 Left
key 4d00 Right
key 4f00 End
key 5000 Down
key 5100 PgDn
key 5200 IC
key 5300 DC
key 0008 BSpace
key 0008 C-h
key 000d Enter
key 000d C-j
key 0009 Tab
key 0f00 BTab
key 001b Escape
key 1900 M-p
key 1200 M-E
key 0000 C-c
key 0300 C-Space
key 0013 C-s
key 0012 C-r
key 000c C-l
key 0061 a
key 10000e9 -l "é"  # a typed character outside ASCII: its code point
key 1900 -H f0
key 002a '*'
press q
check "q ends it" wait_for "rc=0"
finish
