#!/bin/sh
# Runs the terminal tests (the real program in tmux). Filled in by the terminal test suite.
BUILD=${1:-build}
set -e
for t in "$(dirname "$0")"/*_test.sh; do
  [ -e "$t" ] || continue
  sh "$t" "$BUILD"
done
