#!/bin/sh
# The "Big files" figures: makes the test data if it is missing, times the loader against wc -l
# and the search against grep -c -F and rg on the same files in this one run, on all cores and
# under taskset -c 0,1, warm and cold (the file's own pages evicted), and prints one table.
#   sh bench/run.sh [BUILD]        (make bench calls it with build/bench)
# Data goes to ${QS_BENCH_DATA:-/tmp/qs-bench} (about 2.3 GiB); RUNS (default 3) runs per figure,
# the median taken, after one run that warms the page cache.
set -eu
. "$(dirname "$0")/table.sh"
BUILD=${1:-build/bench}
DATA=${QS_BENCH_DATA:-/tmp/qs-bench}
RUNS=${RUNS:-3}
MARKER=QSMARKER
ABSENT=zqxjkvbwpfy
mkdir -p "$DATA"

need() { [ -x "$BUILD/$1" ] || { echo "bench: $BUILD/$1 is missing (make bench builds it)" >&2; exit 1; }; }
need gen_log
need load_file_tool
need lf_limit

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
gen 100m-utf8.log 100M --utf8=100   # log lines, about 30% of their characters outside ASCII
gen 100m-text.log 100M --text       # lines of prose in several scripts, 31% outside ASCII
gen 100m-cjk.log 100M --text=cjk    # mostly CJK lines, 55% outside ASCII
gen 100m-cyrillic.log 100M --text=cyrillic  # mostly Cyrillic lines, 66% outside ASCII
LF1G=$DATA/1g-lf.log
CRLF1G=$DATA/1g-crlf.log
LF100M=$DATA/100m-lf.log
UTF100M=$DATA/100m-utf8.log
TEXT100M=$DATA/100m-text.log
CJK100M=$DATA/100m-cjk.log
CYR100M=$DATA/100m-cyrillic.log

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
# Commands timed run under $PIN (empty: all cores; or "taskset -c 0,1").
PIN=""
# The loader's own figure: open to first page, from inside the process (median of RUNS).
load_s() {
  f=$1; shift
  $PIN "$BUILD/load_file_tool" "$f" "$@" >/dev/null
  i=0; while [ $i -lt "$RUNS" ]; do
    [ -n "${COLD:-}" ] && evict "$f"
    load_once "$f" "$@"
    i=$((i + 1))
  done | median
}
# One run of the same: load_once FILE [options]
load_once() {
  $PIN "$BUILD/load_file_tool" "$@" | awk '{ for (i = 1; i < NF; ++i) if ($i == "load_s") l = $(i + 1); else if ($i == "first_page_s") p = $(i + 1); printf "%.4f\n", l + p }'
}
# Drops the file's own pages from the page cache (never the whole machine's cache).
evict() {
  python3 -c 'import os, sys
fd = os.open(sys.argv[1], os.O_RDONLY)
os.fsync(fd)
os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)' "$1"
}
# The median of RUNS timed runs of a command, each on the file $1 evicted first.
cold_timed() {
  f=$1; shift
  i=0; while [ $i -lt "$RUNS" ]; do evict "$f"; secs "$@"; echo; i=$((i + 1)); done | median
}
# A field of the last line a linked tool prints: field NAME COMMAND...
field() {
  name=$1; shift
  "$@" 2>/dev/null | awk -v n="$name" '{ for (i = 1; i < NF; ++i) if ($i == n) v = $(i + 1) } END { print v }'
}
# The search command's figure (median of RUNS): search_s FILE WORDS [--mark]
search_s() {
  i=0; while [ $i -lt "$RUNS" ]; do field search_s $PIN "$BUILD/search_file_tool" "$@"; i=$((i + 1)); done | median
}
have_rg() { command -v rg >/dev/null 2>&1; }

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

