#!/bin/sh
# Runs every fuzz target for a set time, all at once, each on its seed corpus (fuzz/corpus/<t>)
# and a work corpus in the build directory, and reports executions, coverage and findings.
#   sh fuzz/run.sh BUILD SECONDS
# Crashing inputs are written to BUILD/fuzz-artifacts/; the logs to BUILD/fuzz-logs/.
set -u
build=${1:?build directory}
seconds=${2:-60}
src=$(cd "$(dirname "$0")" && pwd)
targets="loader_fuzz loader_parallel_fuzz pattern_fuzz path_fuzz cmdline_fuzz key_decoder_fuzz decompress_fuzz regex_fuzz"
logs="$build/fuzz-logs"
artifacts="$build/fuzz-artifacts"
mkdir -p "$logs" "$artifacts"

pids=""
for t in $targets; do
  [ -x "$build/$t" ] || { echo "fuzz: $build/$t is missing" >&2; exit 1; }
  seed="$src/corpus/${t%_fuzz}"
  work="$build/fuzz-corpus/${t%_fuzz}"
  mkdir -p "$work"
  "$build/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$artifacts/${t%_fuzz}-" "$work" "$seed" >"$logs/$t.log" 2>&1 &
  pids="$pids $!"
done

status=0
passed=0
failed=0
set -- $pids
for t in $targets; do
  pid=$1; shift
  if wait "$pid"; then rc=0; else rc=$?; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$t.log")
  cov=$(grep -E '^#[0-9]+' "$logs/$t.log" | tail -1 | sed -n 's/.*cov: \([0-9]*\) ft: \([0-9]*\).*/\1 edges, \2 features/p')
  if [ "$rc" -eq 0 ]; then
    printf 'fuzz %-18s ok    %10s runs  %s\n' "$t" "${runs:-?}" "${cov:-?}"
    passed=$((passed + 1))
  else
    status=1
    failed=$((failed + 1))
    printf 'fuzz %-18s FAIL  (status %s) see %s\n' "$t" "$rc" "$logs/$t.log"
    grep -E 'ERROR|INVARIANT|ended the program|Test unit written' "$logs/$t.log" | head -5
  fi
done
echo "fuzz: $passed passed, $failed failed"
exit $status
