// PRINT mode: choosing a block of lines, handed over on block_stack, first line on top.
#pragma once
#include <cstdint>

#include "browser/state.h"

// Lets the user choose a run of lines starting at the top text row, on the page at top (the
// first line when there is no line top), and gives where the page ended. The result is 1 when
// the choice has ended and the chosen lines (possibly none) are on block_stack, 0 when
// block_stack was not empty at the start or the hand-over failed. A Ctrl-Break keystroke ends
// the program through break_exit; before_break, when given, runs first (the printer's
// temporary file is removed).
Done collect_lines(int64_t top, void (*before_break)() = nullptr);
