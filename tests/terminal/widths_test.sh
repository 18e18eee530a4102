#!/bin/sh
# What the terminal shows is what was drawn: Indic spacing vowel signs, Hangul written as
# conjoining jamo, characters the C library does not know yet (drawn as stand-ins over the
# previous page's letters, none of which may stay), and a code page 437 file read as bytes
# without being told.
. "$(dirname "$0")/lib.sh"

start_pane 80 25 || exit 1
HINDI=$(printf '\340\244\271\340\244\277\340\244\250\340\245\215\340\244\246\340\245\200 \340\244\250\340\244\256\340\244\270\340\245\215\340\244\244\340\245\207')
TAMIL=$(printf '\340\256\244\340\256\256\340\256\277\340\256\264\340\257\215 \340\256\225\340\257\212\340\256\237\340\257\201')
# 한국 as conjoining jamo (NFD): HIEUH A NIEUN, KIYEOK U KIYEOK.
HANGUL=$(printf '\341\204\222\341\205\241\341\206\253\341\204\200\341\205\256\341\206\250')
SHAKING=$(printf '\360\237\253\250')  # U+1FAE8, Unicode 15
PINK=$(printf '\360\237\251\267')     # U+1FA77, Unicode 15
F="$WORK/scripts.txt"
{
  printf '%s x\n%s x\n%s x\n' "$HINDI" "$TAMIL" "$HANGUL"
  i=0; while [ $i -lt 30 ]; do printf 'letters%.0s' 1 2 3 4 5 6 7 8 9; printf '\n'; i=$((i + 1)); done
  printf 'shaking face %s pink heart %s end\n' "$SHAKING" "$PINK"
  i=0; while [ $i -lt 30 ]; do printf 'more\n'; i=$((i + 1)); done
} >"$F"

run_qs "-q '$F'"
check "the file is shown" wait_for "letters"
check "Hindi: every vowel sign shows" equals "$(row 1)" "$HINDI x"
check "Tamil: every vowel sign shows" equals "$(row 2)" "$TAMIL x"
check "Hangul jamo compose into their syllables" equals "$(row 3)" "$HANGUL x"
press PgDn
check "the next page" wait_for "shaking face"
# Characters the C library does not know show as U+FFFD and a blank, two columns as the loader
# counts them; the cells they take hold nothing of the page before.
R=$(printf 'shaking face \357\277\275  pink heart \357\277\275  end')
check "new emoji: stand-ins, no stale cell" equals "$(row "$(screen | grep -n 'shaking face' | cut -d: -f1 | head -1 | awk '{print $1 - 1}')")" "$R"
press Escape
check "the quit menu" wait_for "Q - Quit"
press q
check_ended "quit" 0

# A code page 437 box: some of its byte pairs are valid UTF-8 (C4 BF), but most of its high
# bytes are not, so every byte is a glyph.
B="$WORK/box.txt"
{
  printf '\332\304\304\304\304\304\304\304\304\277\r\n'
  printf '\263 Gr\224\341e  \263\r\n'
  printf '\303\304\304\304\304\304\304\304\304\264\r\n'
  printf '\300\304\304\304\304\304\304\304\304\331\r\n'
} >"$B"
run_qs "-q '$B'"
check "the box is shown" wait_for "Gr"
check "box: the top line" equals "$(row 1)" "┌────────┐"
check "box: a word of letters" equals "$(row 2)" "│ Größe  │"
check "box: the tees" equals "$(row 3)" "├────────┤"
check "box: the bottom line" equals "$(row 4)" "└────────┘"
press Escape
check "box: the quit menu" wait_for "Q - Quit"
press q
check_ended "box quit" 0

run_qs "-qu '$B'"
check "-u: the file is shown" wait_for "Gr"
check "-u: a pair that is UTF-8 is read as such" wait_until screen_has "$(printf '\304\277')"
press Escape
check "-u: the quit menu" wait_for "Q - Quit"
press q
check_ended "-u quit" 0
finish
