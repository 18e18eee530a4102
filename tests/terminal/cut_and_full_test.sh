#!/bin/sh
# The real program when what it reads or writes runs out: the browsed file cut short by another
# program at several moments of a search-and-mark (no crash; the message names the last whole
# line, marked or not), and F's overwrite of a file with another name (in place) and of a file
# with one name (a new file renamed over it) under a file-size limit and on a full tmpfs: the
# error box, the old bytes whole, no file of the program's left, the terminal given back.
. "$(dirname "$0")/lib.sh"
need_tool qs

# --- Ctrl-S while the file is cut -------------------------------------------------------------
seq -f "line %g of a big file that is cut while it is marked" 1 600000 >"$WORK/orig.txt"
start_pane 80 25 || exit 1
# moment (seconds after the pause question is answered) and the lines left whole
for try in "0 250000" "0.02 100000" "0.05 400000" "0.3 1000"; do
  set -- $try
  moment=$1 keep=$2
  cp "$WORK/orig.txt" "$WORK/big.txt"
  cut=$(head -n "$keep" "$WORK/orig.txt" | wc -c)
  run_qs "-q big.txt"
  wait_for "Top Line = 1, Bottom Line = 22"
  press C-s
  wait_for "Enter a search pattern"
  tm send-keys -t qs -l "big"
  press Enter
  wait_for "Is this OK?"
  press Enter
  wait_for "Pause between Hits?"
  press n
  sleep "$moment"
  truncate -s "$cut" "$WORK/big.txt"
  # Cut while marking, the search ends at the lost lines; cut after, it ended at the last line.
  check "cut at $moment s: the search ends" wait_until sh -c \
    "tmux -L '$SOCKET' capture-pane -p -t qs | grep -q -e 'Hit any key to continue' -e 'Press \"Ins\"'"
  screen_has "Hit any key to continue" && press x
  check "cut at $moment s: the message names line $keep" \
    wait_for "The file was cut short by another program: lines after $keep are gone"
  check "cut at $moment s: still running" screen_lacks "rc="
  press q
  check_ended "cut at $moment s: q" 0
done
rm -f "$WORK/big.txt" "$WORK/orig.txt"

# --- F over a file that cannot take the block -------------------------------------------------
awk 'BEGIN { x = ""; for (j = 0; j < 60; j++) x = x "x"
  for (i = 1; i <= 200; i++) printf "block line %d %s\n", i, x }' >"$WORK/long.txt"
awk 'BEGIN { for (i = 1; i <= 60; i++) printf "old line %d of text that must survive\n", i }' \
  >"$WORK/old.txt"
DOWNS=$(awk 'BEGIN { for (i = 0; i < 150; i++) printf "Down " }')

# Writes block lines 1-151 over $1 in the pane's qs, which is already running; waits for the box.
write_block_over() {
  wait_for "Top Line = 1, Bottom Line = 22"
  press F
  wait_for "Input File Name"
  tm send-keys -t qs -l "$1"
  press Enter
  wait_for "File Exists"
  press O
  wait_for "are you sure?"
  press y
  wait_for "PRINT Mode"
  # shellcheck disable=SC2086
  press $DOWNS
  press Enter
}

# A file-size limit of 4 KiB (ulimit -f counts 512-byte blocks in sh), SIGXFSZ ignored.
for target in linked.txt single.txt; do
  rm -f "$WORK"/linked.txt "$WORK"/second.txt "$WORK"/single.txt
  cp "$WORK/old.txt" "$WORK/linked.txt"
  ln "$WORK/linked.txt" "$WORK/second.txt"
  cp "$WORK/old.txt" "$WORK/single.txt"
  before=$(ls -a "$WORK")
  run_line "clear; cd '$WORK'; (trap '' XFSZ; ulimit -f 8; COMSPEC=/bin/sh $QS -q long.txt); echo \"rc=\$?;\"; $MODES_LINE"
  write_block_over "$target"
  check "limit, $target: the error box" wait_for "CANNOT WRITE FILE !"
  press x
  wait_gone "CANNOT WRITE FILE !"
  press q
  check_ended "limit, $target: q" 0
  check "limit, $target: the old text byte for byte" same_file "$WORK/$target" "$WORK/old.txt"
  check "limit, $target: its other name too" same_file "$WORK/second.txt" "$WORK/old.txt"
  check "limit, $target: no file left" equals "$(ls -a "$WORK")" "$before"
done

# A full tmpfs (as root, in a mount namespace of its own): the same two paths.
cat >"$WORK/full.sh" <<'EOF'
#!/bin/sh
# $1 the mount point, $2 the qs program, $3 the browsed file, $4 the target's name
mount -t tmpfs -o size=65536,mode=0755 tmpfs "$1" 2>/dev/null || { echo "NO-TMPFS"; exit 0; }
cd "$1" || exit 1
cp "$5" linked.txt && ln linked.txt second.txt && cp "$5" single.txt
dd if=/dev/zero of=filler bs=4096 2>/dev/null
truncate -s -4096 filler
before=$(ls -a)
COMSPEC=/bin/sh "$2" -q "$3"
echo "rc=$?;"
cmp -s "$4" "$5" && cmp -s second.txt "$5" && echo "OLD-WHOLE"
[ "$(ls -a)" = "$before" ] && echo "NOTHING-LEFT"
EOF
mkdir -p "$WORK/disk"
for target in linked.txt single.txt; do
  if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null; then
    echo "  skip full tmpfs, $target: not root, no tmpfs can be mounted"
    continue
  fi
  run_line "clear; unshare -m sh '$WORK/full.sh' '$WORK/disk' '$QS' '$WORK/long.txt' $target '$WORK/old.txt'; $MODES_LINE"
  if WAIT_SECONDS=2 wait_for "NO-TMPFS"; then
    echo "  skip full tmpfs, $target: no tmpfs can be mounted here"
    wait_for "<modes"
    continue
  fi
  write_block_over "$target"
  check "full tmpfs, $target: the error box" wait_for "CANNOT WRITE FILE !"
  press x
  wait_gone "CANNOT WRITE FILE !"
  press q
  check_ended "full tmpfs, $target: q" 0
  check "full tmpfs, $target: the old text byte for byte" wait_for "OLD-WHOLE"
  check "full tmpfs, $target: no file left" wait_for "NOTHING-LEFT"
done
finish