# The limit: a plain AVX2 count of the line feeds over the mapping, nothing else done; every
# load figure is also given as a ratio to it.
limit_s() {  # limit_s FILE [THREADS]
  i=0; while [ $i -lt "$RUNS" ]; do field limit_s $PIN "$BUILD/lf_limit" "$@"; i=$((i + 1)); done | median
}
lim_all=$(limit_s "$LF1G"); lim_2=$(limit_s "$LF1G" 2); lim_1=$(limit_s "$LF1G" 1)
row "limit: AVX2 line-feed count over the mapping, 1 GiB LF, all threads (s)" "$lim_all" "wc -l $wc_lf" "$(ratio "$lim_all" "$wc_lf")"
row "  the same on 2 threads (s)" "$lim_2" "wc -l $wc_lf" "$(ratio "$lim_2" "$wc_lf")"
row "  the same on 1 thread (s)" "$lim_1" "wc -l $wc_lf" "$(ratio "$lim_1" "$wc_lf")"
ours=$(load_s "$LF1G"); row "load 1 GiB LF, open to first page (s)" "$ours" "wc -l $wc_lf" "$(ratio "$ours" "$wc_lf")"
row "  against the limit" "$ours" "limit $lim_all" "$(ratio "$ours" "$lim_all")"
whole=$(timed "$BUILD/load_file_tool" "$LF1G"); row "  the same, whole process (s)" "$whole" "wc -l $wc_lf" "$(ratio "$whole" "$wc_lf")"
ours=$(load_s "$LF1G" -j2); row "  on 2 threads (s)" "$ours" "wc -l $wc_lf" "$(ratio "$ours" "$wc_lf")"
row "  against the limit on 2 threads" "$ours" "limit $lim_2" "$(ratio "$ours" "$lim_2")"
ours=$(load_s "$LF1G" -j1); row "  on 1 thread (s)" "$ours" "wc -l $wc_lf" "$(ratio "$ours" "$wc_lf")"
row "  against the limit on 1 thread" "$ours" "limit $lim_1" "$(ratio "$ours" "$lim_1")"
# A busy machine: the load (and the limit) with 10 busy loops beside it, against the same
# without, alternated so that both medians come from the same minutes.
busy_pair() {  # busy_pair COMMAND...: "idle_s busy_s" of a command that prints its figure
  : >"$DATA/.idle"; : >"$DATA/.busy"
  i=0; while [ $i -lt "$RUNS" ]; do
    "$@" >>"$DATA/.idle"
    loops=""; k=0; while [ $k -lt 10 ]; do yes >/dev/null & loops="$loops $!"; k=$((k + 1)); done
    sleep 0.2
    "$@" >>"$DATA/.busy"
    kill $loops; wait $loops 2>/dev/null || true
    i=$((i + 1))
  done
  echo "$(median <"$DATA/.idle") $(median <"$DATA/.busy")"
}
lim_once() { field limit_s "$BUILD/lf_limit" "$LF1G"; }
set -- $(busy_pair load_once "$LF1G")
row "load 1 GiB LF with 10 busy loops beside it (s)" "$2" "alone $1" "$(ratio "$2" "$1")"
set -- $(busy_pair lim_once)
row "  the limit, the same (s)" "$2" "alone $1" "$(ratio "$2" "$1")"
ours=$(load_s "$LF1G" -t); row "  tabs kept (-t) (s)" "$ours" "wc -l $wc_lf" "$(ratio "$ours" "$wc_lf")"
ours=$(load_s "$LF1G" -7); row "  seven_bit_mode (s)" "$ours" "wc -l $wc_lf" "$(ratio "$ours" "$wc_lf")"
ours=$(load_s "$CRLF1G"); row "load 1 GiB CR LF, open to first page (s)" "$ours" "wc -l $wc_crlf" "$(ratio "$ours" "$wc_crlf")"
ours=$(load_s "$LF100M"); row "load 100 MiB LF, open to first page (s)" "$ours" "wc -l $wc_100" "$(ratio "$ours" "$wc_100")"
ascii100=$ours
ours=$(load_s "$LF100M" -a); row "  every byte a glyph (-a) (s)" "$ours" "UTF-8 read $ascii100" "$(ratio "$ours" "$ascii100")"
# UTF-8 against ASCII, all threads and one: the ASCII file and the UTF-8 one alternate, so
# that both medians come from the same minutes of a shared machine.
load_pair() {  # load_pair ASCII_FILE UTF8_FILE [options]: "ascii_s utf8_s"
  a=$1; u=$2; shift 2
  "$BUILD/load_file_tool" "$a" "$@" >/dev/null; "$BUILD/load_file_tool" "$u" "$@" >/dev/null
  : >"$DATA/.a"; : >"$DATA/.u"
  i=0; while [ $i -lt "$RUNS" ]; do
    load_once "$a" "$@" >>"$DATA/.a"; load_once "$u" "$@" >>"$DATA/.u"
    i=$((i + 1))
  done
  echo "$(median <"$DATA/.a") $(median <"$DATA/.u")"
}
set -- $(load_pair "$LF100M" "$TEXT100M")
row "load 100 MiB UTF-8 text, 31% non-ASCII characters (s)" "$2" "ASCII $1" "$(ratio "$2" "$1")"
set -- $(load_pair "$LF100M" "$TEXT100M" -j1)
row "  the same on 1 thread (s)" "$2" "ASCII $1" "$(ratio "$2" "$1")"
ours=$(load_s "$TEXT100M" -a); row "  the same, every byte a glyph (-a) (s)" "$ours" "ASCII $ascii100" "$(ratio "$ours" "$ascii100")"
for f in "$CJK100M:CJK" "$CYR100M:Cyrillic"; do
  set -- $(load_pair "$LF100M" "${f%%:*}")
  row "load 100 MiB ${f#*:}-heavy UTF-8 text (s)" "$2" "ASCII $1" "$(ratio "$2" "$1")"
  set -- $(load_pair "$LF100M" "${f%%:*}" -j1)
  row "  the same on 1 thread (s)" "$2" "ASCII $1" "$(ratio "$2" "$1")"
