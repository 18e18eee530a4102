// What the terminal presenter sends for a cell of the video buffer: the characters, each with
// the columns the drawing library's width table gives it, so that they fill exactly the cells
// the buffer gives the character; stand-ins where that table does not agree.
#pragma once
#include "platform/video.h"

// The columns the drawing library gives a character (wcwidth: -1 for one it cannot show).
using WidthOf = int (*)(char32_t);

// One character as the drawing library takes it: a spacing character and the combining marks
// drawn over it (0 after the last).
struct SentChar {
  char32_t chars[1 + kCellMarks] = {};
};

// The characters sent for one cell, left to right, and the columns they take by the table.
struct CellSend {
  SentChar sent[2];
  int count = 0;
  int columns = 0;
};

// The stand-in for a character the drawing library cannot show in the cells it is given:
// U+FFFD where the table gives it one column, else "?".
char32_t stand_in_glyph(WidthOf width_of);

// What to send for glyph g (0 or a blank: a blank) in cells columns (1 or 2), with the marks
// over it (0 ended, or nullptr). A glyph the table gives the same columns goes as it is; a wide
// one the table gives one column goes with a blank after it; every other glyph goes as the
// stand-in (and a blank, for two cells). Marks go with a glyph sent as it is, and only those
// the table gives no width.
CellSend plan_cell_send(char32_t g, int columns, const char32_t* marks, WidthOf width_of);
