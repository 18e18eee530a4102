#!/bin/sh
# Nothing lost, in a real terminal: the editor's script never lands beside the browsed file, F
# changes its file only once a block is chosen and never the bytes being browsed, the printer's
# file never takes a name that is already there, an ending signal leaves no temporary file, and
# a browsed file that another program cuts short (or cuts and writes again) is browsed on.
. "$(dirname "$0")/lib.sh"
need_tool qs
need_tool qse

start_pane 80 25 || exit 1
mkdir "$WORK/bin" "$WORK/tmp"
chmod 700 "$WORK/tmp"  # a parent the edit script's directory may go under, whatever the umask

# The directory holds exactly these names (sorted, one line).
dir_is() { equals "$(ls -A "$1" | tr '\n' ' ')" "$2"; }

# The stand-in editor: writes where it ran and what it got.
cat >"$WORK/bin/editor" <<'EOF'
#!/bin/sh
printf '%s %s\n' "$PWD" "$1" >"$RECORD"
EOF
chmod 755 "$WORK/bin/editor"
EDIT_ENV="COMSPEC=/bin/sh TMPDIR='$WORK/tmp' EDITOR='$WORK/bin/editor' RECORD='$WORK/edited'"

# E on a file whose name is the script's own, beside a planted script of another file's name,
# and in a directory that cannot be written: the editor edits the browsed file, the files
# beside it stay as they were, nothing planted runs, and the script and its directory go.
mkdir "$WORK/e1" "$WORK/e2" "$WORK/e3"
printf 'the browsed file itself\n' >"$WORK/e1/abc00000.bat"
printf 'a report\n' >"$WORK/e2/report.txt"
printf 'touch %s/owned\n' "$WORK" >"$WORK/e2/rep00000.bat"
chmod 666 "$WORK/e2/rep00000.bat"
printf 'read only here\n' >"$WORK/e3/notes.txt"
chmod 555 "$WORK/e3"
for c in "e1 abc00000.bat" "e2 report.txt" "e3 notes.txt"; do
  set -- $c
  d=$1 f=$2
  cp -rp "$WORK/$d" "$WORK/$d.before"
  rm -f "$WORK/edited"
  run_qs_pid "-q $d/$f" "$EDIT_ENV"
  wait_for "Top Line = 1, Bottom Line = 22"
  press E
  check "E on $f: the editor ran" wait_file "$WORK/edited"
  check "E on $f: the editor edits the browsed file" equals "$(cat "$WORK/edited" 2>/dev/null)" "$WORK/$d $f"
  check "E on $f: browsing again" wait_until pane_is alternate_on 1
  check "E on $f: on the same file" wait_for "Top Line = 1, Bottom Line = 22"
  check "E on $f: the directory as it was" diff -r "$WORK/$d.before" "$WORK/$d"
  check "E on $f: no script left" dir_is "$WORK/tmp" ""
  end_case
done
check "E: nothing planted ran" test ! -e "$WORK/owned"
chmod 755 "$WORK/e3"

# The terminal hangs up while the editor runs: the launcher removes the script and its directory.
cat >"$WORK/bin/slow-editor" <<'EOF'
#!/bin/sh
: >"$RECORD"
n=0
while [ ! -e "$RECORD.go" ] && [ $n -lt 200 ]; do sleep 0.05; n=$((n + 1)); done
EOF
chmod 755 "$WORK/bin/slow-editor"
rm -f "$WORK/edited"
run_qs_pid "-q e2/report.txt" "COMSPEC=/bin/sh TMPDIR='$WORK/tmp' EDITOR='$WORK/bin/slow-editor' RECORD='$WORK/edited'"
wait_for "Top Line = 1, Bottom Line = 22"
press E
if check "E, hang-up: the editor runs" wait_until test -e "$WORK/edited"; then
  check "E, hang-up: the script is there meanwhile" test -n "$(ls -A "$WORK/tmp")"
  kill -s HUP -- "-$(qs_pid)"
  check "E, hang-up: the script and its directory are gone" wait_until dir_is "$WORK/tmp" ""
fi
touch "$WORK/edited.go"
end_case

