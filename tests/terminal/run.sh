#!/bin/sh
# Runs the terminal tests: the terminal platform's tools in a private tmux server.
# Usage: tests/terminal/run.sh [build-dir]. Prints "terminal: N passed, N failed" last and
# exits non-zero when any check failed or a test could not run.
BUILD=${1:-build}
DIR=$(dirname "$0")
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is missing (tools/install-deps.sh installs it)"
  echo "terminal: 0 passed, 1 failed"
  exit 1
fi
QS_TERM_RESULTS=$(mktemp "${TMPDIR:-/tmp}/qs-term-results.XXXXXX")
export QS_TERM_RESULTS
trap 'rm -f "$QS_TERM_RESULTS"' EXIT
passed=0
failed=0
for t in "$DIR"/*_test.sh; do
  [ -e "$t" ] || continue
  name=$(basename "$t" .sh)
  echo "$name"
  before=$(wc -l <"$QS_TERM_RESULTS")
  sh "$t" "$BUILD"
  if [ "$(wc -l <"$QS_TERM_RESULTS")" -eq "$before" ]; then
    echo "$name: ended before it finished"
    failed=$((failed + 1))
  fi
done
while read -r _ p f; do
  passed=$((passed + p))
  failed=$((failed + f))
done <"$QS_TERM_RESULTS"
echo "terminal: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
