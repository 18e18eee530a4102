#!/bin/sh
# Bad input on a real terminal: odd files, odd names, odd command lines and environments, a
# terminal resized again and again, a flood of keys, a help file out of shape. Each case ends in
# the program's own message or in sound browsing, within a bounded wait; never a crash or a hang.
. "$(dirname "$0")/lib.sh"
need_tool qs
need_tool qse

start_pane 80 25 || exit 1
seq -f "line %g" 1 100 >"$WORK/f100.txt"
seq -f "line %g" 1 5000 >"$WORK/f5k.txt"
mkdir "$WORK/bin" "$WORK/adir"

# The program browses the file: the first page, with the text wanted on the screen; Ctrl-C then
# ends it with status 1 and the terminal given back.
browses() {
  what=$1 args=$2 want=$3
  run_qs_pid "$args" "$4"
  check "$what: browses" wait_for "Top Line = 1, Bottom Line = 22"
  check "$what: shows '$want'" screen_has "$want"
  press C-c
  check "$what: Ctrl-C ends it" wait_for "rc=1;"
  check "$what: cooked mode" wait_for "icanon echo <modes"
  end_case
}

# The program ends with its message and status 1.
refuses() {
  what=$1 args=$2 want=$3
  run_qs_pid "$args" "$4"
  check "$what: '$want'" wait_for "$want"
  check "$what: status 1" wait_for "rc=1;"
  end_case
}

# Either, for files whose bytes decide: the message, or browsing.
refuses_or_browses() {
  what=$1 args=$2
  run_qs_pid "$args"
  check "$what: the message or the first page" wait_until screen_has_either \
    "is not a legal file" "Top Line = 1, Bottom Line = 22"
  # A refusal has already ended the program: a Ctrl-C then could reach the shell before it
  # prints the status. Only a browsing program is ended by the key.
  screen_has "is not a legal file" || press C-c
  check "$what: ends with status 1" wait_for "rc=1;"
  end_case
}
screen_has_either() { screen_has "$1" || screen_has "$2"; }

# Files that are not text, or not files.
: >"$WORK/empty"
run_qs_pid "-q empty"
check "an empty file: browses" wait_for "Top Line = 1, Bottom Line = 22"
check "an empty file: no lines" screen_has "File : $WORK/empty == Lines : 0 ="
check "an empty file: an empty page" equals "$(screen | sed -n '2,23p' | tr -d ' \n')" ""
# Paging, scrolling, marks, search, printing and marking have nothing to work on.
press End PgDn Down Up Home Right Left '*' Down S P M u
check "an empty file: the keys leave it browsing" wait_for "Top Line = 1, Bottom Line = 22"
press Escape
check "an empty file: the quit menu" wait_for "QUIT MENU"
press S
check "an empty file: save and quit" wait_for "rc=0;"
check "an empty file: no qs.out for no lines" test ! -e "$WORK/qs.out"
end_case

browses "/dev/null" "-q /dev/null" "File : /dev/null == Lines : 0 ="
refuses "a directory" "-q adir" "ERROR : $WORK/adir is not a legal file"
mkfifo "$WORK/fifo"
# A FIFO with no writer reads as empty at once.
browses "a FIFO without a writer" "-q fifo" "File : $WORK/fifo == Lines : 0 ="
refuses_or_browses "/bin/ls" "-q /bin/ls"
python3 -c 'import random, sys; random.seed(7); sys.stdout.buffer.write(bytes(random.randrange(256) for _ in range(20000)))' >"$WORK/random"
refuses_or_browses "random bytes" "-q random"
printf 'abc\377def\n' >"$WORK/ff"
refuses "0xFF with -w" "-qw ff" "ERROR : $WORK/ff is not a legal file"
browses "0xFF without -w" "-q ff" "Lines : 1 ="

# A file that may not be read: as root, tried as the user nobody.
printf 'secret\n' >"$WORK/noread"
chmod 000 "$WORK/noread"
if [ "$(id -u)" -ne 0 ]; then
  refuses "a file without read permission" "-q noread" "ERROR : $WORK/noread is not a legal file"