# F, O, Y, then Esc in PRINT mode: the file is as it was, byte for byte.
seq -f "line %g" 1 60 >"$WORK/self.txt"
printf 'another file\nkept whole\n' >"$WORK/other.txt"
cp "$WORK/other.txt" "$WORK/other.before"
run_qs_pid "-q self.txt"
wait_for "Top Line = 1, Bottom Line = 22"
press F
wait_for "Input File Name"
run_line "other.txt"
wait_for "File Exists"
press o
wait_for "are you sure"
press y
check "F, Esc in PRINT mode: PRINT mode" wait_for "PRINT Mode - Collecting Lines"
press Down Escape
check "F, Esc in PRINT mode: browsing again" wait_for "Top Line = 1, Bottom Line = 22"
check "F, Esc in PRINT mode: the file as it was" same_file "$WORK/other.txt" "$WORK/other.before"
end_case

# F overwriting the browsed file, a second name of it and a link to it: the name holds the
# block, the page still shows the text loaded at start-up, and the program ends normally.
for target in self.txt hard.txt soft.txt; do
  seq -f "line %g" 1 60 >"$WORK/self.txt"
  rm -f "$WORK/hard.txt" "$WORK/soft.txt"
  ln "$WORK/self.txt" "$WORK/hard.txt"
  ln -s self.txt "$WORK/soft.txt"
  run_qs_pid "-q self.txt"
  wait_for "Top Line = 1, Bottom Line = 22"
  press F
  wait_for "Input File Name"
  run_line "$target"
  wait_for "File Exists"
  press o
  wait_for "are you sure"
  press y
  wait_for "PRINT Mode - Collecting Lines"
  press Down Down Enter
  check "F over $target: browsing again" wait_for "Top Line = 1, Bottom Line = 22"
  printf 'line 1\nline 2\nline 3\n' >"$WORK/expected"
  check "F over $target: the file is the block" wait_same_file "$WORK/$target" "$WORK/expected"
  press End
  check "F over $target: the loaded text is still there" wait_for "line 60"
  check "F over $target: no fatal error" screen_lacks "FATAL"
  press Escape
  wait_for "QUIT MENU"
  press q
  check "F over $target: ends normally" wait_for "rc=0;"
  [ "$target" = soft.txt ] && check "F over soft.txt: still a link" test -L "$WORK/soft.txt"
  end_case
done
check "F: no file of the program's is left" equals "$(ls -A "$WORK" | grep '^\.')" ""

# P with the printer file's name taken (a link planted in its place, the browsed file itself):
# the next free name is used, and what stood there is untouched.
cat >"$WORK/bin/lp" <<'EOF'
#!/bin/sh
printf '%s\n' "$2" >"$LP_CAPTURE.name"
cat "$2" >"$LP_CAPTURE"
EOF
chmod 755 "$WORK/bin/lp"
mkdir "$WORK/q"
printf 'not to be touched\n' >"$WORK/victim"
ln -s "$WORK/victim" "$WORK/q/qst000.t"
seq -f "line %g" 1 60 >"$WORK/q/qst001.t"
cp "$WORK/q/qst001.t" "$WORK/browsed.before"
run_qs_pid "-q q/qst001.t" "PATH='$WORK/bin':/usr/bin:/bin COMSPEC=/bin/sh QST='$WORK/q' LP_CAPTURE='$WORK/printed'"
wait_for "Top Line = 1, Bottom Line = 22"
press P
wait_for "PRINT Mode - Collecting Lines"
press Down Enter
check "P, names taken: lp ran" wait_file "$WORK/printed"
check "P, names taken: the next free name" equals "$(cat "$WORK/printed.name")" "$WORK/q/qst002.t"
printf 'line 1\nline 2\n\f' >"$WORK/expected"
check "P, names taken: the block printed" same_file "$WORK/printed" "$WORK/expected"
check "P, names taken: the link's target untouched" equals "$(cat "$WORK/victim")" "not to be touched"
check "P, names taken: the browsed file untouched" same_file "$WORK/q/qst001.t" "$WORK/browsed.before"
check "P, names taken: the printer file gone" wait_until test ! -e "$WORK/q/qst002.t"
end_case

