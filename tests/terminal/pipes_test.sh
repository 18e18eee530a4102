#!/bin/sh
# The browser as a pager: text from a pipe or typed at the terminal, the name it is shown under,
# the editor key on it, colours from git, a man page through MANPAGER, a pipe that never ends
# and a FIFO whose writer waits.
. "$(dirname "$0")/lib.sh"
need_tool qs

start_pane 80 25 || exit 1
STDIN_STATUS="File : (standard input) == Lines :"
row_matches() { row "$1" | grep -qE -- "$2"; }
# Esc, then Q in the quit menu: status 0 and the terminal given back.
quits() {
  press Escape
  check "$1: the quit menu" wait_for "QUIT MENU"
  press q
  check_ended "$1" 0
  end_case
}

# Text from a pipe, with and without "-" and -q.
for args in "" "-" "-q -" "-q"; do
  what="printf | qs $args"
  run_qs "$args" "printf 'first line\\nsecond line\\n' | COMSPEC=/bin/sh"
  check "$what: browses" wait_for "Top Line = 1, Bottom Line = 22"
  check "$what: the text" wait_until row_is 1 "first line"
  check "$what: the status line" row_is 23 "$(status_line "(standard input)" 2)"
  quits "$what"
done

# An empty pipe: an empty browse screen.
run_qs "-q" ": | COMSPEC=/bin/sh"
check "an empty pipe: browses" wait_for "Top Line = 1, Bottom Line = 22"
check "an empty pipe: no lines" screen_has "$STDIN_STATUS 0 ="
quits "an empty pipe"

# Bad standard input: closed, a directory, bytes that make the text not legal; NUL bytes end a
# piece as in any file.
refuses() {
  run_line "clear; cd '$WORK'; COMSPEC=/bin/sh $QS $1; echo \"rc=\$?;\"; $MODES_LINE"
  check "qs $1: '$2'" wait_for "$2"
  check "qs $1: status 1" wait_for "rc=1;"
  end_case
}
refuses "- <&-" "ERROR : (standard input) is closed: no text to read"
refuses "-q < /" "ERROR : (standard input) is not a legal file"
printf 'ab\033\200cd\n' >"$WORK/notlegal"
refuses "-q < notlegal" "ERROR : (standard input) is not a legal file"
run_qs "-q" "printf 'a\\000b\\nc\\n' | COMSPEC=/bin/sh"
check "NUL in a pipe: browses" wait_for "Top Line = 1, Bottom Line = 22"
check "NUL in a pipe: it ends a piece" wait_until row_is 2 "b"
quits "NUL in a pipe"

# With a terminal on standard input: qs alone is the usage; qs - reads what is typed up to
# Ctrl-D, as the terminal gives it, then browses it with the keys of the same terminal.
run_qs ""
check "qs on a terminal: the usage" wait_for "Usage: qs [-color]"
check "qs on a terminal: status 1" wait_for "rc=1;"
end_case
qs_runs() { [ -s "$WORK/pid" ] && [ "$(cat "/proc/$(qs_pid)/comm" 2>/dev/null)" = qs ]; }
for args in "-" "-q -"; do
  what="qs $args typed at the terminal"
  run_qs_pid "$args"
  # Nothing shows while the program reads the terminal: wait until it runs (the shell has read
  # its command line by then).
  check "$what: started" wait_until qs_runs
  tm send-keys -t qs -l "typed one" && press Enter
  tm send-keys -t qs -l "typed two" && press Enter C-d
  check "$what: browses" wait_for "Top Line = 1, Bottom Line = 22"
  check "$what: the typed text" wait_until row_is 2 "typed two"
  check "$what: two lines" screen_has "$STDIN_STATUS 2 ="
  quits "$what"
done