elif command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
  chmod 711 "$WORK"
  # nobody may not reach the build directory (a checkout in a private directory): the
  # program and its help file are copied where anyone may run and read them.
  mkdir "$WORK/public"
  cp "$QS" "$BUILD/help.qs" "$WORK/public/"
  chmod 755 "$WORK/public" "$WORK/public/qs"
  chmod 644 "$WORK/public/help.qs"
  QS_BUILT=$QS
  QS=$WORK/public/qs
  run_qs "-q noread" "COMSPEC=/bin/sh setpriv --reuid=nobody --regid=$(id -g nobody) --clear-groups"
  QS=$QS_BUILT
  check "a file without read permission (as nobody): the message" \
    wait_for "ERROR : $WORK/noread is not a legal file"
  check "a file without read permission (as nobody): status 1" wait_for "rc=1;"
  end_case
  chmod 700 "$WORK"
else
  echo "  skip a file without read permission: running as root with no other user"
fi

# Large files: one line of 200 MB, and 5 million empty lines.
head -c 200000000 /dev/zero | tr '\0' a >"$WORK/one-line"
run_qs_pid "-q one-line"
check "a 200 MB line: browses in lines of 79" wait_for "Lines : 2531646 ="
check "a 200 MB line: full rows" equals "$(row 1)" "$(printf '%079d' 0 | tr 0 a)"
press End
check "a 200 MB line: End" wait_for "Top Line = 2531625, Bottom Line = 2531646"
check "a 200 MB line: the last 45 bytes" equals "$(row 22)" "$(printf '%045d' 0 | tr 0 a)"
end_case
rm -f "$WORK/one-line"
yes '' | head -n 5000000 >"$WORK/empty-lines"
run_qs_pid "-q empty-lines"
check "5 million empty lines: browses" wait_for "Lines : 5000000"
press End
check "5 million empty lines: End" wait_for "Top Line = 4999979, Bottom Line = 5000000"
end_case
rm -f "$WORK/empty-lines"

