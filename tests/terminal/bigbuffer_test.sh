#!/bin/sh
# Big buffers at the edges: memory running out while the loader's threads fill the buffer ends
# the program once, cleanly, every time; quitting a buffer of many millions of lines is quick.
. "$(dirname "$0")/lib.sh"
need_tool qs

start_pane 80 25 || exit 1

# 40 MiB of line feeds: 40 M empty lines, loaded in stretches on two threads or more, need far
# more memory than the limit gives, so the threads run out of it at about the same time. Each
# run must write one message, end with status 1 and give the terminal back.
head -c $((40 << 20)) /dev/zero | tr '\0' '\n' >"$WORK/lf40"
RUNS=100
cat >"$WORK/oom.sh" <<EOF
before=\$(stty -g)
i=0
bad=0
while [ \$i -lt $RUNS ]; do
  ( ulimit -v 150000; COMSPEC=/bin/sh "$QS" lf40 >out 2>&1; echo \$? >rc )
  if [ "\$(cat rc)" != 1 ] || [ "\$(wc -l <out)" != 1 ] || ! grep -qx 'ERROR : [A-Z][A-Za-z ]*' out ||
     [ "\$(stty -g)" != "\$before" ]; then
    bad=\$((bad + 1))
    { echo "run \$i: status \$(cat rc)"; cat out; } >>bad
  fi
  i=\$((i + 1))
done
echo "runs done: \$bad bad"
EOF
run_line "clear; cd '$WORK'; sh oom.sh"
WAIT_SECONDS=300 wait_for "runs done:"
check "out of memory while loading, $RUNS runs: one message, status 1, the terminal back each time" \
  screen_has "runs done: 0 bad"
[ -f "$WORK/bad" ] && head -20 "$WORK/bad" | sed 's/^/    /'
check "out of memory while loading: the normal screen" pane_is alternate_on 0
check "out of memory while loading: the cursor shown" pane_is cursor_flag 1

# 50 M lines: Q and S end cleanly (S once qs.out is written). How long the end takes is
# printed for the reader; `make bench` measures it.
head -c 50000000 /dev/zero | tr '\0' '\n' >"$WORK/lf50m"
ms_now() { echo $(( $(date +%s%N) / 1000000 )); }
for key in Q S; do
  run_qs "-q lf50m"
  WAIT_SECONDS=60 wait_for "Top Line = 1, Bottom Line = 22"
  press Escape
  wait_for "QUIT MENU"
  t0=$(ms_now)
  press $key
  WAIT_SECONDS=60 wait_for "rc=0;"
  t1=$(ms_now)
  check_ended "$key on 50 M lines" 0
  echo "    $key on 50 M lines: $((t1 - t0)) ms from the key to the shell"
done
check "S on 50 M lines: qs.out holds every line" cmp -s "$WORK/qs.out" "$WORK/lf50m"
# Every other end is as quick: here SIGTERM.
run_qs_pid "-q lf50m"
WAIT_SECONDS=60 wait_for "Top Line = 1, Bottom Line = 22" && wait_file "$WORK/pid"
t0=$(ms_now)
kill -s TERM "$(qs_pid)"
WAIT_SECONDS=60 wait_for "rc=143;"
t1=$(ms_now)
check_ended "SIGTERM on 50 M lines" 143
echo "    SIGTERM on 50 M lines: $((t1 - t0)) ms from the signal to the shell"
finish
