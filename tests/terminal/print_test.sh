#!/bin/sh
# Printing in a real terminal: P hands the chosen block to a stand-in lp through the command
# interpreter (the temporary file in a QST directory whose name holds blanks and shell syntax),
# the screen comes back afterwards, and F writes the block to a file.
# Usage: print_test.sh [build-dir]
set -eu
BUILD=$(cd "${1:-build}" && pwd)
QS="$BUILD/qs"
[ -x "$QS" ] || { echo "print_test: no $QS"; exit 1; }

WORK=$(mktemp -d /tmp/qs-print.XXXXXX)
SESSION="qs-print-$$"
cleanup() {
  tmux kill-session -t "$SESSION" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

fail() {
  echo "print_test: FAIL: $*"
  [ -n "${QS_TERM_RESULTS:-}" ] && echo "print_test 0 1" >>"$QS_TERM_RESULTS"
  echo "--- screen ---"
  tmux capture-pane -p -t "$SESSION" 2>/dev/null || true
  exit 1
}

# Waits until the screen shows the text (up to 5 s).
wait_for() {
  i=0
  while ! tmux capture-pane -p -t "$SESSION" | grep -F -q -- "$1"; do
    i=$((i + 1))
    [ "$i" -le 100 ] || fail "the screen never showed: $1"
    sleep 0.05
  done
}

# Waits until the file exists (up to 5 s).
wait_file() {
  i=0
  while [ ! -e "$1" ]; do
    i=$((i + 1))
    [ "$i" -le 100 ] || fail "no file $1"
    sleep 0.05
  done
}

i=1
while [ "$i" -le 40 ]; do
  echo "line $i"
  i=$((i + 1))
done > "$WORK/text.txt"

# The stand-in printer: keeps its arguments and a copy of the file it is given.
mkdir "$WORK/bin"
cat > "$WORK/bin/lp" <<'LP'
#!/bin/sh
printf '%s\n' "$#" "$@" > "$LP_CAPTURE.args"
cat "$2" > "$LP_CAPTURE.tmp"
mv "$LP_CAPTURE.tmp" "$LP_CAPTURE"
LP
chmod 755 "$WORK/bin/lp"

QST="$WORK/q dir;touch pwned \$(touch pwned2)"
mkdir "$QST"

tmux new-session -d -s "$SESSION" -x 80 -y 25 -c "$WORK" \
  env PATH="$WORK/bin:$BUILD:$PATH" QST="$QST" COMSPEC=/bin/sh LP_CAPTURE="$WORK/printed" \
  "$QS" -q "$WORK/text.txt" \; set-option -t "$SESSION" status off
wait_for "line 22"
wait_for "Top Line = 1, Bottom Line = 22"

# P: three lines to the printer.
tmux send-keys -t "$SESSION" P
wait_for "PRINT Mode - Collecting Lines"
tmux send-keys -t "$SESSION" Down Down Enter
wait_file "$WORK/printed"
printf 'line 1\nline 2\nline 3\n\f' > "$WORK/expected"
cmp -s "$WORK/printed" "$WORK/expected" || fail "the printer got: $(od -c "$WORK/printed")"
printf '2\n--\n%s\n' "$QST/qst000.t" > "$WORK/expected.args"
cmp -s "$WORK/printed.args" "$WORK/expected.args" || fail "lp got: $(cat "$WORK/printed.args")"
[ ! -e "$WORK/pwned" ] && [ ! -e "$WORK/pwned2" ] || fail "the QST name ran as a command"
wait_for "Top Line = 1, Bottom Line = 22"  # the browse screen is back
i=0
while [ -e "$QST/qst000.t" ]; do
  i=$((i + 1))
  [ "$i" -le 100 ] || fail "the temporary file was left behind"
  sleep 0.05
done

# F: two lines to a new file.
tmux send-keys -t "$SESSION" F
wait_for "Input File Name"
tmux send-keys -t "$SESSION" -l "$WORK/out.txt"
tmux send-keys -t "$SESSION" Enter
wait_for "PRINT Mode - Collecting Lines"
tmux send-keys -t "$SESSION" Down Enter
wait_for "Top Line = 1, Bottom Line = 22"
printf 'line 1\nline 2\n' > "$WORK/expected"
cmp -s "$WORK/out.txt" "$WORK/expected" || fail "the file got: $(od -c "$WORK/out.txt")"

# Leave through the quit menu without saving.
tmux send-keys -t "$SESSION" Escape
sleep 0.2
tmux send-keys -t "$SESSION" Q
i=0
while tmux has-session -t "$SESSION" 2>/dev/null; do
  i=$((i + 1))
  [ "$i" -le 100 ] || fail "the program did not end"
  sleep 0.05
done
echo "print_test: ok"
[ -n "${QS_TERM_RESULTS:-}" ] && echo "print_test 1 0" >>"$QS_TERM_RESULTS"
