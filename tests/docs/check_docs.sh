#!/bin/sh
# Checks of the user's documents, run by ctest:
#   check_docs.sh manual SOURCE_DIR        the manual page renders with no groff warning
#   check_docs.sh options SOURCE_DIR QS    every option letter of the usage text is in the
#                                          README's options table and the manual page (SYNOPSIS
#                                          and OPTIONS)
set -u
what=$1 src=$2
page=$src/data/qs.1
readme=$src/README.md
fail=0

case $what in
manual)
  command -v groff >/dev/null 2>&1 || { echo "groff is missing (tools/install-deps.sh installs it)"; exit 1; }
  warnings=$(groff -man -ww -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "groff warns about $page:"
    echo "$warnings"
    exit 1
  fi
  echo "qs.1: no groff warning"
  ;;
options)
  qs=$3
  # "?" is never an option letter: the program names it and writes the usage text.
  usage=$("$qs" '-?' </dev/null 2>&1)
  colours=$(printf '%s\n' "$usage" | sed -n 's/^ *\([a-z]\) (.*/\1/p')
  opts=$(printf '%s\n' "$usage" | sed -n 's/^ *opt = \([a-z,]*\).*/\1/p' | tr ',' ' ')
  letters=$(echo $colours $opts)
  [ -n "$colours" ] && [ -n "$opts" ] || { echo "no option letters found in the usage text:"; echo "$usage"; exit 1; }
  synopsis=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH [^S]/p' "$page" | grep -o '\\-[a-z]*' | tr -d '\\-')
  for l in $letters; do
    grep -qF -- "| \`-$l\` |" "$readme" || { echo "README.md: no row for -$l in the options table"; fail=1; }
    printf '%s\n' "$synopsis" | grep -q "$l" || { echo "qs.1: -$l missing from SYNOPSIS"; fail=1; }
    grep -qx -- "\.B \\\\-$l" "$page" || { echo "qs.1: no OPTIONS entry (.B \\-$l)"; fail=1; }
  done
  [ "$fail" -eq 0 ] && echo "options documented: $letters"
  ;;
*) echo "usage: check_docs.sh manual|options SOURCE_DIR [QS]"; exit 2 ;;
esac
exit "$fail"