done
set -- $(load_pair "$LF100M" "$UTF100M")
row "load 100 MiB UTF-8 log lines, 30% non-ASCII, 38% cut (s)" "$2" "ASCII $1" "$(ratio "$2" "$1")"
set -- $(load_pair "$LF100M" "$UTF100M" -j1)
row "  the same on 1 thread (s)" "$2" "ASCII $1" "$(ratio "$2" "$1")"

# The same text through a pipe (nothing to map: the bytes are read and held), the whole
# pipeline timed against cat | wc -l.
cat_wc=$(timed sh -c "cat '$LF1G' | wc -l")
ours=$(timed sh -c "cat '$LF1G' | '$BUILD/load_file_tool' -")
row "load 1 GiB LF from a pipe: cat into qs (s)" "$ours" "cat into wc -l $cat_wc" "$(ratio "$ours" "$cat_wc")"

# Coloured text through a pipe: git log -p as git colours it against the same lines without
# their colours, loaded the same way (the colour sequences are kept and drawn).
need gen_gitlog
GITC=$DATA/1g-git-colour.log
GITP=$DATA/1g-git-plain.log
[ -f "$GITC" ] || { echo "bench: generating $GITC" >&2; "$BUILD/gen_gitlog" 1G "$GITC.tmp" && mv "$GITC.tmp" "$GITC"; }
[ -f "$GITP" ] || { echo "bench: generating $GITP" >&2; "$BUILD/gen_gitlog" 1G "$GITP.tmp" --plain && mv "$GITP.tmp" "$GITP"; }
: >"$DATA/.gc"; : >"$DATA/.gp"
i=0; while [ $i -lt "$RUNS" ]; do  # alternated, so both medians come from the same minutes
  secs sh -c "cat '$GITC' | '$BUILD/load_file_tool' -" >>"$DATA/.gc"; echo >>"$DATA/.gc"
  secs sh -c "cat '$GITP' | '$BUILD/load_file_tool' -" >>"$DATA/.gp"; echo >>"$DATA/.gp"
  i=$((i + 1))
