#!/bin/sh
# Names and an environment a Linux user has: a start-up with an empty environment (env -i, as
# under cron), hidden files and names beginning with "_" or "-", and an unknown option named.
. "$(dirname "$0")/lib.sh"
need_tool qs

seq -f "line %g" 1 100 >"$WORK/f100.txt"
echo "hidden text" >"$WORK/.gitignore"
echo "underscore text" >"$WORK/_config.yml"
echo "dash text" >"$WORK/-name"
start_pane 80 25 || exit 1

# env -i: no TERM, no COMSPEC, no SHELL, no PATH. The screen comes up (terminfo's xterm), and D
# runs /bin/sh.
run_qs "-q f100.txt" "env -i"
check "env -i: the first page" wait_for "Top Line = 1, Bottom Line = 22"
press D
check "env -i: D starts a shell" wait_for "Going to DOS"
run_line 'echo "shell-is-$0" "sum-$((40+2))"'
check "env -i: the shell is /bin/sh" wait_for "shell-is-/bin/sh sum-42"
run_line "exit"
wait_for "Press any key to return to Quillscroll"
press x
check "env -i: back on the page" wait_for "Top Line = 1, Bottom Line = 22"
press Escape
wait_for "QUIT MENU"
press Q
check_ended "env -i: QUIT" 0

# Hidden files, "_" names and "./-name" open; "-name" is options.
for name in .gitignore _config.yml ./-name; do
  run_qs "-q $name"
  check "$name: opens" wait_for "Top Line = 1, Bottom Line = 22"
  check "$name: its text" screen_has "$(cat "$WORK/$name")"
  press q
  check_ended "$name: q" 0
done
run_qs "-name"
check "-name: the unknown letter named" wait_for "ERROR : unknown option -n"
check "-name: then the usage text" screen_has " Usage: qs [-color] [-opt] [speed] [editor] filename"
check "-name: status 1" wait_for "rc=1;"

run_qs "-X f100.txt"
check "-X: named" wait_for "ERROR : unknown option -X"
check "-X: the usage text" screen_has "       editor = calling name for external editor"
check "-X: status 1" wait_for "rc=1;"
finish