# A name with blanks, quotes, a command substitution and a line feed: opened as it is, shown on
# one status row (the line feed as "?"), and handed to the editor whole; nothing else runs.
NAME=$(printf 'a b'\''"$(>m)\nz')
printf 'one\ntwo\nthree\n' >"$WORK/$NAME"
cat >"$WORK/bin/editor" <<'EOF'
#!/bin/sh
printf '%s' "$1" >"$RECORD"
EOF
chmod 755 "$WORK/bin/editor"
run_qs_pid "-q a\\ b*" "COMSPEC=/bin/sh EDITOR='$WORK/bin/editor' RECORD='$WORK/editor-got'"
check "an odd name: browses" wait_for "Top Line = 1, Bottom Line = 22"
check "an odd name: the status row shows it" \
  equals "$(row 23)" "$(status_line "$WORK/$(printf '%s' "$NAME" | tr '\n' '?')" 3)"
check "an odd name: the report stays on row 24" equals "$(row 24)" "Top Line = 1, Bottom Line = 22"
check "an odd name: the hint line stays on row 0" screen_has '== Press "Ins" for Menu'
press E
check "an odd name: the editor ran" wait_file "$WORK/editor-got"
check "an odd name: the editor got the name whole" equals "$(cat "$WORK/editor-got" 2>/dev/null)" "$NAME"
# The editor ran on the normal screen: the browser that takes the alternate screen again is the
# restarted one.
check "an odd name: browsing again" wait_until pane_is alternate_on 1
check "an odd name: on the same file" wait_for "Top Line = 1, Bottom Line = 22"
check "an odd name: nothing else ran" test ! -e "$WORK/m"
end_case

# Command lines: repeated and unknown letters, a speed far too large, two names.
refuses "a repeated letter" "-tt f100.txt" "ERROR :"
refuses "an unknown letter" "-x f100.txt" " Usage: qs [-color] [-opt] [speed] [editor] filename"
check "an unknown letter: named before the usage" screen_has "ERROR : unknown option -x"
refuses "speed 99999999999999999999" "-qs 99999999999999999999 f100.txt" "ERROR :"
check "speed 99999999999999999999: the usage text" screen_has "speed = integer in range 1-50"
refuses "two file names" "-q f100.txt f100.txt" "ERROR :"

# The environment: COMSPEC naming a directory or nothing, PATH empty or very long.
run_qs_pid "-q f100.txt" "COMSPEC='$WORK/adir'"
check "COMSPEC a directory: browses" wait_for "Top Line = 1, Bottom Line = 22"
press D
check "COMSPEC a directory: the shell cannot start, back at once" wait_for "Press any key to return to Quillscroll"
press x
check "COMSPEC a directory: browsing again" wait_for "Top Line = 1, Bottom Line = 22"
end_case
refuses "COMSPEC naming no file" "-q f100.txt" "ERROR : Cannot find COMMAND.COM" "COMSPEC='$WORK/nothing'"
run_qs_pid "-q f100.txt" "COMSPEC=/bin/sh PATH="
check "an empty PATH: browses" wait_for "Top Line = 1, Bottom Line = 22"
press IC
wait_for "HELP  PRINT  BROWSE"
press F1
check "an empty PATH: the help file beside the program" wait_for "HELP - the main menu and these pages"
press x Escape
end_case
awk 'BEGIN { while (length(p) < 100000) p = p "/no/such/directory/at/all:"; print p "/usr/bin:/bin" }' >"$WORK/long-path"
run_qs_pid "-q f100.txt" "COMSPEC=/bin/sh PATH=\$(cat long-path)"
check "a PATH of 100,000 characters: browses" wait_for "Top Line = 1, Bottom Line = 22"
press IC
wait_for "HELP  PRINT  BROWSE"
press F1
check "a PATH of 100,000 characters: the help file" wait_for "HELP - the main menu and these pages"
press x Escape
end_case

# QST with shell syntax in it: a directory that does not exist, then one that does (with no lp
# to print with, the interpreter says so until a key, and browsing goes on). Nothing else runs.
run_qs_pid "-q f100.txt" "COMSPEC=/bin/sh QST='\$(touch m2);touch m3'"
wait_for "Top Line = 1, Bottom Line = 22"
press P
check "QST naming no directory: the message" wait_for "ERROR : FATAL: Cannot Open Temporary File"
check "QST naming no directory: status 1" wait_for "rc=1;"
end_case
QST_DIR="$WORK/q;touch m4 \$(touch m5)"
mkdir "$QST_DIR"
run_qs_pid "-q f100.txt" "COMSPEC=/bin/sh PATH='$WORK/adir' QST='$QST_DIR'"
wait_for "Top Line = 1, Bottom Line = 22"
press P
wait_for "PRINT Mode - Collecting Lines"
check "QST with shell syntax: the temporary file made" test -e "$QST_DIR/qst000.t"
press Enter
check "QST with shell syntax, no lp: the interpreter's message" wait_for "lp: not found"
press x
check "QST with shell syntax, no lp: browsing goes on" wait_for '== Press "Ins" for Menu'
check "QST with shell syntax: the temporary file is gone" wait_until test ! -e "$QST_DIR/qst000.t"
end_case
check "QST with shell syntax: nothing else ran" sh -c "! ls '$WORK' | grep -qx 'm[2-5]'"

# The terminal resized 200 times while scrolling continuously.
run_qs_pid "-q f5k.txt"
wait_for "Top Line = 1, Bottom Line = 22"
press '*'
wait_for "Press Up or Down Arrow Key"
press Down
wait_for "Enter Speed"
press 9 Enter
check "resizing: the scrolling runs" wait_until top_past 2
i=0
while [ "$i" -lt 100 ]; do
  tm resize-window -t qs -x 100 -y 30 \; resize-window -t qs -x 70 -y 20
  i=$((i + 1))
done
resize 80 25
check "resizing: the scrolling goes on" wait_until top_past 99
press x
sleep 0.3
top=$(top_line)
check "resizing: the page is whole after it" equals "$(screen | sed -n '2,23p')" "$(seq -f "line %g" "${top:-0}" $((${top:-0} + 21)))"
check "resizing: the status row is whole" screen_has "Lines : 5000 ="
press C-c
check "resizing: Ctrl-C ends it" wait_for "rc=1;"
check "resizing: cooked mode" wait_for "icanon echo <modes"
check "resizing: normal screen" pane_is alternate_on 0
end_case

# Ten thousand keys at once: 4000 Down, 3000 keys of no meaning, 3000 Up (as the terminal sends
# them in keypad mode).
python3 -c 'import sys; sys.stdout.write("\033OB" * 4000 + "x" * 3000 + "\033OA" * 3000)' >"$WORK/keys"
run_qs_pid "-q f5k.txt"
wait_for "Top Line = 1, Bottom Line = 22"
tm load-buffer -b keys "$WORK/keys"
tm paste-buffer -d -b keys -t qs
check "10,000 keys: every one taken" wait_for "Top Line = 1001, Bottom Line = 1022"
check "10,000 keys: the page matches" equals "$(screen | sed -n '2,23p')" "$(seq -f "line %g" 1001 1022)"
press End
check "10,000 keys: still responsive" wait_for "Top Line = 4979, Bottom Line = 5000"
press C-c
check "10,000 keys: Ctrl-C ends it" wait_for "rc=1;"
end_case

# A help file of three pages, with a line of 200 characters and a page of 30 lines, found along
# PATH: every help page of the main menu opens and closes.
mkdir "$WORK/help"
{
  echo "page zero"
  awk 'BEGIN { while (length(s) < 200) s = s "L"; print s }'
  echo 0
  echo "page one"
  seq -f "row %g of page one" 1 30
  echo 1
  echo "page two"
  echo 2
} >"$WORK/help/help.qs"
run_qs_pid "-q f100.txt" "COMSPEC=/bin/sh PATH='$WORK/help':/usr/bin:/bin"
wait_for "Top Line = 1, Bottom Line = 22"
press IC
wait_for "HELP  PRINT  BROWSE"
RULE=$(printf '%080d' 0 | tr 0 =)
press F1
check "a short help file: page zero" wait_for "page zero"
check "a short help file: a long line cut to 88 columns" \
  equals "$(row 3 | tr -d L)|$(row 3 | wc -c)|$(row 4)" "|81|LLLLLLLL"
press x
wait_for "line 22"
shown=0
for page in 1 2 3 4 5 6 7 8; do
  press Right F1
  # The page rule on row 22 shows while a page is up; any key puts the text back.
  wait_until row_is 22 "$RULE" && shown=$((shown + 1))
  press x
  wait_for "line 22"
done
check "a short help file: the other eight pages open and close" equals "$shown" 8
press Escape
check "a short help file: browsing again" wait_for "Top Line = 1, Bottom Line = 22"
press C-c
check "a short help file: Ctrl-C ends it" wait_for "rc=1;"
end_case
# The file cut short by another program while it is browsed: the pages past the new end are
# gone from the mapping; the program says so and browses on, the lost lines empty.
seq -f "line %g of a file that is cut short while it is browsed" 1 300000 >"$WORK/shrinks.txt"
run_qs_pid "-q shrinks.txt"
check "a file cut short: browses" wait_for "Top Line = 1, Bottom Line = 22"
whole_count() { row 23 | grep -qE "Lines : 300000( |$)"; }
check "a file cut short: its whole count" wait_until whole_count
: >"$WORK/shrinks.txt"
check "a file cut short: the message" wait_for "The file was cut short by another program: lines after 0 are gone"
press End
check "a file cut short: the last page" wait_for "Top Line = 299979, Bottom Line = 300000"
check "a file cut short: its lines empty" equals "$(row 1)" ""
check "a file cut short: no fatal error" screen_lacks "FATAL"
press Escape
wait_for "QUIT MENU"
press q
check "a file cut short: ends normally" wait_for "rc=0;"
check "a file cut short: cooked mode" wait_for "icanon echo <modes"
end_case

finish
