#!/bin/sh
# Limits and blocked outputs: too few file descriptors end the program with a clear error (never
# a loop), and a standard output that takes nothing (a full pipe no one reads) never holds the
# program: the bell is dropped, the keys still act, the last words give up.
. "$(dirname "$0")/lib.sh"
need_tool qs

start_pane 80 25 || exit 1
seq 1 50 >"$WORK/log"

# ulimit -n 8 in a subshell, so that the pane's shell keeps its own descriptors.
few_descriptors() {
  run_line "clear; cd '$WORK'; (ulimit -n 8; $2 COMSPEC=/bin/sh exec $QS $1); echo \"rc=\$?;\"; $MODES_LINE"
  what="ulimit -n 8, qs $1${2:+ from a pipe}"
  check "$what: the error" wait_for "ERROR : Too few file descriptors (ulimit -n 8)"
  check_ended "$what" 1
  end_case
}
few_descriptors "log"
few_descriptors "-q log"
few_descriptors "-q" "seq 1 50 |"

# Standard output a pipe filled to the brim, whose reader never reads.
run_line "clear; cd '$WORK'; { dd if=/dev/zero bs=65536 count=1 2>/dev/null; COMSPEC=/bin/sh $QS log; echo \"rc=\$?;\" >rc.txt; } | sh -c 'echo \$\$ >reader.pid; exec sleep 1000'"
check "a full standard output: browses" wait_for "Top Line = 1, Bottom Line = 22"
# A bad key in the count prompt rings the bell; the prompt comes back and the keys still act.
press +
check "a full standard output: the count prompt" wait_for "Lines to Scroll"
press x
press 1 Enter Down
check "a full standard output: keys act after the bell" wait_for "Top Line = 2,"
# The last words to a pipe no one reads are dropped after a while; the program ends.
press q
check "a full standard output: the program ends" wait_file_line "$WORK/rc.txt" "rc=0;"
check "a full standard output: the terminal given back" wait_until pane_is alternate_on 0
kill "$(cat "$WORK/reader.pid")" 2>/dev/null
wait_for '$'
finish