done
gc=$(median <"$DATA/.gc"); gp=$(median <"$DATA/.gp")
row "load 1 GiB coloured git log -p from a pipe (s)" "$gc" "colours removed $gp" "$(ratio "$gc" "$gp")"
rc=$(cat "$GITC" | peak_mib "$BUILD/load_file_tool" -); rp=$(cat "$GITP" | peak_mib "$BUILD/load_file_tool" -)
row "  the same, peak RSS (MiB)" "$rc" "colours removed $rp" "$(ratio "$rc" "$rp")"
if [ -x "$BUILD/qs" ] && command -v less >/dev/null 2>&1; then
  head -c 4000000 "$GITC" >"$DATA/.git4m"
  q=$(python3 "$(dirname "$0")/tools/pgdn_bytes.py" "$DATA/.git4m" 40 "$BUILD/qs" -q | awk '{ print $2 }')
  l=$(python3 "$(dirname "$0")/tools/pgdn_bytes.py" "$DATA/.git4m" 40 less -R | awk '{ print $2 }')
  row "PgDn through coloured git log -p, 22 lines (bytes to the terminal)" "$q" "less -R, 24 lines $l" "$(ratio "$q" "$l")"
fi

# Compressed files: the 1 GiB log packed by gzip and zstd (made once and kept), opened to the
# full line count (the whole process) against the tool's own decompression into wc -l.
packed() {  # packed EXT COMMAND...: the 1 GiB log packed by the command, made once
  f="$LF1G.$1"; shift
  if [ ! -f "$f" ] || [ "$f" -ot "$LF1G" ]; then
    echo "bench: packing $f" >&2
    "$@" <"$LF1G" >"$f.tmp" && mv "$f.tmp" "$f"
  fi
  echo "$f"
}
if command -v gzip >/dev/null 2>&1 && command -v zstd >/dev/null 2>&1; then
  GZ1G=$(packed gz gzip -c)
  ZST1G=$(packed zst zstd -q -c)
  zcat_wc=$(timed sh -c "zcat '$GZ1G' | wc -l")
  ours=$(timed "$BUILD/load_file_tool" "$GZ1G")
  row "open 1 GiB (decompressed) gzip to its full count (s)" "$ours" "zcat | wc -l $zcat_wc" "$(ratio "$ours" "$zcat_wc")"
  zstd_wc=$(timed sh -c "zstd -dc '$ZST1G' | wc -l")
  ours=$(timed "$BUILD/load_file_tool" "$ZST1G")
  row "open 1 GiB (decompressed) zstd to its full count (s)" "$ours" "zstd -dc | wc -l $zstd_wc" "$(ratio "$ours" "$zstd_wc")"
fi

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
  out=$("$BUILD/search_file_tool" "$LF1G" "$EVERY" --mark)
  s=$(echo "$out" | awk '{ for (i = 1; i < NF; ++i) if ($i == "search_s") print $(i + 1) }')
  row "search and mark (Ctrl-S, no pause) 1 GiB LF, a hit on every line (s)" "$s" "grep -c -F $grep_every" "$(ratio "$s" "$grep_every")"
  rss=$(peak_mib "$BUILD/search_file_tool" "$LF1G" "$EVERY" --mark)
  row "  the same, peak RSS (MiB)" "$rss" "file $size_mib" "$(ratio "$rss" "$size_mib")"
  res=$(echo "$out" | awk '{ for (i = 1; i < NF; ++i) if ($i == "rss_mib") print $(i + 1) }')
  row "  the same, resident after it (MiB)" "$res" "file $size_mib" "$(ratio "$res" "$size_mib")"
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

