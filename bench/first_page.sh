#!/bin/sh
# The "what the user sees" figures: the whole program on an 80 x 25 pseudo-terminal
# (TERM=xterm-256color, read through bench/tools/screen_time.py), side by side with less in the
# same run: the first page of a big file, warm, and its full count; the first page of a pipe
# whose writer has sent 100 lines and waits; a line appended to a followed file, and the CPU of
# a followed file that does not change. Prints one table, in the form of bench/run.sh's.
#   sh bench/first_page.sh [BUILD]     (bench/run.sh calls it at its end)
# Data in ${QS_BENCH_DATA:-/tmp/qs-bench}: the 1 GiB log of bench/run.sh, and an 8 GiB one made
# from eight copies of it when the disk has room (kept, as the other data is). RUNS (default 3)
# runs per figure, the median taken, after one warm-up run.
set -eu
. "$(dirname "$0")/table.sh"
BUILD=${1:-build/bench}
DATA=${QS_BENCH_DATA:-/tmp/qs-bench}
RUNS=${RUNS:-3}
IDLE=${IDLE:-10}
TOOL="python3 $(dirname "$0")/tools/screen_time.py"
LF1G=$DATA/1g-lf.log
LF8G=$DATA/8g-lf.log
mkdir -p "$DATA"

ROWS=""
row() { ROWS="$ROWS$1|$2|$3|$4
"; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "" }'; }
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { n = "^[0-9]+([.][0-9]+)?$"
    if (a !~ n || b !~ n || b + 0 == 0) print "-"; else printf "%.2fx", a / b }'
}
# A field of what the tool prints: field NAME TEXT
field() { echo "$2" | awk -v n="$1" '{ for (i = 1; i < NF; ++i) if ($i == n) print $(i + 1) }'; }
# The median of RUNS values of one field, after a warm-up run: runs NAME COMMAND...
# A figure not reached ("n/a") in any run makes the result "n/a".
runs() {
  name=$1; shift
  "$@" >/dev/null 2>&1 || true
  i=0; while [ $i -lt "$RUNS" ]; do field "$name" "$("$@" 2>/dev/null || true)"; i=$((i + 1)); done >"$DATA/.fp-runs"
  if grep -qv '^[0-9.]*[0-9]$' "$DATA/.fp-runs" || [ ! -s "$DATA/.fp-runs" ]; then echo "n/a"; else median <"$DATA/.fp-runs"; fi
}
secs() { t0=$(date +%s%N); "$@" >/dev/null 2>&1 || true; t1=$(date +%s%N); echo "$t0 $t1" | awk '{ printf "%.4f\n", ($2 - $1) / 1e9 }'; }
timed() { "$@" >/dev/null 2>&1 || true; i=0; while [ $i -lt "$RUNS" ]; do secs "$@"; i=$((i + 1)); done | median; }

[ -x "$BUILD/qs" ] || { echo "bench: $BUILD/qs is missing (make bench builds it)" >&2; exit 1; }
[ -f "$LF1G" ] || { echo "bench: $LF1G is missing (bench/run.sh makes it)" >&2; exit 1; }
have_less() { command -v less >/dev/null 2>&1; }
echo "bench: the first page, a pipe and follow, on a pseudo-terminal (runs: $RUNS) ..." >&2

# The first page of a big file, warm: qs until "Top Line = 1" and the file's first line are
# on the screen, less until the file's first line and its prompt (the file's name) are; then
# qs until its status line shows the full count (no "+").
first_rows() {  # first_rows FILE LABEL
  f=$1; head=$(head -n 1 "$f" | cut -c 1-30)
  cat "$f" >/dev/null  # warm
  q=$(runs screen_s $TOOL start --timeout 30 -e "Top Line = 1" -e "$head" -- "$BUILD/qs" "$f")
  row "first page, $2, warm: start to on the screen (s)" "$q" "target 0.030" "$(ratio "$q" 0.030)"
  # The title screen stands for 10 ms on its own before the load begins; -q has none, as less.
  z=$(runs screen_s $TOOL start --timeout 30 -e "Top Line = 1" -e "$head" -- "$BUILD/qs" -q "$f")
  row "  the same with -q (no title screen) (s)" "$z" "target 0.030" "$(ratio "$z" 0.030)"
  if have_less; then
    l=$(runs screen_s $TOOL start --timeout 30 -e "$head" -e "$(basename "$f")" -- less "$f")
    row "  against less" "$q" "less $l" "$(ratio "$q" "$l")"
    row "  against less, with -q" "$z" "less $l" "$(ratio "$z" "$l")"
  fi
  c=$(runs then_s $TOOL start --timeout 30 -e "Top Line = 1" -e "$head" -n 'Lines : [0-9]+ =' -- "$BUILD/qs" "$f")
  w=$(timed wc -l "$f")
  row "  its full count on the status line (no \"+\") (s)" "$c" "wc -l $w" "$(ratio "$c" "$w")"
}
first_rows "$LF1G" "1 GiB LF"

