#!/bin/sh
# Running out of memory ends the program through its fatal-error exit: the program's message,
# status 1, no crash, and the terminal given back (cooked mode, the normal screen, the cursor
# shown). The address space is limited with ulimit -v before the program starts (a file too big
# for it), or with prlimit on the running program (a search-and-mark that marks every line).
. "$(dirname "$0")/lib.sh"
QS="$BUILD/qs"
[ -x "$QS" ] || { echo "memory_test: no $QS" >&2; FAIL=1; finish; exit 1; }
command -v prlimit >/dev/null 2>&1 || { echo "memory_test: prlimit is missing (util-linux)" >&2; FAIL=1; finish; exit 1; }

yes a | head -n 1000000 >"$WORK/lines.txt"
yes abc | head -c 67108864 >"$WORK/big.txt"  # 64 MiB of short lines

start_pane 80 25 || exit 1

# The status line the shell wrote after the program: exactly "rc=N".
status_is() { screen | grep -qx "rc=$1"; }
no_abort() { screen_lacks "terminate called" && screen_lacks "Aborted"; }

# After the program ended: its status and message, and the terminal given back.
check_ended() {
  how=$1
  check "$how: status 1" wait_until status_is 1
  check "$how: the message" screen_has "$2"
  check "$how: no abort" no_abort
  check "$how: cooked mode" wait_for "icanon echo <modes"
  check "$how: normal screen" pane_is alternate_on 0
  check "$how: cursor shown" pane_is cursor_flag 1
}

# The program's address space with a file of a million lines loaded.
run_line "clear; cd $WORK; COMSPEC=/bin/sh $QS -q lines.txt; echo \"rc=\$?\"; $MODES_LINE"
if check "the file of a million lines is shown" wait_for "Top Line = 1, Bottom Line = 22"; then
  qs_pid=$(ps -o pid= --ppid "$(pane pane_pid)" | tr -d ' ')
  size_kb=$(awk '/^VmSize:/ { print $2 }' "/proc/$qs_pid/status")
  check "the program's size is known" [ -n "$size_kb" ]

  # No more address space than the program has: search-and-mark on every line runs out.
  prlimit --pid "$qs_pid" --as=$((size_kb * 1024))
  press C-s
  wait_for "Enter a search pattern" && press a Enter
  wait_for "Is this OK?" && press y
  wait_for "Pause between Hits?" && press n
  WAIT_SECONDS=60 check_ended "search-and-mark out of memory" "ERROR : Out of String Space"
fi

# A file far larger than the address space left to the program.
if [ -n "${size_kb:-}" ]; then
  limit_kb=$((size_kb + 16384))
  run_line "clear; (ulimit -v $limit_kb; COMSPEC=/bin/sh exec $QS -q big.txt); echo \"rc=\$?\"; $MODES_LINE"
  WAIT_SECONDS=30 check "a file too big: status 1" wait_until status_is 1
  check "a file too big: the message" sh -c "tmux -L '$SOCKET' capture-pane -p -t qs |
    grep -q -e 'ERROR : Out of String Space' -e 'ERROR : Cannot make a new list item'"
  check "a file too big: no abort" no_abort
  check "a file too big: cooked mode" wait_for "icanon echo <modes"
  check "a file too big: normal screen" pane_is alternate_on 0
fi
# An endless pipe under a limit of the address space: the load stops well before the limit, the
# text read so far is browsed with a word on the message row, and the writer gets SIGPIPE.
if [ -n "${size_kb:-}" ]; then
  limit_kb=$((size_kb + 262144))
  rm -f "$WORK/w"
  run_line "clear; cd $WORK; { yes; echo writer \$? >w; } | (ulimit -v $limit_kb; COMSPEC=/bin/sh exec $QS -q); echo \"rc=\$?\"; $MODES_LINE"
  WAIT_SECONDS=30 check "an endless pipe under a limit: browses" wait_for "Not enough memory for the whole text: the rest after line"
  check "an endless pipe under a limit: the text" wait_until row_is 1 "y"
  check "an endless pipe under a limit: the writer ends" wait_until grep -q "writer 141" "$WORK/w"
  press Down
  check "an endless pipe under a limit: keys work" wait_for "Top Line = 2, Bottom Line = 23"
  press q
  check "an endless pipe under a limit: quits" wait_until status_is 0
  check "an endless pipe under a limit: cooked mode" wait_for "icanon echo <modes"
fi
finish
