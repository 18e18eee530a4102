#!/bin/sh
# The "Big files" figures: makes the test data if it is missing, times the loader against wc -l
# and grep -c -F on the same files in this one run, and prints one table.
#   sh bench/run.sh [BUILD]        (make bench calls it with build/bench)
# Data goes to ${QS_BENCH_DATA:-/tmp/qs-bench} (about 2.1 GiB); RUNS (default 3) runs per figure,
# the median taken, after one run that warms the page cache.
set -eu
BUILD=${1:-build/bench}
DATA=${QS_BENCH_DATA:-/tmp/qs-bench}
RUNS=${RUNS:-3}
MARKER=QSMARKER
ABSENT=zqxjkvbwpfy
mkdir -p "$DATA"

need() { [ -x "$BUILD/$1" ] || { echo "bench: $BUILD/$1 is missing (make bench builds it)" >&2; exit 1; }; }
need gen_log
need load_file_tool

gen() {  # gen NAME SIZE [options]: the file is made once and kept
  f="$DATA/$1"; size=$2; shift 2
  if [ ! -f "$f" ] || [ "$(stat -c %s "$f")" != "$(numfmt --from=iec "$size")" ]; then
    echo "bench: generating $f ($size)" >&2
    "$BUILD/gen_log" "$size" "$f.tmp" "$@" && mv "$f.tmp" "$f"
  fi
}
gen 1g-lf.log 1G --marker=$MARKER
gen 1g-crlf.log 1G --crlf --marker=$MARKER
gen 100m-lf.log 100M
gen 100m-utf8.log 100M --utf8=100   # about 30% of its characters outside ASCII
LF1G=$DATA/1g-lf.log
CRLF1G=$DATA/1g-crlf.log
LF100M=$DATA/100m-lf.log
UTF100M=$DATA/100m-utf8.log

now() { date +%s%N; }
# Seconds one run of the command takes. Its output goes to a file, not /dev/null: GNU grep
# stops at the first match when it writes to /dev/null.
secs() {
  t0=$(now); "$@" >"$DATA/.out" 2>&1 || true; t1=$(now)
  echo "$t0 $t1" | awk '{ printf "%.4f", ($2 - $1) / 1e9 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "" }'; }
# The median of RUNS timed runs, after one warm-up run.
timed() {
  "$@" >"$DATA/.out" 2>&1 || true
  i=0; while [ $i -lt "$RUNS" ]; do secs "$@"; echo; i=$((i + 1)); done | median
}
# The loader's own figure: open to first page, from inside the process (median of RUNS).
load_s() {
  f=$1; shift
  "$BUILD/load_file_tool" "$f" "$@" >/dev/null
  i=0; while [ $i -lt "$RUNS" ]; do
    "$BUILD/load_file_tool" "$f" "$@" | awk '{ for (i = 1; i < NF; ++i) if ($i == "load_s") l = $(i + 1); else if ($i == "first_page_s") p = $(i + 1); printf "%.4f\n", l + p }'
    i=$((i + 1))
  done | median
}
# Peak resident memory of a whole process that loads the file, in MiB.
peak_mib() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }'
}
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { n = "^[0-9]+([.][0-9]+)?$"
    if (a !~ n || b !~ n || b + 0 == 0) print "-"; else printf "%.2fx", a / b }'
}

