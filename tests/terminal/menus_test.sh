#!/bin/sh
# The commands that leave the program's screen, in a real terminal: D runs a stand-in shell and
# comes back to the same page; E runs a stand-in editor through qse and the browser starts again
# on the file; the main menu's QUIT saves qs.out; -i hands over to a stand-in zu, whose exit
# status becomes the program's.
# Usage: menus_test.sh [build-dir]
set -eu
BUILD=$(cd "${1:-build}" && pwd)
QS="$BUILD/qs"
QSE="$BUILD/qse"
[ -x "$QS" ] && [ -x "$QSE" ] || { echo "menus_test: no $QS or $QSE"; exit 1; }
if ! "$QS" 2>/dev/null | grep -q "Usage: qs"; then
  echo "menus_test: skipped: $QS is not the whole program yet"
  exit 0
fi

WORK=$(mktemp -d /tmp/qs-menus.XXXXXX)
SESSION="qs-menus-$$"
cleanup() {
  tmux kill-session -t "$SESSION" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

fail() {
  echo "menus_test: FAIL: $*"
  [ -n "${QS_TERM_RESULTS:-}" ] && echo "menus_test 0 1" >>"$QS_TERM_RESULTS"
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

wait_file() {
  i=0
  while [ ! -e "$1" ]; do
    i=$((i + 1))
    [ "$i" -le 100 ] || fail "no file $1"
    sleep 0.05
  done
}

wait_end() {
  i=0
  while tmux has-session -t "$SESSION" 2>/dev/null && [ ! -e "$WORK/status" ]; do
    i=$((i + 1))
    [ "$i" -le 100 ] || fail "the program did not end"
    sleep 0.05
  done
}

# Starts qs in a fresh session with the arguments given; the exit status lands in $WORK/status.
start() {
  tmux kill-session -t "$SESSION" 2>/dev/null || true
  rm -f "$WORK/status"
  printf '#!/bin/sh\ncd "$1"; shift\n"$@"\necho "$?" > %s/status\nsleep 30\n' "'$WORK'" > "$WORK/run"
  tmux new-session -d -s "$SESSION" -x 80 -y 25 -c "$WORK" \
    env PATH="$WORK/bin:$BUILD:$PATH" COMSPEC="$WORK/bin/standin-sh" EDITOR="$WORK/bin/standin-ed -R" \
    RECORD="$WORK/record" sh "$WORK/run" "$@" \; set-option -t "$SESSION" status off
}

mkdir "$WORK/bin" "$WORK/my docs"
i=1
while [ "$i" -le 100 ]; do
  echo "line $i"
  i=$((i + 1))
done > "$WORK/my docs/it's a file.txt"
FILE="$WORK/my docs/it's a file.txt"

# The stand-in shell: says where it is and waits for a line.
cat > "$WORK/bin/standin-sh" <<'SH'
#!/bin/sh
echo "standin shell in $(pwd)"
read line
echo "$line" > "$RECORD.shell"
SH
# The stand-in editor: keeps its directory and arguments.
cat > "$WORK/bin/standin-ed" <<'ED'
#!/bin/sh
{ pwd; for a; do printf '[%s]\n' "$a"; done; } > "$RECORD.editor"
ED
# The stand-in zu: keeps its arguments and ends with status 3.
cat > "$WORK/bin/zu" <<'ZU'
#!/bin/sh
printf '[%s]\n' "$@" > "$RECORD.zu"
exit 3
ZU
chmod 755 "$WORK/bin/standin-sh" "$WORK/bin/standin-ed" "$WORK/bin/zu"

# D: the shell on the program's screen, then a key, then the same page.
start "$WORK" "$QS" -q "$FILE"
wait_for "Top Line = 1, Bottom Line = 22"
tmux send-keys -t "$SESSION" PgDn
wait_for "Top Line = 22, Bottom Line = 43"
tmux send-keys -t "$SESSION" D
wait_for "Going to DOS"
wait_for "standin shell in $WORK"
tmux send-keys -t "$SESSION" -l "typed in the shell"
tmux send-keys -t "$SESSION" Enter
wait_for "Press any key to return to Quillscroll"
[ "$(cat "$WORK/record.shell")" = "typed in the shell" ] || fail "the shell did not get the line"
tmux send-keys -t "$SESSION" x
wait_for "Top Line = 22, Bottom Line = 43"
wait_for "line 22"

# The main menu's DOS entry does the same and closes the menu.
tmux send-keys -t "$SESSION" Insert
wait_for "HELP  PRINT  BROWSE"
tmux send-keys -t "$SESSION" d
wait_for "Going to DOS"
tmux send-keys -t "$SESSION" Enter
wait_for "Press any key to return to Quillscroll"
tmux send-keys -t "$SESSION" x
wait_for "Top Line = 22, Bottom Line = 43"

# E: the editor runs on the file in its directory, then the browser starts again on it.
tmux send-keys -t "$SESSION" E
wait_file "$WORK/record.editor"
printf '%s\n[-R]\n[%s]\n' "$WORK/my docs" "it's a file.txt" > "$WORK/expected"
cmp -s "$WORK/record.editor" "$WORK/expected" || fail "the editor got: $(cat "$WORK/record.editor")"
wait_for "Top Line = 1, Bottom Line = 22"
wait_for "line 1"
[ ! -e "$WORK/my docs/it'00000.bat" ] || fail "the edit script was left behind"
[ ! -e "$WORK/status" ] || fail "the program ended instead of starting again"

# The main menu: QUIT, then S saves the buffer to qs.out in the current directory.
tmux send-keys -t "$SESSION" Insert
wait_for "HELP  PRINT  BROWSE"
tmux send-keys -t "$SESSION" q
wait_for "[ QUIT MENU ]"
tmux send-keys -t "$SESSION" s
wait_end
[ "$(cat "$WORK/status")" = 0 ] || fail "status $(cat "$WORK/status") after QUIT"
cmp -s "$WORK/qs.out" "$FILE" || fail "qs.out differs from the file"
wait_for "Quillscroll is finished"

# -i: zu takes over after QUIT, with -cq, and its status is the program's.
start "$WORK" "$QS" -qi "$FILE"
wait_for "Top Line = 1, Bottom Line = 22"
tmux send-keys -t "$SESSION" Escape
wait_for "[ QUIT MENU ]"
tmux send-keys -t "$SESSION" Q
wait_end
[ "$(cat "$WORK/status")" = 3 ] || fail "status $(cat "$WORK/status") after zu"
[ "$(cat "$WORK/record.zu")" = "[-cq]" ] || fail "zu got: $(cat "$WORK/record.zu")"

echo "menus_test: ok"
[ -n "${QS_TERM_RESULTS:-}" ] && echo "menus_test 1 0" >>"$QS_TERM_RESULTS"
