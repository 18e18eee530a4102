#!/bin/sh
# Colours of piped text on a real terminal: git's diff and log, grep, ls, diff and a man page's
# bold, drawn in 16 colours (TERM=screen) and in 256 (TERM=tmux-256color), read back with
# capture-pane -e; a file's colours with -r; no escape byte of the text reaching the screen.
. "$(dirname "$0")/lib.sh"
need_tool qs

start_pane 80 25 || exit 1
# The colours in force where text begins on row r contain every parameter given.
has_colours() {
  got=" $(colours_before "$1" "$2") "
  shift 2
  for p in "$@"; do
    case "$got" in *" $p "*) ;; *) echo "    got '$got', want $*"; return 1 ;; esac
  done
}
# The row (0-based) where text first shows.
row_of() { screen | grep -nF -- "$1" | head -1 | cut -d: -f1 | awk '{ print $1 - 1 }'; }
quits() {
  press Escape
  check "$1: the quit menu" wait_for "QUIT MENU"
  press q
  check "$1: status 0" wait_for "rc=0;"
  end_case
}

repo="$WORK/repo"
git init -q "$repo" && git -C "$repo" config user.name "A U Thor" &&
  git -C "$repo" config user.email "a@example.org" && git -C "$repo" config color.ui always &&
  printf 'one\ntwo\nthree\n' >"$repo/f.txt" && git -C "$repo" add f.txt &&
  git -C "$repo" commit -q -m "first commit" &&
  printf 'one\nTWO\nthree\nfour\n' >"$repo/f.txt" && git -C "$repo" commit -q -a -m "second commit"
mkdir "$WORK/adir"
printf 'a foo line\nno match\n' >"$WORK/g.txt"
printf 'old\nsame\n' >"$WORK/d1"
printf 'new\nsame\n' >"$WORK/d2"
printf '\033[38;5;208morange\033[m \033[38;2;255;0;0mrgb\033[m \033[1;32mbg\033[m\n' >"$WORK/fine.txt"
mkdir -p "$WORK/man/man1"
cat >"$WORK/man/man1/qsdemo.1" <<'EOS'
.TH QSDEMO 1
.SH NAME
qsdemo \- a page to read
.SH SYNOPSIS
.B qsdemo
.I file
EOS

for term in screen tmux-256color; do
  # Bright colours: the bright foreground of 16 colours, bold on the 8 of screen.
  case $term in
    screen) bright_red="1 31" bright_blue="1 34" bright_green="1 32" bright_white=1 ;;
    *) bright_red=91 bright_blue=94 bright_green=92 bright_white=97 ;;
  esac
  e="TERM=$term COMSPEC=/bin/sh"

  run_line "clear; cd '$repo'; GIT_PAGER='$QS -q' $e git log -p; echo \"rc=\$?;\"; $MODES_LINE"
  check "$term git log -p: browses" wait_for "Top Line = 1, Bottom Line = 22"
  r=$(row_of "+TWO")
  check "$term git log -p: an added line in green" has_colours "$r" "+TWO" 32
  r=$(row_of "-two")
  check "$term git log -p: a removed line in red" has_colours "$r" "-two" 31
  r=$(row_of "commit ")
  check "$term git log -p: the commit line in yellow" has_colours "$r" "commit" 33
  check "$term git log -p: no escape reaches the screen" screen_lacks "[m"
  quits "$term git log -p"

  run_line "clear; cd '$repo'; GIT_PAGER='$QS -q' $e git log --stat; echo \"rc=\$?;\"; $MODES_LINE"
  check "$term git log --stat: browses" wait_for "f.txt | 3"
  r=$(row_of "f.txt | 3")
  check "$term git log --stat: the count's plus signs in green" has_colours "$r" "++" 32
  quits "$term git log --stat"

  run_qs "-q" "grep --color=always -n foo g.txt | $e"
  check "$term grep: browses" wait_for "Top Line = 1, Bottom Line = 22"
  check "$term grep: the line, no columns for colours" wait_until row_is 1 "1:a foo line"
  check "$term grep: the hit in bright red" has_colours 1 "foo" $bright_red
  quits "$term grep"

  run_qs "-q" "ls --color=always | $e"
  check "$term ls: browses" wait_for "Top Line = 1, Bottom Line = 22"
  r=$(row_of "adir")
  check "$term ls: a directory in bright blue" has_colours "$r" "adir" $bright_blue
  quits "$term ls"

  run_qs "-q" "diff --color=always d1 d2 | $e"
  check "$term diff: browses" wait_for "Top Line = 1, Bottom Line = 22"
  r=$(row_of "< old")
  check "$term diff: the old line in red" has_colours "$r" "< old" 31
  r=$(row_of "> new")
  check "$term diff: the new line in green" has_colours "$r" "> new" 32
  quits "$term diff"

  run_line "clear; cd '$WORK'; MANPATH='$WORK/man' MANPAGER='$QS -q' $e man qsdemo; echo \"rc=\$?;\"; $MODES_LINE"
  check "$term man: browses" wait_for "qsdemo - a page to read"
  r=$(row_of "qsdemo file")
  check "$term man: the bold word bright" has_colours "$r" "qsdemo" $bright_white
  check "$term man: the heading bright" has_colours "$(row_of "SYNOPSIS")" "SYNOPSIS" $bright_white
  quits "$term man"

  # Finer colours: as such on 256 colours, the nearest of 16 on screen.
  run_qs "-q -r fine.txt" "$e"
  check "$term -r: browses" wait_for "orange rgb bg"
  if [ "$term" = screen ]; then
    check "$term -r: 208 as its nearest of 16" has_colours 1 "orange" 33
    check "$term -r: a direct colour as its nearest of 16" has_colours 1 "rgb" 31
  else
    check "$term -r: 208 as such" has_colours 1 "orange" 38 5 208
    check "$term -r: a direct colour as its nearest of 256" has_colours 1 "rgb" 38 5 196
  fi
  check "$term -r: bold green bright" has_colours 1 "bg" $bright_green
  quits "$term -r"
done

# Without -r a file's escape bytes keep the loader's rules: no colour, no escape byte shown.
run_qs "-q fine.txt"
check "no -r: browses" wait_for "Top Line = 1, Bottom Line = 22"
check "no -r: the bytes after each escape shown" wait_for "[38;5;208morange"
quits "no -r"

finish
