// The characters a cell is sent as, worked out from the drawing library's width table.
#include "platform/cell_send.h"

char32_t stand_in_glyph(WidthOf width_of) { return width_of(0xFFFD) == 1 ? 0xFFFD : U'?'; }

CellSend plan_cell_send(char32_t g, int columns, const char32_t* marks, WidthOf width_of) {
  CellSend out;
  if (g == 0) g = U' ';
  const int cols = columns == 2 ? 2 : 1;
  const int w = g < 0x7F && g >= 0x20 ? 1 : width_of(g);
  const bool as_is = w == cols || (cols == 2 && w == 1);
  SentChar& first = out.sent[out.count++];
  first.chars[0] = as_is ? g : stand_in_glyph(width_of);
  out.columns = as_is ? w : 1;
  if (as_is && marks) {
    int n = 1;
    // Skipped marks leave no gap, and n ends at kCellMarks + 1 at most, the size of chars.
    for (int k = 0; k < kCellMarks && marks[k] != 0; ++k)
      if (width_of(marks[k]) == 0) first.chars[n++] = marks[k];
  }
  // Only a two-cell request can fall short here, by one column, so sent never needs a third entry.
  if (out.columns < cols) {
    out.sent[out.count++].chars[0] = U' ';
    out.columns += 1;
  }
  return out;
}