# Resident memory after each step of a session (open, End, a search, a search-and-mark, a page
# redraw), and the peak: the pages a search has read go back behind it. QS_BENCH_8G=1 adds the
# same on an 8 GiB file (made once, 8 GiB more in the data directory).
memory_rows() {  # memory_rows FILE LABEL
  [ -x "$BUILD/memory_steps_tool" ] || return 0
  m=$("$BUILD/memory_steps_tool" "$1" "$ABSENT" "$MARKER")
  fmib=$(( $(stat -c %s "$1") / 1048576 ))
  for step in open end search mark redraw peak; do
    v=$(echo "$m" | awk -v k="${step}_mib" '{ for (i = 1; i < NF; ++i) if ($i == k) print $(i + 1) }')
    case $step in
      peak) what="peak RSS over the session" ;;
      mark) what="RSS after search-and-mark" ;;
      *) what="RSS after $step" ;;
    esac
    row "$what, $2 (MiB)" "$v" "file $fmib" "$(ratio "$v" "$fmib")"
  done
}
memory_rows "$LF1G" "1 GiB LF"
if [ "${QS_BENCH_8G:-0}" = 1 ]; then
  gen 8g-lf.log 8G --marker=$MARKER
  memory_rows "$DATA/8g-lf.log" "8 GiB LF"
fi

# Open, cold open and search, under $PIN, labelled $1.
speed_rows() {
  label=$1
  wc=$(timed $PIN wc -l "$LF1G")
  ours=$(load_s "$LF1G"); row "[$label] open to first page, 1 GiB LF (s)" "$ours" "wc -l $wc" "$(ratio "$ours" "$wc")"
  lim=$(limit_s "$LF1G"); row "[$label]   against the limit" "$ours" "limit $lim" "$(ratio "$ours" "$lim")"
  ours=$(load_s "$LF1G" -j1); row "[$label] one loader thread (s)" "$ours" "wc -l $wc" "$(ratio "$ours" "$wc")"
  row "[$label] threads the loader may use" "$(field cpus $PIN "$BUILD/load_file_tool" "$LF100M")" "processors $($PIN nproc)" "-"
  wc_cold=$(cold_timed "$LF1G" $PIN wc -l "$LF1G")
  ours=$(COLD=1 load_s "$LF1G"); row "[$label] cold open, 1 GiB LF (s)" "$ours" "wc -l cold $wc_cold" "$(ratio "$ours" "$wc_cold")"
  if have_rg; then
    rg_cold=$(cold_timed "$LF1G" $PIN rg -c -F "$ABSENT" "$LF1G")
    row "[$label]   rg -c -F absent word, cold (s)" "$rg_cold" "wc -l cold $wc_cold" "$(ratio "$rg_cold" "$wc_cold")"
  fi
  [ -x "$BUILD/search_file_tool" ] || return 0
  g=$(timed $PIN grep -c -F "$ABSENT" "$LF1G")
  s=$(search_s "$LF1G" "$ABSENT"); row "[$label] S, absent word (s)" "$s" "grep -c -F $g" "$(ratio "$s" "$g")"
  if have_rg; then r=$(timed $PIN rg -c -F "$ABSENT" "$LF1G"); row "[$label]   the same" "$s" "rg -c -F $r" "$(ratio "$s" "$r")"; fi
  # The pager's regular-expression search (/), the filter (&), against rg on the same file.
  if [ -x "$BUILD/regex_file_tool" ] && have_rg; then
    rx() { i=0; while [ $i -lt "$RUNS" ]; do field "$1" $PIN "$BUILD/regex_file_tool" "$LF1G" "$2" ${3-}; i=$((i + 1)); done | median; }
    r=$(timed $PIN rg -c -F "$ABSENT" "$LF1G"); s=$(rx search_s "$ABSENT")
    row "[$label] /, absent literal (s)" "$s" "rg -c -F $r" "$(ratio "$s" "$r")"
    r=$(timed $PIN rg -c 'foo.*zzqq' "$LF1G"); s=$(rx search_s 'foo.*zzqq')
    row "[$label] /foo.*zzqq (s)" "$s" "rg -c $r" "$(ratio "$s" "$r")"
    r=$(timed $PIN rg -c -i 'errorzzqq' "$LF1G"); s=$(rx search_s '(?i)errorzzqq')
    row "[$label] /(?i)errorzzqq (s)" "$s" "rg -c -i $r" "$(ratio "$s" "$r")"
    r=$(timed $PIN rg -c "$MARKER" "$LF1G"); s=$(rx filter_s "$MARKER" --filter)
    row "[$label] &, marker in 1 line of 100 (s)" "$s" "rg -c $r" "$(ratio "$s" "$r")"
  fi
  g=$(timed $PIN grep -c 'foo.*zzqq' "$LF1G")
  s=$(search_s "$LF1G" "foo * zzqq"); row "[$label] S, foo * zzqq (s)" "$s" "grep -c 'foo.*zzqq' $g" "$(ratio "$s" "$g")"
  if have_rg; then r=$(timed $PIN rg -c 'foo.*zzqq' "$LF1G"); row "[$label]   the same" "$s" "rg -c 'foo.*zzqq' $r" "$(ratio "$s" "$r")"; fi
}
echo "bench: all cores, then taskset -c 0,1 ..." >&2
speed_rows "all cores"
if [ "$(nproc)" -ge 2 ] && command -v taskset >/dev/null 2>&1; then
  PIN="taskset -c 0,1"; speed_rows "taskset -c 0,1"
  PIN="taskset -c 0"
  wc=$(timed $PIN wc -l "$LF1G"); ours=$(load_s "$LF1G")
  row "[taskset -c 0] open to first page, 1 GiB LF (s)" "$ours" "wc -l $wc" "$(ratio "$ours" "$wc")"
  lim=$(limit_s "$LF1G"); row "[taskset -c 0]   against the limit" "$ours" "limit $lim" "$(ratio "$ours" "$lim")"
  row "[taskset -c 0] threads the loader may use" "$(field cpus $PIN "$BUILD/load_file_tool" "$LF100M")" "processors 1" "-"
  PIN=""
