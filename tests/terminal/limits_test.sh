#!/bin/sh
# Limits and blocked outputs: too few file descriptors end the program with a clear error (never
# a loop), and a standard output that takes nothing (a full pipe no one reads) never holds the
# program: the bell is dropped, the keys still act, the last words give up. A write past the
# file size limit is an error of the program's, never its end: no temporary file left behind.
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

# ulimit -f 1 (512 bytes) and blocks of 10 lines of 70 bytes: F to a new file, P, and Esc S.
# A new pane: whatever the case before left running goes with the old one.
start_pane 80 25 || exit 1
awk 'BEGIN { for (i = 1; i <= 60; i++) { s = sprintf("line %d ", i); while (length(s) < 70) s = s "x"; print s } }' >"$WORK/wide.txt"
mkdir "$WORK/bin" "$WORK/q"
printf '#!/bin/sh\n: >"%s/printed"\n' "$WORK" >"$WORK/bin/lp"
chmod 755 "$WORK/bin/lp"
leftovers() { ls -A "$WORK" "$WORK/q" | grep -e '^\.wide' -e '^\.out' -e '^\.qs' -e '^qst'; }
no_leftovers() { [ -z "$(leftovers)" ] || { leftovers; return 1; }; }
run_line "clear; cd '$WORK'; (ulimit -f 1; PATH='$WORK/bin':/usr/bin:/bin QST='$WORK/q' COMSPEC=/bin/sh exec $QS -q wide.txt); echo \"rc=\$?;\"; $MODES_LINE"
check "ulimit -f: browses" wait_for "Top Line = 1, Bottom Line = 22"
ten_lines() { press Down Down Down Down Down Down Down Down Down Enter; }
press F
check "ulimit -f, F: the file name asked for" wait_for "Input File Name"
run_line "out.txt"
check "ulimit -f, F: PRINT mode" wait_for "PRINT Mode - Collecting Lines"
ten_lines
check "ulimit -f, F: the write error" wait_for "CANNOT WRITE FILE !"
check "ulimit -f, F: no temporary file" no_leftovers
press Enter
check "ulimit -f, F: the program goes on" wait_for "Top Line = 1, Bottom Line = 22"
press Home P
check "ulimit -f, P: PRINT mode" wait_for "PRINT Mode - Collecting Lines"
ten_lines
check "ulimit -f, P: the write error" wait_for "CANNOT WRITE FILE !"
check "ulimit -f, P: no printer file left" no_leftovers
press Enter
check "ulimit -f, P: the program goes on" wait_for "Top Line = 1, Bottom Line = 22"
check "ulimit -f, P: the printer was not run" test ! -e "$WORK/printed"
press Escape
check "ulimit -f, Esc S: the quit menu" wait_for "QUIT MENU"
press S
check "ulimit -f, Esc S: the program reports the error" wait_for "ERROR : "
check_ended "ulimit -f, Esc S" 1
check "ulimit -f, Esc S: no temporary file" no_leftovers
end_case
finish
