 HELP - the main menu and these pages

 The main menu opens with Ins or / in browse mode. It shows the nine words
 HELP PRINT BROWSE SEARCH MARK DOS EDIT QUIT INFO across the top row.

   Left, Right   move the highlight (it goes round from one end to the other)
   Enter         carry out the highlighted word
   a letter      the first letter of a word carries it out at once
   F1            show the help page of the highlighted word
   H             show this page
   B or Esc      close the menu and go back to browsing

 A help page stays on the screen until you press a key; then the text under
 it comes back and the menu is still open.

 In browse mode F1 shows a box with every browse key. A key that means
 nothing in a menu or a mode sounds the bell, and the command goes on.
0 end of the HELP page
 PRINT - printing a block of lines

 P in the main menu opens the print menu: F to a file, P to the printer, Esc
 back to the main menu. In browse mode F and P start the same commands.

 The block starts with the line on the first text row:
   Down     add the next line (near the page's end the page scrolls with it)
   Up       take the last line back (with one line left: print nothing)
   Enter    print the block           Esc   give up, print nothing
 Adding the last line of the file ends the choice at once.

 F  Print to File: type a name (no blanks; Ctrl-R first brings back the last
    name, Esc clears it, Enter alone gives up). For a file that exists:
    (A)ppend, (O)verwrite (asked again) or (C)ancel. A name that cannot be
    opened shows ILLEGAL FILE NAME ! and the name is asked for again. The
    file is changed only once the block is chosen.
 P  Print to Lineprinter: the block goes to a new temporary file (in the
    directory QST names, else here; qst001.t ... when qst000.t is taken),
    is printed with lp, and removed. LPDEST or PRINTER choose the printer.
 Lines go out as the buffer holds them, marks (underlining) included.
1 end of the PRINT page
 BROWSE - moving through the file

 B in the main menu closes it and goes back to browsing. The browse keys:
   Down, Up, j, k         one line ahead or back   Ctrl-L   redraw the screen
   PgDn, PgUp, Space, b   one page ahead or back   Esc      the quit menu
   Home, End, g, G        top or end of the file   q        quit at once
   Right, Left   the next marked line below the page, the last one above it
   +             scroll by a number of lines: type it, Enter, then Up or Down
   *             scroll on by itself: Up or Down, then a speed from 0 (slow)
                 to 9 (fast); any key stops it
   n, N          the next or previous line with the last search pattern
   F3, F4        change the text background or foreground colour
   F1, h         the list of browse keys     Ins or /     the main menu
 Letter commands work in either case; b j k g G q h n N only as shown. A file
 of no more lines than a page is a single page the paging keys leave alone.
 A terminal taller than 25 rows shows a longer page (option f keeps 25 rows).
   =  the name and line numbers, & a filter, t follow the end as lines come
 Option k gives the keys of less: f d u e y, NNN g (file line NNN), NNN %,
 / ? n N (regular expressions), v ! = Ctrl-G, F follow, q Q ZZ; S M P U D E.
 The speed (1 to 50, 5 when not given) sets the pause of continuous scrolling.
2 end of the BROWSE page
 SEARCH - finding text

 S in the main menu opens the search menu: S search only, Ctrl-S search and
 mark, Esc back. In browse mode S and Ctrl-S do the same.

 Type words; a * between words stands for anything on the same line. Letters
 keep their case, punctuation is left out and runs of blanks become one, so
 foo * bar finds a line holding foo and, later in it, bar. Ctrl-R as the
 first key brings back the last pattern, Esc clears the entry, and Enter on
 an empty entry gives up. Answer [Y/n] to take the pattern as shown.

 The search starts at the line on the first text row and puts the line it
 finds there. S highlights it; Ctrl-S underlines the text found as a mark
 (N to "Pause between Hits?" marks every matching line at once). After a
 hit, Y searches on, N or Enter stops; n and N go to the next or previous hit.
 ? (/ and ? with option k) searches for a regular expression (PCRE2) in
 whole file lines; no capital letter: case ignored; Up, Down recall.
 &pattern shows only the lines that match, & and Enter every line again.
3 end of the SEARCH page
 MARK - marking lines

 M in the main menu opens the mark menu: M mark a line, U unmark all lines,
 Esc back. In browse mode M and U do the same.

 M  Mark line: a highlighted cursor starts on the first text row.
      Up, Down      choose the line
      Left, Right   choose the first column of the stretch
      Enter         fix it; then Right and Left choose the last column and
                    Enter underlines the stretch. Esc gives up.
    A line that is marked already is unmarked when it is chosen.
 U  Unmark all lines: every mark goes.

 A mark is underlining kept in the line itself, so it is printed and saved
 with the line. Right and Left in browse mode jump to the next marked line
 below the page or to the last one above it. Text that the file underlines
 with _ and backspace counts as marked too.
4 end of the MARK page
 DOS - a shell

 D, in browse mode or in the main menu, starts a shell: the program named by
 COMSPEC, else by SHELL, else /bin/sh. The file stays loaded.

 Work as usual, then type exit to come back. After the words
 "Press any key to return to Quillscroll" a key brings back the page where
 you left it, with every mark.

 Changes made to the file from the shell are not shown: the text was read
 once, at start-up. EDIT changes the file and browses it again.
5 end of the DOS page
 EDIT - changing the file in an editor

 E in browse mode, or E and then E in the main menu, hands the file to an
 editor: the one named on the command line (option e), else the value of
 EDITOR, else vi. An EDITOR such as "vim -R" is run as written.

 Quillscroll writes a small script in a private directory (for README.TXT
 it is REA00000.bat) and ends. The launcher qse runs the editor in the
 file's directory, removes the script, and starts Quillscroll again on the
 file with the same options and editor, so you browse from its first line.

 Marks are not kept: the file is read afresh.
6 end of the EDIT page
 (This page of the file is not shown.)
7 end of the unused page
 QUIT - leaving Quillscroll

 Esc in browse mode, or Q in the main menu, opens the quit menu:
   Q     Quit without Saving
   S     Save Buffer and Quit: every line goes to the file qs.out in the
         current directory (an old qs.out is replaced), marks included
   Esc   Return to Quillscroll
 The program then writes "Quillscroll is finished".

 Started with option i, Quillscroll hands over to the program zu (looked for
 along PATH) when it quits.

 q in browse mode quits at once, as Q in the quit menu does.
 Ctrl-C while browsing ends the program at once ("Quillscroll Terminated
 with Ctrl-Break"); nothing is saved.
8 end of the QUIT page
 INFO - about Quillscroll

 I in the main menu shows the release box; any key brings the page back.

 Quillscroll 2.00 is a read-only browser for text files. It reads the whole
 file once; long lines are cut at 79 columns and tabs are expanded.

 Start it as   qs [-color] [-opt] [speed] [editor] filename
   color    c colour screen (the default), b black-and-white, m monochrome
   opt      q no title screen, e an editor name follows, s a speed follows,
            t keep tabs, w seven-bit text, i run zu at quit, f keep the
            80 x 25 screen on a taller terminal, a every byte one glyph,
            u read UTF-8 (else a file mostly of other high bytes is bytes),
            z compressed bytes, k the keys of less, o short text out, l follow
   speed    1 to 50, the pause of continuous scrolling
   editor   the editor that E runs
 As a pager    command | qs [-color] [-opt]   (qs - reads standard input too);
 colour codes are taken out of piped text, and E needs a file to edit.

 The help pages come from help.qs, looked for along PATH, then beside qs.
9 end of the INFO page