fi

# Painting the matches of / on a page, and NNN g to the last line of the 1 GiB file.
if [ -x "$BUILD/regex_file_tool" ]; then
  m=$("$BUILD/regex_file_tool" "$LF1G" '[0-9]+ ms|INFO' --paint)
  p=$(echo "$m" | awk '{ for (i = 1; i < NF; ++i) if ($i == "paint_ms") print $(i + 1) }')
  d=$(echo "$m" | awk '{ for (i = 1; i < NF; ++i) if ($i == "page_ms") print $(i + 1) }')
  row "painting the matches on a page, 1 GiB LF (ms)" "$p" "target 1, page alone $d" "$(ratio "$p" 1)"
  m=$("$BUILD/regex_file_tool" "$LF1G" x --goto)
  w=$(echo "$m" | awk '{ for (i = 1; i < NF; ++i) if ($i == "goto_ms") print $(i + 1) }')
  c=$(echo "$m" | awk '{ for (i = 1; i < NF; ++i) if ($i == "goto_cold_ms") print $(i + 1) }')
  row "NNN g to the last line, 1 GiB LF, table built while idle (ms)" "$w" "target 5" "$(ratio "$w" 5)"
  row "  the same, table built on the spot (ms)" "$c" "target 5" "$(ratio "$c" 5)"
fi

# The join of the parallel parts: the address space at the peak of a load against after it.
EMPTY=$DATA/empty-1e8.txt
[ -f "$EMPTY" ] && [ "$(stat -c %s "$EMPTY")" = 100000000 ] || head -c 100000000 /dev/zero | tr '\0' '\n' >"$EMPTY"
vm=$("$BUILD/load_file_tool" "$EMPTY")
peak=$(echo "$vm" | awk '{ for (i = 1; i < NF; ++i) if ($i == "vm_peak_kib") print $(i + 1) }')
size=$(echo "$vm" | awk '{ for (i = 1; i < NF; ++i) if ($i == "vm_size_kib") print $(i + 1) }')
row "VmPeak during the load of 10^8 empty lines (KiB)" "$peak" "VmSize after it $size" "$(ratio "$peak" "$size")"