# E needs a file: a bell, the message until the next key, then browsing goes on; D runs a shell
# that reads the terminal, not the end of the pipe.
seq -f "line %g" 1 100 >"$WORK/f100.txt"
run_qs "-q" "cat f100.txt | COMSPEC=/bin/sh"
check "E on a pipe: browses" wait_for "Top Line = 1, Bottom Line = 22"
press E
check "E on a pipe: the message" wait_for "The editor needs a file: this text came from a pipe"
check "E on a pipe: no script written" test -z "$(ls "$WORK" | grep -F 00000.bat)"
press PgDn
check "E on a pipe: the next key ends it and acts" wait_for "Top Line = 22, Bottom Line = 43"
press D
check "D on a pipe: the shell" wait_for 'Type "EXIT" to return to Quillscroll'
check "D on a pipe: the shell's prompt" wait_until row_is 2 '$'
run_line "echo shell-reads-the-terminal"
check "D on a pipe: the shell read the keyboard" wait_for "shell-reads-the-terminal"
run_line "exit"
check "D on a pipe: back" wait_for "Press any key to return"
press x
check "D on a pipe: browsing again" wait_for "Top Line = 22, Bottom Line = 43"
quits "E and D on a pipe"

# A pipe that never ends: the loading box counts the lines; Ctrl-C ends the program (the
# terminal given back, death by SIGINT) and the writer, which ignores Ctrl-C, gets SIGPIPE.
cat >"$WORK/endless.sh" <<'EOS'
echo $$ >writer.pid
trap '' INT
while :; do echo "line"; sleep 0.02; done
EOS
rm -f "$WORK/writer.pid"
run_line "clear; cd '$WORK'; trap : INT; sh endless.sh | COMSPEC=/bin/sh $QS; echo \"rc=\$?;\"; trap - INT; $MODES_LINE"
check "an endless pipe: the loading box" wait_for "LOADING FILE: PLEASE WAIT"
check "an endless pipe: the lines read so far" wait_until screen_has "lines read"
n1=$(screen | sed -n 's/.* \([0-9][0-9]*\) lines read.*/\1/p')
sleep 0.6
n2=$(screen | sed -n 's/.* \([0-9][0-9]*\) lines read.*/\1/p')
check "an endless pipe: the count grows ($n1, then $n2)" test "${n2:-0}" -gt "${n1:-0}"
press C-c
check_ended "Ctrl-C during an endless pipe" 130
writer_gone() { ! kill -0 "$(cat "$WORK/writer.pid")" 2>/dev/null; }
check "an endless pipe: the writer ended (SIGPIPE)" wait_until writer_gone
end_case
# With -q nothing is drawn while loading: the terminal is the shell's, and Ctrl-C works as ever.
rm -f "$WORK/writer.pid"
run_line "clear; cd '$WORK'; trap : INT; sh endless.sh | COMSPEC=/bin/sh $QS -q; echo \"rc=\$?;\"; trap - INT; $MODES_LINE"
check "an endless pipe, -q: the writer runs" wait_file "$WORK/writer.pid"
press C-c
check_ended "Ctrl-C during an endless pipe, -q" 130
check "an endless pipe, -q: the writer ended" wait_until writer_gone
end_case

# A FIFO whose writer waits before it writes: the box is there at once, the text after.
mkfifo "$WORK/fifo"
rm -f "$WORK/go"
( exec 3>"$WORK/fifo"; while [ ! -e "$WORK/go" ]; do sleep 0.05; done; echo "late text" >&3 ) &
run_qs "fifo"
check "a slow FIFO: the loading box before any text" wait_for "LOADING FILE: PLEASE WAIT"
check "a slow FIFO: no line yet" wait_for " 0 lines read"
: >"$WORK/go"
check "a slow FIFO: the text" wait_for "late text"
check "a slow FIFO: browses it" wait_for "Top Line = 1, Bottom Line = 22"
quits "a slow FIFO"
wait

# git log through GIT_PAGER, with colours on: no escape sequences reach the text.
if command -v git >/dev/null 2>&1; then
  repo="$WORK/repo"
  git init -q "$repo" && git -C "$repo" config user.name "A U Thor" &&
    git -C "$repo" config user.email "a@example.org" && git -C "$repo" config color.ui always &&
    echo a >"$repo/a" && git -C "$repo" add a && git -C "$repo" commit -q -m "first commit"
  run_qs_git() { run_line "clear; cd '$repo'; GIT_PAGER='$QS' COMSPEC=/bin/sh git log; echo \"rc=\$?;\"; $MODES_LINE"; }
  run_qs_git
  check "GIT_PAGER: browses" wait_for "Top Line = 1, Bottom Line = 22"
  check "GIT_PAGER: the commit line, no colour codes" wait_until row_matches 1 '^commit [0-9a-f]{40}( [(]HEAD -> [a-z]+[)])?$'
  check "GIT_PAGER: the author" wait_for "Author: A U Thor <a@example.org>"
  check "GIT_PAGER: the message" wait_for "    first commit"
  check "GIT_PAGER: the status line" screen_has "$STDIN_STATUS"
  check "GIT_PAGER: no escape left" screen_lacks "[m"
  quits "GIT_PAGER"
