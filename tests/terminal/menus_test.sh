#!/bin/sh
# The commands that leave the program's screen, with stand-ins that keep what they were given:
# D runs the shell in the current directory and comes back to the same page, also from the main
# menu; E runs the editor (with its own argument) through qse in the file's directory and the
# browser starts again on the file; the main menu's QUIT saves qs.out; -i hands over to zu with
# -cq. (The terminal's state on each way out, the shell's and E's return, zu's status:
# exits_test.)
. "$(dirname "$0")/lib.sh"
need_tool qs
need_tool qse

mkdir "$WORK/bin" "$WORK/my docs"
FILE="$WORK/my docs/it's a file.txt"
seq -f "line %g" 1 100 >"$FILE"

# The stand-in shell: says where it is and keeps the line it reads.
cat >"$WORK/bin/standin-sh" <<'SH'
#!/bin/sh
echo "standin shell in $(pwd)"
read line
echo "$line" > "$RECORD.shell"
SH
# The stand-in editor: keeps its directory and arguments.
cat >"$WORK/bin/standin-ed" <<'ED'
#!/bin/sh
{ pwd; for a; do printf '[%s]\n' "$a"; done; } > "$RECORD.editor"
ED
# The stand-in zu: keeps its arguments and ends with status 3.
cat >"$WORK/bin/zu" <<'ZU'
#!/bin/sh
printf '[%s]\n' "$@" > "$RECORD.zu"
exit 3
ZU
chmod 755 "$WORK/bin/standin-sh" "$WORK/bin/standin-ed" "$WORK/bin/zu"
STANDINS="PATH='$WORK/bin:$BUILD':/usr/bin:/bin COMSPEC='$WORK/bin/standin-sh' \
EDITOR='$WORK/bin/standin-ed -R' RECORD='$WORK/record'"

start_pane 80 25 || exit 1

# D: the shell on the program's screen, then a key, then the same page.
run_qs "-q \"$FILE\"" "$STANDINS"
wait_for "Top Line = 1, Bottom Line = 22"
press PgDn
wait_for "Top Line = 22, Bottom Line = 43"
press D
wait_for "Going to DOS"
check "D: the shell runs in the current directory" wait_for "standin shell in $WORK"
check "D: not in the file's directory" screen_lacks "standin shell in $WORK/my docs"
run_line "typed in the shell"
wait_for "Press any key to return to Quillscroll"
check "D: the shell read the line typed" equals "$(cat "$WORK/record.shell" 2>/dev/null)" "typed in the shell"
press x
wait_for "Top Line = 22, Bottom Line = 43"

# The main menu's DOS entry does the same and closes the menu.
press Insert
check "the main menu" wait_for "HELP  PRINT  BROWSE"
press d
check "the main menu's DOS: the shell starts" wait_for "Going to DOS"
press Enter
check "the main menu's DOS: back from the shell" wait_for "Press any key to return to Quillscroll"
press x
check "the main menu's DOS: the same page, the menu closed" wait_for "Top Line = 22, Bottom Line = 43"

# E: the editor runs on the file in its directory, then the browser starts again on it.
press E
printf '%s\n[-R]\n[%s]\n' "$WORK/my docs" "it's a file.txt" >"$WORK/expected"
wait_file "$WORK/record.editor"
check "E: the editor's directory and arguments" wait_same_file "$WORK/record.editor" "$WORK/expected"
check "E: the browser again on the file" wait_for "Top Line = 1, Bottom Line = 22"
check "E: its first page" wait_for "line 1"
check "E: the edit script is gone" test ! -e "$WORK/my docs/it'00000.bat"
check "E: the program started again instead of ending" screen_lacks "rc="

# The main menu: QUIT, then S saves the buffer to qs.out in the current directory.
press Insert
wait_for "HELP  PRINT  BROWSE"
press q
check "the main menu's QUIT: the quit menu" wait_for "[ QUIT MENU ]"
press s
check "the main menu's QUIT, save: status 0" wait_for "rc=0;"
check "the main menu's QUIT, save: qs.out is the file" same_file "$WORK/qs.out" "$FILE"
check "the main menu's QUIT, save: the last words" screen_has "Quillscroll is finished"

# -i: zu takes over after QUIT, with the one argument -cq.
run_qs "-qi \"$FILE\"" "$STANDINS"
wait_for "Top Line = 1, Bottom Line = 22"
press Escape
wait_for "[ QUIT MENU ]"
press Q
wait_for "rc=3;"
check "-i: zu's arguments" equals "$(cat "$WORK/record.zu" 2>/dev/null)" "[-cq]"
finish
