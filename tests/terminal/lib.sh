# Helpers of the terminal tests: a private tmux server with one 80 x 25 pane running a plain
# shell, keys sent to it, waits for text on its screen, and pass/fail counts.
# A test script sources this file with the build directory as $1.

BUILD=$(cd "${1:-build}" 2>/dev/null && pwd) || { echo "no build directory: ${1:-build}" >&2; exit 1; }
TEST_NAME=$(basename "$0" .sh)
SOCKET_BASE="qs-term-$$-$TEST_NAME"
SERVERS=0
SOCKET="$SOCKET_BASE-0"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/qs-term.XXXXXX")
# The private servers' sockets live in the work directory, so nothing is left behind.
TMUX_TMPDIR=$WORK
export TMUX_TMPDIR
unset TMUX
PASS=0
FAIL=0

tm() { tmux -L "$SOCKET" "$@"; }

cleanup() {
  tm kill-server 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP PIPE

# Starts a server (a new one each time) with one pane of cols x rows running /bin/sh with a
# clean environment.
start_pane() {
  [ "$SERVERS" -gt 0 ] && tm kill-server 2>/dev/null
  SERVERS=$((SERVERS + 1))
  SOCKET="$SOCKET_BASE-$SERVERS"
  tm -f /dev/null new-session -d -s qs -x "${1:-80}" -y "${2:-25}" \
    "env -i PATH=/usr/bin:/bin HOME=$WORK LANG=C.UTF-8 TERM=tmux-256color PS1='$ ' /bin/sh" || return 1
  tm set -g status off
  tm set -g remain-on-exit off
  wait_for '$' || { echo "the shell did not start" >&2; return 1; }
}

# Types a command line in the pane and presses Enter.
run_line() { tm send-keys -t qs -l "$1" && tm send-keys -t qs Enter; }
# Sends tmux key names (F1, Up, M-p, C-c ...).
press() { tm send-keys -t qs "$@"; }
screen() { tm capture-pane -p -t qs; }
# One row of the pane (0-based) as text, or with its colours as escape sequences.
row() { tm capture-pane -p -t qs -S "$1" -E "$1"; }
row_colours() { tm capture-pane -p -e -t qs -S "$1" -E "$1"; }
# A tmux format of the pane: alternate_on, cursor_flag, cursor_x, cursor_y ...
pane() { tm display -p -t qs "#{$1}"; }
pane_is() { [ "$(pane "$1")" = "$2" ]; }
resize() { tm resize-window -t qs -x "$1" -y "$2"; }

# Waits until fn succeeds, checking every 50 ms, for at most seconds (default 5).
wait_until() {
  limit=$(( ${WAIT_SECONDS:-5} * 20 ))
  n=0
  while [ "$n" -lt "$limit" ]; do
    "$@" && return 0
    sleep 0.05
    n=$((n + 1))
  done
  return 1
}
screen_has() { screen | grep -qF -- "$1"; }
# The screen's text as one line, rows joined by blanks (for text a narrow pane wraps).
screen_joined_has() { screen | sed 's/ *$//' | tr '\n' ' ' | grep -qF -- "$1"; }
screen_lacks() { ! screen_has "$1"; }
wait_for() { wait_until screen_has "$1"; }
wait_gone() { wait_until screen_lacks "$1"; }
file_has() { [ -f "$1" ] && grep -qxF -- "$2" "$1"; }
wait_file_line() { wait_until file_has "$1" "$2"; }
wait_file() { wait_until test -s "$1"; }
# File a holds the bytes of file b; if not, both are shown.
same_file() {
  cmp -s "$1" "$2" && return 0
  echo "    got:"; od -c "$1" 2>&1 | sed 's/^/    /'
  echo "    want:"; od -c "$2" 2>&1 | sed 's/^/    /'
  return 1
}
# Waits until file a holds the bytes of file b (a program may still be writing it).
wait_same_file() { wait_until cmp -s "$1" "$2" || same_file "$1" "$2"; }

# The SGR parameters in force where text begins on row r, sorted ("41 93" for yellow on red).
colours_before() {
  row_colours "$1" | awk -v text="$2" '{
    i = index($0, text); if (i == 0) exit
    s = substr($0, 1, i - 1)
    # the escape sequences written just before the text
    if (match(s, /(\033\[[0-9;]*m)+$/) == 0) exit
    seq = substr(s, RSTART, RLENGTH)
    gsub(/\033\[/, "", seq); gsub(/m/, ";", seq)
    n = split(seq, p, ";")
    for (k = 1; k <= n; k++) if (p[k] != "") print p[k]
  }' | sort -n | tr '\n' ' ' | sed 's/ $//'
}

# The tty modes in the pane's shell now, as "icanon echo" or "-icanon -echo".
MODES_LINE='stty -a | tr " ;" "\n\n" | grep -x -e icanon -e -icanon -e echo -e -echo | tr "\n" " "; echo "<modes"'

# Records one check: a description, then the command that must succeed.
check() {
  desc=$1
  shift
  if "$@"; then
    PASS=$((PASS + 1))
    echo "  ok   $desc"
  else
    FAIL=$((FAIL + 1))
    echo "  FAIL $desc"
    echo "  ---- screen:"
    screen 2>/dev/null | sed 's/^/  | /'
  fi
}
equals() { [ "$1" = "$2" ] || { echo "    got '$1', want '$2'"; return 1; }; }

# Ends the test: prints and records its counts for run.sh.
finish() {
  echo "$TEST_NAME: $PASS passed, $FAIL failed"
  [ -n "$QS_TERM_RESULTS" ] && echo "$TEST_NAME $PASS $FAIL" >>"$QS_TERM_RESULTS"
  [ "$FAIL" -eq 0 ]
}

# The tools must be built.
need_tool() {
  [ -x "$BUILD/$1" ] || { echo "missing tool: $BUILD/$1 (build the tests first)" >&2; FAIL=$((FAIL + 1)); finish; exit 1; }
}

# What the pane's programs write to the terminal from now on is copied to a file as well.
record_start() { : >"$1" && tm pipe-pane -t qs "cat >>'$1'"; }
record_stop() { tm pipe-pane -t qs; }
# Enters the alternate screen (smcup of tmux-256color): in a recording, the program's
# screen was shown.
ALT_SCREEN_ON='[?1049h'

# The browser in the pane's shell, in the work directory, the arguments $1 given as shell text,
# the environment settings $2 before it (by default COMSPEC=/bin/sh); then its status ("rc=N;")
# and the tty modes. run_qs_pid also leaves the program's process id in $WORK/pid.
QS="$BUILD/qs"
QS_ENV_DEFAULT=COMSPEC=/bin/sh
run_qs() { run_line "clear; cd '$WORK'; ${2:-$QS_ENV_DEFAULT} $QS $1; echo \"rc=\$?;\"; $MODES_LINE"; }
run_qs_pid() {
  rm -f "$WORK/pid"
  run_line "clear; cd '$WORK'; ${2:-$QS_ENV_DEFAULT} /bin/sh -c 'echo \$\$ >pid; exec \"\$0\" \"\$@\"' $QS $1; echo \"rc=\$?;\"; $MODES_LINE"
}
qs_pid() { cat "$WORK/pid"; }
# Whatever still runs in the pane after a case is ended: Ctrl-C, else a kill (of the program
# run_qs_pid started); then the shell's report of the tty modes.
end_case() {
  if ! screen_has "rc="; then
    press C-c
    WAIT_SECONDS=2 wait_for "rc=" || { [ -s "$WORK/pid" ] && kill -s KILL "$(qs_pid)" 2>/dev/null; }
  fi
  wait_for "<modes"
}

# After the program ended: its status, and the terminal as it was found.
check_ended() {
  how=$1
  check "$how: status $2" wait_for "rc=$2;"
  check "$how: cooked mode" wait_for "icanon echo <modes"
  check "$how: normal screen" pane_is alternate_on 0
  check "$how: cursor shown" pane_is cursor_flag 1
}

# The status row the browser shows for a full file name (control bytes already as "?") and a
# line count, with trailing blanks removed as capture-pane removes them.
status_line() {
  awk -v n="$1" -v c="$2" 'BEGIN {
    head = "== Quillscroll 2.00 == File : "; tail = " == Lines : " c " "
    if (length(head n tail) > 80) n = "..." substr(n, length(n) - (80 - length(head tail) - 3) + 1)
    s = head n tail
    while (length(s) < 80) s = s "="
    sub(/ +$/, "", s)
    print s
  }'
}
# Row r reads exactly text.
row_is() { [ "$(row "$1")" = "$2" ]; }
# The top line of the browser's position report on row 24 (empty when there is none), and
# whether it is past n.
top_line() { row 24 | sed -n 's/^Top Line = \([0-9]*\),.*/\1/p'; }
top_past() { t=$(top_line); [ -n "$t" ] && [ "$t" -gt "$1" ]; }