# 8 GiB: made once from eight copies of the 1 GiB log when the disk has 8 GiB and 2 to spare.
size8=$((8 * 1073741824))
if [ ! -f "$LF8G" ] || [ "$(stat -L -c %s "$LF8G")" != "$size8" ]; then
  free_kib=$(df -Pk "$DATA" | awk 'NR == 2 { print $4 }')
  if [ "$free_kib" -ge $((10 * 1048576)) ] && [ "$(stat -L -c %s "$LF1G")" = 1073741824 ]; then
    echo "bench: making $LF8G (eight copies of $LF1G)" >&2
    cat "$LF1G" "$LF1G" "$LF1G" "$LF1G" "$LF1G" "$LF1G" "$LF1G" "$LF1G" >"$LF8G.tmp" && mv "$LF8G.tmp" "$LF8G"
  fi
fi
if [ -f "$LF8G" ] && [ "$(stat -L -c %s "$LF8G")" = "$size8" ]; then
  first_rows "$LF8G" "8 GiB LF"
else
  rm -f "$LF8G.tmp"
  row "first page, 8 GiB LF, warm (s)" "skipped" "no room: $(df -Ph "$DATA" | awk 'NR == 2 { print $4 }') free, 10G needed" "-"
fi

# A pipe whose writer sends 100 lines and then waits: from the write until they are on the
# screen (qs: "Top Line = 1" and the first line; less: the first line and its ":" prompt).
head=$(head -n 1 "$LF1G" | cut -c 1-30)
p=$(runs screen_s $TOOL pipe --file "$LF1G" --lines 100 -e "Top Line = 1" -e "$head" --timeout 5 -- "$BUILD/qs")
row "pipe, 100 lines and the writer waits: written to on the screen (s)" "$p" "target 0.100" "$(ratio "$p" 0.100)"
if have_less; then
  l=$(runs screen_s $TOOL pipe --file "$LF1G" --lines 100 -e "$head" -r '^:' --timeout 5 -- less)
  row "  against less" "$p" "less $l" "$(ratio "$p" "$l")"
fi

# Follow of a regular file: qs -l FILE (less +F FILE) on 100 lines of the log; once the last
# line shows, a line is appended: from the append until it is on the screen (at most 3 s); then
# the CPU over IDLE seconds of the file unchanged. A line that never comes: "n/a".
FOLLOW=$DATA/.follow.txt
follow_once() {  # follow_once IDLE PROGRAM...: one run on a fresh copy of the 100 lines
  idle=$1; shift
  head -n 100 "$LF1G" >"$FOLLOW"
  $TOOL follow --file "$FOLLOW" -e "$(tail -n 1 "$FOLLOW" | cut -c 1-30)" --idle "$idle" --timeout 3 -- "$@" "$FOLLOW" 2>/dev/null || true
}
follow_rows() {  # follow_rows PROGRAM...: sets fa (append seconds) and fc (CPU %)
  first=$(follow_once 0 "$@")
  if [ "$(field append_s "$first")" = n/a ]; then
    if [ "$(field first_s "$first")" = n/a ]; then fa="n/a (no first page in 3 s)"; else fa="n/a (the appended line did not show)"; fi
    fc=$fa; return
  fi
  fa=$(i=0; while [ $i -lt "$RUNS" ]; do field append_s "$(follow_once 0 "$@")"; i=$((i + 1)); done | median)
  fc=$(field cpu_pct "$(follow_once "$IDLE" "$@")")
  [ -n "$fc" ] || fc=n/a
}
follow_rows "$BUILD/qs" -l; qa=$fa; qc=$fc
if have_less; then follow_rows less +F; la=$fa; lc=$fc; fi
row "follow a file (qs -l): appended line to on the screen (s)" "$qa" "target 0.100" "$(ratio "$qa" 0.100)"
have_less && row "  against less +F" "$qa" "less $la" "$(ratio "$qa" "$la")"
row "follow a file unchanged for $IDLE s: CPU (% of a core)" "$qc" "target 0.1" "$(ratio "$qc" 0.1)"
have_less && row "  against less +F" "$qc" "less $lc" "$(ratio "$qc" "$lc")"
rm -f "$FOLLOW" "$DATA/.fp-runs"

echo
print_table
echo "(targets: a big file's first page within 2x less and under 0.030 s, its full count within"
echo " 1.0x wc -l; a pipe's first 100 lines and a followed file's appended line on the screen"
echo " within 0.100 s; a followed file that does not change under 0.1% of a core)"
