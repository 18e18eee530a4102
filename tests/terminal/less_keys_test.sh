#!/bin/sh
# The keys of less (-k, QS_OPTIONS): / ? n N with the matches painted, & and & alone, =, NNN g,
# and -o with the output of git diff of one line (written out) and of 200 lines (browsed).
. "$(dirname "$0")/lib.sh"
need_tool qs

start_pane 80 25 || exit 1
# A file of 300 lines "line N", every 50th with "needle", line 120 long enough to be cut in the
# middle of "needle".
awk 'BEGIN {
  for (i = 1; i <= 300; i++) {
    if (i == 120) { s = "line 120 "; while (length(s) < 76) s = s "x"; print s "needle tail"; continue }
    if (i % 50 == 0) print "line " i " needle"; else print "line " i
  }
}' >"$WORK/lines.txt"
top_is() { equals "$(top_line)" "$1"; }
wait_top() { wait_until top_is_quiet "$1" || top_is "$1"; }
top_is_quiet() { [ "$(top_line)" = "$1" ]; }

run_qs "-k -q lines.txt"
check "-k: browses" wait_for "Top Line = 1, Bottom Line = 22"
press / && sleep 0 && tm send-keys -t qs -l "needle" && press Enter
check "/needle: the first hit on the top row" wait_top 50
check "/needle: the hit line" wait_until row_is 1 "line 50 needle"
press n
check "n: the next hit on the top row" wait_top 100
press n
check "n: a hit already on the page keeps the page (file line 120)" wait_until row_is 24 "Top Line = 100, Bottom Line = 121"
painted() { c=$(colours_before "$1" "$2"); [ -n "$c" ] && [ "$c" != "$(colours_before "$1" "$3")" ]; }
check "n: the match across the cut painted before the cut" painted 21 nee line
check "n: and after it" painted 22 dle tail
press n
check "n: the next (display line 151: line 120 takes two)" wait_top 151
press N
check "N: back to the cut line" wait_top 120
press ? && tm send-keys -t qs -l "needle" && press Enter
check "?needle: back" wait_top 100
press n
check "n after ?: backward again" wait_top 50
press / && tm send-keys -t qs -l "zzqq" && press Enter
check "/absent: Pattern not found" wait_for "Pattern not found"
press j
check "the next key takes the message away" wait_for "Top Line = 51"
tm send-keys -t qs -l "200g"
check "200g: file line 200 on top (the cut line counts once)" wait_until row_is 1 "line 200 needle"
press =
check "=: the file lines" wait_for "lines.txt lines 200-221/300 73%"
tm send-keys -t qs -l "9999g"
check "NNN g past the end: the last page" wait_until row_is 22 "line 300 needle"
press g
check "g: the top" wait_top 1
press "&" && tm send-keys -t qs -l "needle" && press Enter
check "&needle: only the lines that match" wait_until row_is 1 "line 50 needle"
check "&needle: the cut line whole" wait_until row_is 4 "dle tail"
check "&needle: the status line says so" screen_has "lines.txt (filtered) == Lines : 8"
press =
check "= in the filter: file line numbers" wait_for "lines 50-300/300 100% (filtered)"
press "&" && press Enter
check "& alone: every line again" wait_until row_is 1 "line 50 needle"
check "& alone: the status line" screen_has "lines.txt == Lines : 301 "
press "&" && tm send-keys -t qs -l "zzqq" && press Enter
check "& that matches nothing: an empty view and a message" wait_for "Nothing matches the filter"
press "&" && press Enter
press q
check_ended "q" 0
end_case

# QS_OPTIONS gives the keys of less; a bad value names the variable.
run_qs "lines.txt" "QS_OPTIONS=-kq COMSPEC=/bin/sh"
check "QS_OPTIONS=-kq: no title" wait_for "Top Line = 1, Bottom Line = 22"
tm send-keys -t qs -l "d"
check "QS_OPTIONS=-kq: d is half a page" wait_top 12
press q
end_case
run_qs "lines.txt" "QS_OPTIONS=junk COMSPEC=/bin/sh"
check "QS_OPTIONS=junk: the error names it" wait_for "QS_OPTIONS holds no options qs knows: junk"
check "QS_OPTIONS=junk: status 1" wait_for "rc=1;"
end_case

# -o with git diff: one changed line is written out and the program ends; 200 are browsed.
if command -v git >/dev/null 2>&1; then
  repo="$WORK/repo"
  mkdir -p "$repo" && cd "$repo" && git init -q . && git config user.email t@t && git config user.name t
  seq 1 300 >f.txt && git add f.txt && git commit -qm one
  sed -i 's/^7$/seven/' f.txt
  cd - >/dev/null
  run_line "clear; cd '$repo'; GIT_PAGER='$QS -o' COMSPEC=/bin/sh git diff; echo \"rc=\$?;\"; $MODES_LINE"
  check "-o, one line of diff: written out" wait_for "+seven"
  check "-o, one line of diff: ended" wait_for "rc=0;"
  check "-o, one line of diff: no alternate screen" pane_is alternate_on 0
  end_case
  (cd "$repo" && sed -i 's/^\(1[0-9][0-9]\)$/x\1/' f.txt)
  run_line "clear; cd '$repo'; GIT_PAGER='$QS -o' COMSPEC=/bin/sh git diff; echo \"rc=\$?;\"; $MODES_LINE"
  check "-o, 200 lines of diff: browsed" wait_for "Top Line = 1, Bottom Line = 22"
  press q
  check_ended "-o, 200 lines" 0
  end_case
fi

finish
