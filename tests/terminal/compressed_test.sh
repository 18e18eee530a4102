#!/bin/sh
# Compressed files in the real program: each format browsed as its text under the file's name,
# a cut file with the message row's word until the next key, E refused, -z, and a file damaged
# within its first page.
. "$(dirname "$0")/lib.sh"
need_tool qs

start_pane 80 25 || exit 1
seq 1 5000 | sed 's/^/line /' >"$WORK/text"
quits() {
  press Escape
  check "$1: the quit menu" wait_for "QUIT MENU"
  press q
  check_ended "$1" 0
  end_case
}

for tool in "gzip -c" "bzip2 -c" "xz -c" "xz --format=lzma -c" "zstd -q -c" "lz4 -q -c" "compress -f -c"; do
  $tool <"$WORK/text" >"$WORK/app.log" || { check "$tool made the fixture" false; continue; }
  run_qs "-q app.log"
  check "$tool: browses" wait_for "Top Line = 1, Bottom Line = 22"
  check "$tool: the text" row_is 1 "line 1"
  check "$tool: the file's own name" row_is 23 "$(status_line "$WORK/app.log" 5000)"
  press End
  check "$tool: the end" wait_until row_is 22 "line 5000"
  quits "$tool"
done

# Parts joined with cat.
gzip -c <"$WORK/text" >"$WORK/joined.gz"
echo "the second part" | gzip -c >>"$WORK/joined.gz"
run_qs "-q joined.gz"
check "joined: browses" wait_for "Top Line = 1, Bottom Line = 22"
press End
check "joined: every part" wait_until row_is 22 "the second part"
quits "joined"

# A cut file: the text before the cut, the message until the next key.
gzip -c <"$WORK/text" | head -c 6000 >"$WORK/cut.gz"
run_qs "-q cut.gz"
damaged_row() { row 24 | grep -qE '^The compressed file is damaged after line [0-9]+ *$'; }
check "cut: the message" wait_until damaged_row
check "cut: the text before it" row_is 1 "line 1"
press Down
check "cut: the next key ends the message" wait_for "Top Line = 2, Bottom Line = 23"
press E
check "cut: E refused" wait_for "The editor needs a plain file: this text was decompressed"
press Down
check "cut: E's message goes with the next key" wait_for "Top Line = 3, Bottom Line = 24"
quits "cut"

# Damaged within the first page: not a legal file.
gzip -c <"$WORK/text" | head -c 40 >"$WORK/short.gz"
run_qs "-q short.gz"
check "short: not legal" wait_for "ERROR : $WORK/short.gz is not a legal file"
check_ended "short" 1
end_case

# -z: the bytes as they are (bzip2's magic on the first row).
bzip2 -c <"$WORK/text" >"$WORK/raw.bz2"
run_qs "-q -z raw.bz2"
check "-z: browses" wait_for "Top Line = 1"
raw_row() { row 1 | grep -q '^BZh91AY&SY'; }
check "-z: the compressed bytes" raw_row
quits "-z"
finish