else
  check "git is installed (tools/install-deps.sh)" false
fi

# The loader stops early (a stop byte at a line start, or a byte that makes the text not legal)
# while the writer still sends: the reader is stopped before its buffer is handed over, the
# writer gets SIGPIPE (never a hang), and the text is what the same bytes give as a file.
printf 'abc\n\032' >"$WORK/stop_z"
printf 'abc\n\000' >"$WORK/stop_nul"
printf 'abc\n\033\200' >"$WORK/stop_bad"
cp "$QS" "$WORK/binary"
for f in stop_z stop_nul stop_bad binary zero; do
  [ "$f" = zero ] && head -c 100000 /dev/zero >"$WORK/zero"
  # The file first: the page or the error it gives.
  run_qs "-q $f"
  if WAIT_SECONDS=3 wait_for "ERROR :"; then
    want="ERROR : (standard input) is not a legal file"
    end_case
    for tries in 1 2 3; do
      rm -f "$WORK/w"
      run_qs "-q" "{ cat $f; cat /dev/zero; echo writer \$? >w; } | COMSPEC=/bin/sh"
      check "$f then endless zeros ($tries): the same error" wait_for "$want"
      check "$f then endless zeros ($tries): status 1" wait_for "rc=1;"
      check "$f then endless zeros ($tries): the writer ends" wait_until grep -q "writer 141" "$WORK/w"
      end_case
    done
  else
    check "$f as a file: browses" wait_for "Top Line = 1, Bottom Line = 22"
    first=$(row 1)
    count=$(screen | grep -o "Lines : [0-9]*")
    quits "$f as a file"
    for tries in 1 2 3; do
      rm -f "$WORK/w"
      run_qs "-q" "{ cat $f; cat /dev/zero; echo writer \$? >w; } | COMSPEC=/bin/sh"
      check "$f then endless zeros ($tries): browses" wait_for "Top Line = 1, Bottom Line = 22"
      check "$f then endless zeros ($tries): the same page" wait_until row_is 1 "$first"
      check "$f then endless zeros ($tries): the same count" screen_has "$STDIN_STATUS ${count#Lines : } ="
      check "$f then endless zeros ($tries): the writer ends" wait_until grep -q "writer 141" "$WORK/w"
      quits "$f then endless zeros ($tries)"
    done
  fi
done

# A man page of the test's own through MANPAGER (as man runs it: through the shell, with -q).
if command -v man >/dev/null 2>&1; then
  mkdir -p "$WORK/man/man1"
  cat >"$WORK/man/man1/qsdemo.1" <<'EOS'
.TH QSDEMO 1
.SH NAME
qsdemo \- a page to read
.SH SYNOPSIS
.B qsdemo
.I file
EOS
  run_line "clear; cd '$WORK'; MANPATH='$WORK/man' MANPAGER='$QS -q' COMSPEC=/bin/sh man qsdemo; echo \"rc=\$?;\"; $MODES_LINE"
  check "MANPAGER: browses" wait_for "Top Line = 1, Bottom Line = 22"
  check "MANPAGER: the page" wait_for "qsdemo - a page to read"
  check "MANPAGER: the status line" screen_has "$STDIN_STATUS"
  r=$(screen | grep -n "qsdemo file" | head -1 | cut -d: -f1)
  check "MANPAGER: the synopsis, overstrike gone" test -n "$r"
  # The underlined word shows in the underline colour, not the text's own.
  if [ -n "$r" ]; then
    r=$((r - 1))
    check "MANPAGER: the underlined word in its colour" \
      test "$(colours_before "$r" "file")" != "$(colours_before "$r" "qsdemo")"
  fi
  quits "MANPAGER"
else
  check "man is installed (tools/install-deps.sh)" false
fi

finish
