#!/bin/sh
# UTF-8 text as the terminal shows it: accents, box drawing, wide characters and combining marks
# as characters, the 79-column cut by columns, a UTF-8 file name on the status line, and -a
# showing every byte as its own glyph.
. "$(dirname "$0")/lib.sh"

start_pane 80 25 || exit 1
F="$WORK/r$(printf '\303\251')sum$(printf '\303\251').txt"
{
  printf 'Jean-Luc R\303\251my\n'
  printf '\342\224\214\342\224\200\342\224\200\342\224\220\n'
  printf '\344\270\255\345\233\275x\n'
  printf 'cafe\314\201 ok\n'
  i=0; while [ $i -lt 100 ]; do printf '\303\251'; i=$((i + 1)); done; printf '\n'
  i=0; while [ $i -lt 40 ]; do printf '\344\270\255'; i=$((i + 1)); done; printf '\n'
} >"$F"
E79=$(i=0; while [ $i -lt 79 ]; do printf '\303\251'; i=$((i + 1)); done)
E21=$(i=0; while [ $i -lt 21 ]; do printf '\303\251'; i=$((i + 1)); done)
W39=$(i=0; while [ $i -lt 39 ]; do printf '\344\270\255'; i=$((i + 1)); done)

run_qs "-q '$F'"
check "the file is shown" wait_for "Jean-Luc"
check "an accented letter is one character" equals "$(row 1)" "Jean-Luc R$(printf '\303\251')my"
check "box drawing" equals "$(row 2)" "$(printf '\342\224\214\342\224\200\342\224\200\342\224\220')"
check "wide characters take two columns each" equals "$(row 3)" "$(printf '\344\270\255\345\233\275x')"
check "a combining mark goes onto its letter" equals "$(row 4)" "$(printf 'cafe\314\201 ok')"
check "100 two-byte characters: 79 on the row" equals "$(row 5)" "$E79"
check "  and the other 21 on the next" equals "$(row 6)" "$E21"
check "40 wide characters: 39 on the row" equals "$(row 7)" "$W39"
check "  the 40th on the next" equals "$(row 8)" "$(printf '\344\270\255')"
check "the status line shows the name's letters" wait_until screen_has "r$(printf '\303\251')sum$(printf '\303\251').txt == Lines : 8 ="
press Escape
check "the quit menu" wait_for "Q - Quit"
press q
check_ended "quit" 0

run_qs "-qa '$F'"
check "-a: the file is shown" wait_for "Jean-Luc"
check "-a: every byte is a code page 437 glyph" equals "$(row 1)" "Jean-Luc R├⌐my"
press Escape
check "-a: the quit menu" wait_for "Q - Quit"
press q
check_ended "-a quit" 0
finish
