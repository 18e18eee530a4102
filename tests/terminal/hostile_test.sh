#!/bin/sh
# Hostile names and planted programs: a file name made of escape sequences reaches the terminal
# with its control bytes as "?", programs planted in the current directory are never run, and
# the editor chosen is the one run on every E.
. "$(dirname "$0")/lib.sh"
need_tool qs
need_tool qse

start_pane 80 25 || exit 1
seq -f "line %g" 1 100 >"$WORK/f100.txt"
mkdir "$WORK/bin"

# A name that would set the window's title, clear the screen and draw a fake prompt.
cat >"$WORK/hostile" <<EOF
#!/bin/sh
name=\$(printf 'c\\033]2;PWNED\\007\\033[2J\\033[HFAKE PROMPT\$ .txt')
[ "\$1" = dir ] && mkdir -p "\$name"
exec "$QS" "\$name"
EOF
shown='c?]2;PWNED??[2J?[HFAKE PROMPT$ .txt'
# The screen with wrapped rows joined again.
joined_has() { tm capture-pane -p -J -t qs | grep -qF -- "$1"; }
title=$(pane pane_title)
for how in missing dir; do
  run_line "clear; echo marker-$how; cd '$WORK'; COMSPEC=/bin/sh sh hostile $how; echo \"rc=\$?;\"; $MODES_LINE"
  check "$how: status 1" wait_for "rc=1;"
  check "$how: the terminal given back" wait_for "icanon echo <modes"
  case $how in
    missing) check "$how: the name shown with ?" screen_has "ERROR : Cannot open $shown" ;;
    dir) check "$how: the name shown with ?" joined_has "ERROR : $WORK/$shown is not a legal file" ;;
  esac
  check "$how: the screen was not cleared" screen_has "marker-$how"
  check "$how: no fake prompt at the top" equals "$(row 0)" "marker-$how"
  check "$how: the window's title unchanged" equals "$(pane pane_title)" "$title"
done

# Programs planted in the current directory: they would leave a file behind if run.
for p in zu qse; do
  printf '#!/bin/sh\ntouch "%s/%s-ran"\n' "$WORK" "$p" >"$WORK/$p"
  chmod 755 "$WORK/$p"
done
for path in /usr/bin:/bin .:/usr/bin:/bin; do
  run_qs "-qi f100.txt" "COMSPEC=/bin/sh PATH=$path"
  wait_for "Top Line = 1, Bottom Line = 22"
  press Escape
  wait_for "QUIT MENU"
  press Q
  check_ended "-i, no zu on PATH=$path" 0
  check "-i, PATH=$path: the normal end" screen_has "Quillscroll is finished"
  check "-i, PATH=$path: ./zu not run" test ! -e "$WORK/zu-ran"
done

# A browser with no qse beside it and none along PATH: E fails, ./qse is not run.
mkdir "$WORK/lone"
cp "$QS" "$BUILD/help.qs" "$WORK/lone/"
run_line "clear; cd '$WORK'; COMSPEC=/bin/sh PATH=/usr/bin:/bin lone/qs -q f100.txt; echo \"rc=\$?;\"; $MODES_LINE"
wait_for "Top Line = 1, Bottom Line = 22"
press E
check_ended "E without a launcher" 1
check "E without a launcher: the error" screen_has "ERROR : Failed to Execute Batch File"
check "E without a launcher: ./qse not run" test ! -e "$WORK/qse-ran"
# The same browser finds a launcher along PATH.
printf '#!/bin/sh\necho "launcher with $*" >"%s/launched"\n' "$WORK" >"$WORK/bin/qse"
chmod 755 "$WORK/bin/qse"
run_line "clear; cd '$WORK'; COMSPEC=/bin/sh PATH='$WORK/bin':/usr/bin:/bin lone/qs -q f100.txt; echo \"rc=\$?;\"; $MODES_LINE"
wait_for "Top Line = 1, Bottom Line = 22"
press E
check_ended "E with qse along PATH" 0
check "E with qse along PATH: it ran" wait_file "$WORK/launched"
check "E with qse along PATH: ./qse not run" test ! -e "$WORK/qse-ran"
rm -f "$WORK/bin/qse"

# EDITOR chosen: the first E and the E in the browser started again both run it.
cat >"$WORK/bin/myed" <<EOF
#!/bin/sh
echo "myed \$1" >>"$WORK/edits"
EOF
chmod 755 "$WORK/bin/myed"
: >"$WORK/edits"
edits() { [ "$(wc -l <"$WORK/edits")" -eq "$1" ]; }
run_qs "-q f100.txt" "COMSPEC=/bin/sh EDITOR=myed PATH='$WORK/bin':/usr/bin:/bin"
wait_for "Top Line = 1, Bottom Line = 22"
for e in 1 2; do
  press E
  check "E number $e: the editor ran" wait_until edits $e
  check "E number $e: the browser again" wait_until pane_is alternate_on 1
  wait_for "Top Line = 1, Bottom Line = 22"
done
check "E twice: myed both times" equals "$(sort -u "$WORK/edits")" "myed f100.txt"
press Escape
wait_for "QUIT MENU"
press Q
check_ended "E twice, then QUIT" 0
finish