ROWS=""
row() { ROWS="$ROWS$1|$2|$3|$4
"; }

echo "bench: timing (runs: $RUNS) ..." >&2
wc_lf=$(timed wc -l "$LF1G")
wc_crlf=$(timed wc -l "$CRLF1G")
wc_100=$(timed wc -l "$LF100M")
grep_absent=$(timed grep -c -F "$ABSENT" "$LF1G")
grep_marker=$(timed grep -c -F "$MARKER" "$LF1G")
# A word on every line of the log (its date): search-and-mark marks them all.
EVERY=2024
grep_every=$(timed grep -c -F "$EVERY" "$LF1G")

ours=$(load_s "$LF1G"); row "load 1 GiB LF, open to first page (s)" "$ours" "wc -l $wc_lf" "$(ratio "$ours" "$wc_lf")"
whole=$(timed "$BUILD/load_file_tool" "$LF1G"); row "  the same, whole process (s)" "$whole" "wc -l $wc_lf" "$(ratio "$whole" "$wc_lf")"
ours=$(load_s "$LF1G" -j2); row "  on 2 threads (s)" "$ours" "wc -l $wc_lf" "$(ratio "$ours" "$wc_lf")"
ours=$(load_s "$LF1G" -j1); row "  on 1 thread (s)" "$ours" "wc -l $wc_lf" "$(ratio "$ours" "$wc_lf")"
ours=$(load_s "$LF1G" -t); row "  tabs kept (-t) (s)" "$ours" "wc -l $wc_lf" "$(ratio "$ours" "$wc_lf")"
ours=$(load_s "$LF1G" -7); row "  seven_bit_mode (s)" "$ours" "wc -l $wc_lf" "$(ratio "$ours" "$wc_lf")"
ours=$(load_s "$CRLF1G"); row "load 1 GiB CR LF, open to first page (s)" "$ours" "wc -l $wc_crlf" "$(ratio "$ours" "$wc_crlf")"
ours=$(load_s "$LF100M"); row "load 100 MiB LF, open to first page (s)" "$ours" "wc -l $wc_100" "$(ratio "$ours" "$wc_100")"
ascii100=$ours
ours=$(load_s "$LF100M" -a); row "  every byte a glyph (-a) (s)" "$ours" "UTF-8 read $ascii100" "$(ratio "$ours" "$ascii100")"
ours=$(load_s "$UTF100M"); row "load 100 MiB UTF-8, 30% non-ASCII characters (s)" "$ours" "ASCII $ascii100" "$(ratio "$ours" "$ascii100")"
ours=$(load_s "$UTF100M" -j1); ascii1=$(load_s "$LF100M" -j1)
row "  the same on 1 thread (s)" "$ours" "ASCII $ascii1" "$(ratio "$ours" "$ascii1")"

# The same text through a pipe (nothing to map: the bytes are read and held), the whole
# pipeline timed against cat | wc -l.
cat_wc=$(timed sh -c "cat '$LF1G' | wc -l")
ours=$(timed sh -c "cat '$LF1G' | '$BUILD/load_file_tool' -")
row "load 1 GiB LF from a pipe: cat into qs (s)" "$ours" "cat into wc -l $cat_wc" "$(ratio "$ours" "$cat_wc")"

size_mib=$(( $(stat -c %s "$LF1G") / 1048576 ))
rss=$(cat "$LF1G" | peak_mib "$BUILD/load_file_tool" -); row "peak RSS, 1 GiB LF from a pipe (MiB)" "$rss" "read $size_mib" "$(ratio "$rss" "$size_mib")"
rss=$(peak_mib "$BUILD/load_file_tool" "$LF1G"); row "peak RSS, load 1 GiB LF (MiB)" "$rss" "file $size_mib" "$(ratio "$rss" "$size_mib")"
rss=$(peak_mib "$BUILD/load_file_tool" "$CRLF1G"); row "peak RSS, load 1 GiB CR LF (MiB)" "$rss" "file $size_mib" "$(ratio "$rss" "$size_mib")"
rss=$(peak_mib "$BUILD/load_file_tool" "$LF1G" -j1); row "peak RSS, 1 GiB LF on 1 thread (MiB)" "$rss" "file $size_mib" "$(ratio "$rss" "$size_mib")"

# In-process figures (Google Benchmark, on the 100 MiB file in memory).
if [ -x "$BUILD/qs_bench" ]; then
  QS_BENCH_DATA=$DATA "$BUILD/qs_bench" --benchmark_filter='BM_(CountLineFeeds|LoadBytes|LoadBytesParallel|LoadFile)' \
    --benchmark_repetitions="$RUNS" --benchmark_report_aggregates_only=true --benchmark_color=false 2>/dev/null \
    | awk '$1 ~ /_median$/ && $3 == "ms" { n = $1; sub(/_median$/, "", n); sub(/\/real_time$/, "", n); print n, $2 }' \
    > "$DATA/.bench.txt" || true
  count=$(awk '$1 == "BM_CountLineFeeds" { print $2 }' "$DATA/.bench.txt")
  while read -r name ms; do
    [ "$name" = BM_CountLineFeeds ] && continue
    row "in process: $name, 100 MiB (ms)" "$(printf %.1f "$ms")" "memchr count $(printf %.1f "$count")" "$(ratio "$ms" "$count")"
  done < "$DATA/.bench.txt"
fi

# Hooks for the figures other modules provide: a tool named here, once built, fills the row.
#   search_file_tool FILE WORD   prints "search_s SECONDS" (search module)
if [ -x "$BUILD/search_file_tool" ]; then
  s=$("$BUILD/search_file_tool" "$LF1G" "$ABSENT" | awk '{ for (i = 1; i < NF; ++i) if ($i == "search_s") print $(i + 1) }')
  row "search 1 GiB LF, absent word (s)" "$s" "grep -c -F $grep_absent" "$(ratio "$s" "$grep_absent")"
  s=$("$BUILD/search_file_tool" "$LF1G" "$MARKER" --mark | awk '{ for (i = 1; i < NF; ++i) if ($i == "search_s") print $(i + 1) }')
  row "search and mark (Ctrl-S, no pause) 1 GiB LF, marker in 1 line of 100 (s)" "$s" "grep -c -F $grep_marker" "$(ratio "$s" "$grep_marker")"
  s=$("$BUILD/search_file_tool" "$LF1G" "$EVERY" --mark | awk '{ for (i = 1; i < NF; ++i) if ($i == "search_s") print $(i + 1) }')
  row "search and mark (Ctrl-S, no pause) 1 GiB LF, a hit on every line (s)" "$s" "grep -c -F $grep_every" "$(ratio "$s" "$grep_every")"
  rss=$(peak_mib "$BUILD/search_file_tool" "$LF1G" "$EVERY" --mark)
  row "  the same, peak RSS (MiB)" "$rss" "file $size_mib" "$(ratio "$rss" "$size_mib")"
  # n scans forward, N backward: the two scans of the whole buffer, median of RUNS each.
  scan_s() {
    i=0; while [ $i -lt "$RUNS" ]; do
      "$BUILD/search_file_tool" "$LF1G" "$ABSENT" "$1" | awk '{ for (i = 1; i < NF; ++i) if ($i == "search_s") print $(i + 1) }'
      i=$((i + 1))
    done | median
  }
  fwd=$(scan_s --scan)
  bwd=$(scan_s --back)
  row "scan 1 GiB LF backward (N), absent word (s)" "$bwd" "forward (n) $fwd" "$(ratio "$bwd" "$fwd")"
else
  row "[hook: search module] search 1 GiB LF, absent word (s)" "pending" "grep -c -F $grep_absent" "-"
  row "[hook: search module] search 1 GiB LF, marker 1/100 (s)" "pending" "grep -c -F $grep_marker" "-"
fi

# The whole program in a real terminal: qs -q FILE in an 80 x 25 tmux pane, from the start
# until the position report "Top Line = 1" is on the screen.
first_page() {
  sock=qs-bench-$$
  t0=$(now)
  tmux -L "$sock" new-session -d -x 80 -y 25 "$BUILD/qs -q '$1'" 2>/dev/null || { echo "n/a"; return; }
  result=""
  while :; do
    if ! tmux -L "$sock" has-session 2>/dev/null; then result="n/a (qs ended before its first page)"; break; fi
    if tmux -L "$sock" capture-pane -p 2>/dev/null | grep -q "Top Line = 1"; then
      t1=$(now); result=$(echo "$t0 $t1" | awk '{ printf "%.3f", ($2 - $1) / 1e9 }'); break
    fi
    if [ $(( ($(now) - t0) / 1000000 )) -gt 30000 ]; then result="n/a (no first page in 30 s)"; break; fi
    sleep 0.005
  done
  tmux -L "$sock" kill-server 2>/dev/null || true
  echo "$result"
}
# The program in a private 80 x 25 tmux pane; waited TEXT waits (at most 30 s) for TEXT on it.
pane_sock=qs-bench-$$
pane_start() { tmux -L "$pane_sock" new-session -d -x 80 -y 25 "$BUILD/qs -q '$1'" 2>/dev/null; }
pane_stop() { tmux -L "$pane_sock" kill-server 2>/dev/null || true; }
waited() { n=0; until tmux -L "$pane_sock" capture-pane -p 2>/dev/null | grep -qF "$1"; do
  n=$((n + 1)); [ $n -gt 6000 ] && return 1; sleep 0.005; done; }
seconds_between() { echo "$1 $2" | awk '{ printf "%.3f", ($2 - $1) / 1e9 }'; }
# S in the real program: from the Enter that confirms the pattern to "Pattern not found".
search_in_pane() {
  pane_start "$1" || { echo "n/a"; return; }
  result="n/a"
  if waited "Top Line = 1"; then
    tmux -L "$pane_sock" send-keys S; waited "Enter a search pattern" &&
    tmux -L "$pane_sock" send-keys -l "$2" && tmux -L "$pane_sock" send-keys Enter &&
    waited "Is this OK" && { t0=$(now); tmux -L "$pane_sock" send-keys Enter
      waited "Pattern not found" && { t1=$(now); result=$(seconds_between "$t0" "$t1"); }; }
  fi
  pane_stop
  echo "$result"
}
# Q in the real program: from the key to the end of the process.
quit_in_pane() {
  pane_start "$1" || { echo "n/a"; return; }
  result="n/a"
  if waited "Top Line = 1"; then
    tmux -L "$pane_sock" send-keys Escape; waited "QUIT MENU" && { t0=$(now); tmux -L "$pane_sock" send-keys Q
      n=0; while tmux -L "$pane_sock" has-session 2>/dev/null && [ $n -lt 6000 ]; do n=$((n + 1)); sleep 0.002; done
      t1=$(now); result=$(seconds_between "$t0" "$t1"); }
  fi
  pane_stop
  echo "$result"
}
if command -v tmux >/dev/null 2>&1 && [ -x "$BUILD/qs" ]; then
  EMPTY50M=$DATA/empty-5e7.txt
  [ "$(stat -c %s "$EMPTY50M" 2>/dev/null)" = 50000000 ] || head -c 50000000 /dev/zero | tr '\0' '\n' >"$EMPTY50M"
  qt=$(quit_in_pane "$EMPTY50M")
  row "[tmux] qs -q, 50 M empty lines, Q: key to process end (s)" "$qt" "target 0.050" "$(ratio "$qt" 0.050)"
  sp=$(search_in_pane "$LF1G" "$ABSENT")
  row "[tmux] qs, 1 GiB LF, S absent word: Enter to Pattern not found (s)" "$sp" "grep -c -F $grep_absent" "$(ratio "$sp" "$grep_absent")"
  fp=$(first_page "$LF1G")
  row "[tmux] qs -q, 1 GiB LF, start to first page (s)" "$fp" "wc -l $wc_lf" "$(ratio "$fp" "$wc_lf")"
else
  row "[tmux] qs -q, 1 GiB LF, start to first page (s)" "n/a (no tmux or qs)" "wc -l $wc_lf" "-"
fi

echo
printf '%s' "$ROWS" | awk -F'|' '
  BEGIN { w1 = length("figure"); w2 = length("ours"); w3 = length("reference") }
  { f[NR] = $1; o[NR] = $2; r[NR] = $3; q[NR] = $4
    if (length($1) > w1) w1 = length($1); if (length($2) > w2) w2 = length($2); if (length($3) > w3) w3 = length($3) }
  END {
    fmt = "%-" w1 "s  %" w2 "s  %-" w3 "s  %s\n"
    printf fmt, "figure", "ours", "reference", "ratio"
    for (i = 1; i <= NR; ++i) printf fmt, f[i], o[i], r[i], q[i]
  }'
echo "(targets, 1 GiB LF: load at most 3x wc -l, goal 2x; peak RSS at most 1.0x the file, goal 0.5x;"
echo " from a pipe: at most 2x cat | wc -l, peak RSS at most 1.3x the bytes read; search and mark on every"
echo " line at most 10x grep -c -F and 1.5x the file resident; Q on 50 M lines within 0.050 s)"
