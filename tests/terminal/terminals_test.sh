#!/bin/sh
# The browser under the TERM values users have inside tmux: the editing, paging and function
# keys do their browse action whatever sequences the terminfo entry lists, and sequences that
# are no key of the program's change nothing.
. "$(dirname "$0")/lib.sh"
need_tool qs

seq -f "line %g" 1 100 >"$WORK/f100.txt"
start_pane 80 25 || exit 1

# The colours of the first text row, as tmux shows them, are (or are not) these.
text_colours_are() { [ "$(colours_before 1 'line 1')" = "$1" ]; }
text_colours_not() { [ "$(colours_before 1 'line 1')" != "$1" ]; }
same_screen() { equals "$(screen)" "$1"; }

# Sends raw bytes, then Down and Up: the screen must come back as it was, with nothing opened.
unknown_leaves_screen() {
  before=$(screen)
  # shellcheck disable=SC2086
  press -H $1
  press Down
  wait_for "Top Line = 2, Bottom Line = 23" || { echo "    Down after the bytes did not scroll"; return 1; }
  press Up
  wait_for "Top Line = 1, Bottom Line = 22" || { echo "    Up after the bytes did not scroll"; return 1; }
  same_screen "$before"
}

# Ends what still runs in the pane, so that the next terminal starts afresh.
end_case() {
  if ! wait_for "rc="; then
    kill -s KILL "$(qs_pid)" 2>/dev/null
    wait_for "<modes"
    run_line "stty sane; clear"
  fi
}

for term in tmux-256color xterm-256color screen linux vt100; do
  run_qs_pid "-q f100.txt" "COMSPEC=/bin/sh TERM=$term"
  if ! wait_for "Top Line = 1, Bottom Line = 22"; then
    check "$term: browses" false
    press C-c
    end_case
    continue
  fi
  press PgDn
  check "$term: PgDn pages" wait_for "Top Line = 22, Bottom Line = 43"
  press PgUp
  check "$term: PgUp pages back" wait_for "Top Line = 1, Bottom Line = 22"
  press End
  check "$term: End shows the last page" wait_for "Top Line = 79, Bottom Line = 100"
  press Home
  check "$term: Home shows the first page" wait_for "Top Line = 1, Bottom Line = 22"
  press IC
  check "$term: Ins opens the main menu" wait_for "HELP  PRINT  BROWSE"
  press Escape
  check "$term: Esc closes it" wait_gone "HELP  PRINT  BROWSE"
  press F1
  check "$term: F1 shows the help box" wait_for "Redraw Screen"
  press Space
  check "$term: a key closes it" wait_gone "Redraw Screen"
  # Seven times F3: the background goes round from blue to black, as on the message row
  # (light grey on black); then F4 makes the foreground dark grey.
  plain=$(colours_before 24 'Top Line')
  press F3 F3 F3 F3 F3 F3 F3
  check "$term: F3 changes the text's background" wait_until text_colours_are "$plain"
  press F4
  check "$term: F4 changes the text's foreground" wait_until text_colours_not "$plain"
  for bytes in "1b 5b 39 39 7e" "1b 5b 31 3b 35 50" "1b 4f 7a"; do
    check "$term: the bytes $bytes change nothing" unknown_leaves_screen "$bytes"
  done
  press C-c
  check "$term: Ctrl-C ends it" wait_for "rc=1;"
  end_case
done

# A terminal whose terminfo entry lists key sequences of no common form: those keys still work.
mkdir -p "$WORK/terminfo"
printf 'qs-odd|a terminal with keys of its own,\n\tkf1=\\EXa, kend=\\EXe, use=xterm-256color,\n' >"$WORK/odd.src"
if tic -x -o "$WORK/terminfo" "$WORK/odd.src" 2>/dev/null; then
  run_qs_pid "-q f100.txt" "COMSPEC=/bin/sh TERMINFO=$WORK/terminfo TERM=qs-odd"
  check "a listed sequence of its own: browses" wait_for "Top Line = 1, Bottom Line = 22"
  press -H 1b 58 65
  check "a listed sequence of its own: End" wait_for "Top Line = 79, Bottom Line = 100"
  press -H 1b 58 61
  check "a listed sequence of its own: F1" wait_for "Redraw Screen"
  press Space
  wait_gone "Redraw Screen"
  press C-c
  check "a listed sequence of its own: Ctrl-C ends it" wait_for "rc=1;"
  end_case
else
  echo "    skipped: tic cannot compile a terminal description here"
fi
finish