# Scrolling: bytes of one Down, and 2000 Downs sent at once against less, on a pseudo-terminal.
DOWNS=$DATA/downs.txt
[ -f "$DOWNS" ] || python3 -c 'for i in range(1, 3000): print(("2024-06-11 10:%02d:%02d.%03d INFO  [worker-%02d] request %d handled in %d ms" % (i // 60 % 60, i % 60, i * 7 % 1000, i % 32, i, i * 13 % 997)).ljust(70, "."))' >"$DOWNS"
if [ -x "$BUILD/qs" ]; then
  down=$(python3 "$(dirname "$0")/../tests/terminal/pty_bytes.py" "$BUILD" down 2>/dev/null | awk '/xterm-256color: one Down/ { print $4 }')
  row "one Down, a line of 70 columns (bytes to the terminal)" "$down" "target 120" "$(ratio "$down" 120)"
  q=$(python3 "$(dirname "$0")/tools/downs.py" "$DOWNS" "request 2022 handled" "$BUILD/qs" -q)
  if command -v less >/dev/null 2>&1; then
    l=$(python3 "$(dirname "$0")/tools/downs.py" "$DOWNS" "request 2024 handled" less)
    qt=$(echo "$q" | awk '{ print $2 }'); lt=$(echo "$l" | awk '{ print $2 }')
    qb=$(echo "$q" | awk '{ print $4 }'); lb=$(echo "$l" | awk '{ print $4 }')
    row "2000 Down keys sent at once, until settled (s)" "$qt" "less $lt" "$(ratio "$qt" "$lt")"
    row "  bytes to the terminal for them" "$qb" "less $lb" "$(ratio "$qb" "$lb")"
  fi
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
# Idle in the real program: its wake-ups (voluntary context switches) a second over 10 s, left
# alone on the 100 MiB file once its first page shows.
idle_wakeups() {
  tmux -L "$pane_sock" new-session -d -x 80 -y 25 "exec $BUILD/qs -q '$1'" 2>/dev/null || { echo "n/a"; return; }
  result="n/a"
  pid=$(tmux -L "$pane_sock" display -p '#{pane_pid}' 2>/dev/null)
  if waited "Top Line = 1" && [ -r "/proc/$pid/status" ]; then
    sleep 1
    s0=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$pid/status"); t0=$(now)
    sleep 10
    s1=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$pid/status"); t1=$(now)
    result=$(echo "$s0 $s1 $t0 $t1" | awk '{ printf "%.1f", ($2 - $1) / (($4 - $3) / 1e9) }')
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
  iw=$(idle_wakeups "$LF100M")
  row "[tmux] qs -q, 100 MiB LF, idle for 10 s: wake-ups per second" "$iw" "target 1" "$(ratio "$iw" 1)"
  fp=$(first_page "$LF1G")
  row "[tmux] qs -q, 1 GiB LF, start to first page (s)" "$fp" "wc -l $wc_lf" "$(ratio "$fp" "$wc_lf")"
else
  row "[tmux] qs -q, 1 GiB LF, start to first page (s)" "n/a (no tmux or qs)" "wc -l $wc_lf" "-"
fi

echo
print_table
echo "(targets, 1 GiB LF: open at most 1.0x wc -l on all cores, 1.5x under taskset -c 0,1, one thread 2x;"
echo " cold open 1.5x cold wc -l; S absent word 1.0x rg -c -F, foo * zzqq 1.5x rg; VmPeak 1.15x VmSize;"
echo " one Down under 120 bytes, 2000 Downs no slower than less; peak RSS at most 1.0x the file, goal 0.5x;"
echo " from a pipe: at most 2x cat | wc -l, peak RSS at most 1.3x the bytes read; search and mark on every"
echo " line at most 3x grep -c -F and 0.5x the file resident (marks beside the lines); Q on 50 M lines within 0.050 s;"
echo " RSS after each step of a session at most 0.3x the file; a 1 GiB gzip or zstd opened to its"
echo " full count within 1.1x zcat | wc -l and zstd -dc | wc -l; idle at most 1 wake-up a second)"

# The first page, a pipe and follow, against less on a pseudo-terminal: a table of their own.
sh "$(dirname "$0")/first_page.sh" "$BUILD"