# SIGTERM while Esc S writes a big buffer: no temporary file is left. As soon as the new qs.out
# is begun the signal is sent, and the program is held stopped past its second of grace, so that
# it ends by the signal with the file half written.
# The program runs as a grandchild of the pane's shell, whose job control then takes no part in
# the stop.
mkdir "$WORK/big"
yes a | head -n 20000000 >"$WORK/big/big.txt"
cat >"$WORK/bin/hold" <<'EOF'
#!/bin/sh
/bin/sh -c 'echo $$ >"$0"; exec "$@"' "$@"
echo "rc=$?;"
EOF
chmod 755 "$WORK/bin/hold"
run_line "clear; cd '$WORK/big'; COMSPEC=/bin/sh '$WORK/bin/hold' ../pid $QS -q big.txt; $MODES_LINE"
WAIT_SECONDS=30 wait_for "Top Line = 1, Bottom Line = 22"
press Escape
wait_for "QUIT MENU"
press S
begun() { set -- "$WORK"/big/.qs.out.*; [ -e "$1" ]; }
if check "SIGTERM during Esc S: the new qs.out begun" wait_until begun; then
  kill -s TERM "$(qs_pid)"
  sleep 0.05
  kill -s STOP "$(qs_pid)"
  sleep 1.5
  kill -s CONT "$(qs_pid)"
fi
check "SIGTERM during Esc S: status 143" wait_for "rc=143;"
check "SIGTERM during Esc S: no temporary file" dir_is "$WORK/big" "big.txt "
end_case
rm -rf "$WORK/big"

# Another program cuts the browsed file to nothing and to half while the last page is shown:
# the message, then End, PgUp, S, Ctrl-S and Esc S work on what is held, and qs.out holds the
# lines still whole and an empty line for each lost one.
seq -f "line %g of a file that is cut short while it is browsed" 1 3000 >"$WORK/orig.txt"
size=$(stat -c %s "$WORK/orig.txt")
for cut in 0 $((size / 2)); do
  mkdir "$WORK/cut"
  cp "$WORK/orig.txt" "$WORK/cut/log.txt"
  keep=$(head -c "$cut" "$WORK/orig.txt" | tr -dc '\n' | wc -c)
  run_line "clear; cd '$WORK/cut'; COMSPEC=/bin/sh $QS -q log.txt; echo \"rc=\$?;\"; $MODES_LINE"
  wait_for "Top Line = 1, Bottom Line = 22"
  press End
  wait_for "line 3000 of"
  truncate -s "$cut" "$WORK/cut/log.txt"
  check "cut to $cut: the message" wait_for "The file was cut short by another program: lines after $keep are gone"
  press PgUp
  check "cut to $cut: browsing on" wait_for "Top Line = 2958, Bottom Line = 2979"
  press End Home
  check "cut to $cut: the top again" wait_for "Top Line = 1, Bottom Line = 22"
  for key in S C-s; do
    press "$key"
    wait_for "Enter a search pattern"
    run_line "line 2999 of"
    wait_for "Is this OK"
    press Enter
    [ "$key" = C-s ] && { wait_for "Pause between Hits" && press n; }
    check "cut to $cut, $key: a lost line is not found" wait_for "Pattern not found"
    press x
  done
  press Escape
  wait_for "QUIT MENU"
  press S
  check "cut to $cut: ends normally" wait_for "rc=0;"
  { head -n "$keep" "$WORK/orig.txt"; yes '' | head -n $((3000 - keep)); } >"$WORK/expected"
  check "cut to $cut: qs.out holds the held lines and empty lines" same_file "$WORK/cut/qs.out" "$WORK/expected"
  rm -rf "$WORK/cut"
done

# Log rotation: cut to nothing and written again while browsed; the program goes on.
mkdir "$WORK/cut"
cp "$WORK/orig.txt" "$WORK/cut/log.txt"
run_line "clear; cd '$WORK/cut'; COMSPEC=/bin/sh $QS -q log.txt; echo \"rc=\$?;\"; $MODES_LINE"
wait_for "Top Line = 1, Bottom Line = 22"
press End
wait_for "line 3000 of"
truncate -s 0 "$WORK/cut/log.txt"
seq -f "new %g" 1 5 >>"$WORK/cut/log.txt"
check "cut and written again: the message" wait_for "The file was cut short by another program: lines after"
press Home End PgUp
check "cut and written again: browsing on" wait_for "Top Line = 2958, Bottom Line = 2979"
press Escape
wait_for "QUIT MENU"
press q
check "cut and written again: ends normally" wait_for "rc=0;"
end_case

finish
