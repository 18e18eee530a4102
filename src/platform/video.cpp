// The video buffer and the BIOS video services over it.
#include "platform/video.h"

#include "platform/system.h"

// Keeps the text screen in memory as a grid of cells with a cursor, and changes it through direct
// cell writes, scrolls and teletype output. All functions work on the one global buffer, and
// video_reset gives it its starting grid. Changes to the terminal are not made here: cell writes
// set drawn, shifts are queued in scrolls, and a new height raises height_changed. Only the bell
// goes straight out, to standard output. video_call unpacks register-style arguments and hands
// them to the same functions.
VideoBuffer video;

namespace {
CellRow blank_row() {
  CellRow row;
  row.fill(Cell{U' ', 0x07});
  return row;
}
}  // namespace

void video_reset() {
  video.rows = kScreenRows;
  video.cells.assign(kScreenRows, blank_row());
  video.fixed_height = false;
  video.height_changed = false;
  video.cursor_row = video.cursor_col = 0;
  video.cursor_start = 6;
  video.cursor_end = 7;
  video.scrolls.clear();
  video.drawn = false;
}

int video_rows() { return video.rows; }

// A fixed height, or a terminal no taller than kScreenRows, gives kScreenRows; a taller one is
// followed up to kMaxScreenRows. Rows are added or dropped at the bottom, so the upper ones keep
// their contents.
void video_fit_terminal(int terminal_rows) {
  int rows = kScreenRows;
  if (!video.fixed_height && terminal_rows > kScreenRows)
    rows = terminal_rows < kMaxScreenRows ? terminal_rows : kMaxScreenRows;
  if (rows == video.rows) return;
  video.cells.resize(static_cast<size_t>(rows), blank_row());
  video.rows = rows;
  if (video.cursor_row >= rows) video.cursor_row = rows - 1;
  // Queued scrolls hold row numbers of the old height, so they are dropped with it.
  video.scrolls.clear();
  video.height_changed = true;
}

// The height itself changes only at the next video_fit_terminal.
void video_set_fixed_height(bool fixed) { video.fixed_height = fixed; }

// Reading clears the flag, so one change is reported once.
bool video_take_height_change() {
  const bool changed = video.height_changed;
  video.height_changed = false;
  return changed;
}

namespace {
bool on_screen(int row, int col) {
  return row >= 0 && row < video.rows && col >= 0 && col < kScreenCols;
}

// The cell at (row, col) is about to be written: the other half of a wide character there
// becomes a blank.
void split_wide(int row, int col) {
  CellRow& line = video.cells[static_cast<size_t>(row)];
  if (line[col].kind == kWideCell && col + 1 < kScreenCols && line[col + 1].kind == kWideRight)
    line[col + 1] = Cell{U' ', line[col + 1].attr};
  else if (line[col].kind == kWideRight && col > 0 && line[col - 1].kind == kWideCell)
    line[col - 1] = Cell{U' ', line[col - 1].attr};
}

// The split comes before the store because it looks at the kind of the cell being replaced.
void put(int row, int col, const Cell& cell) {
  split_wide(row, col);
  video.cells[row][col] = cell;
  video.drawn = true;
}
}  // namespace

void video_put(int row, int col, uint8_t ch, uint8_t attr, CellColour colour) {
  if (!on_screen(row, col)) return;
  put(row, col, Cell{cp437_glyph(ch), attr, kNarrowCell, {}, colour});
}

void video_put_char(int row, int col, char32_t cp, int width, uint8_t attr, CellColour colour) {
  if (!on_screen(row, col)) return;
  if (width < 2) {
    put(row, col, Cell{cp, attr, kNarrowCell, {}, colour});
  } else if (col + 1 >= kScreenCols) {
    // The last column has no room for a right half, so a blank stands in for the wide character.
    put(row, col, Cell{U' ', attr, kNarrowCell, {}, colour});
  } else {
    put(row, col, Cell{cp, attr, kWideCell, {}, colour});
    put(row, col + 1, Cell{0, attr, kWideRight, {}, colour});
  }
}

// A mark aimed at the right half of a wide character goes to its left half. It takes the first
// free slot; with none free it is dropped.
void video_add_mark(int row, int col, char32_t mark) {
  if (!on_screen(row, col)) return;
  Cell* c = &video.cells[static_cast<size_t>(row)][static_cast<size_t>(col)];
  if (c->kind == kWideRight && col > 0) --c;
  for (char32_t& m : c->marks)
    if (m == 0) {
      m = mark;
      video.drawn = true;
      return;
    }
}

// The glyph and kind stay, so a wide pair needs no splitting here.
void video_put_attr(int row, int col, uint8_t attr) {
  if (!on_screen(row, col)) return;
  video.cells[row][col].attr = attr;
  video.cells[row][col].colour = CellColour{};
  video.drawn = true;
}

void video_put_cell(int row, int col, const Cell& cell) {
  if (!on_screen(row, col)) return;
  put(row, col, cell);
}

Cell video_get(int row, int col) {
  if (!on_screen(row, col)) return Cell{U' ', 0};
  return video.cells[row][col];
}

uint8_t video_get_byte(int row, int col) { return cp437_byte(video_get(row, col).glyph); }

void video_scroll(int top, int left, int bottom, int right, int lines, uint8_t attr) {
  if (top < 0) top = 0;
  if (left < 0) left = 0;
  if (bottom >= video.rows) bottom = video.rows - 1;
  if (right >= kScreenCols) right = kScreenCols - 1;
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  int n = lines < 0 ? -lines : lines;
  if (lines == 0 || n >= height) n = height, lines = 0;
  const Cell blank{U' ', attr};
  if (lines > 0) {
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c)
        video.cells[r][c] = (r + n <= bottom) ? video.cells[r + n][c] : blank;
  } else if (lines < 0) {
    // Moving down copies from the bottom up, or a source row would be overwritten before it is
    // read.
    for (int r = bottom; r >= top; --r)
      for (int c = left; c <= right; ++c)
        video.cells[r][c] = (r - n >= top) ? video.cells[r - n][c] : blank;
  } else {
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c)
        video.cells[r][c] = blank;
  }
  // Only real shifts are queued, with the clamped rectangle; a clear moved nothing.
  if (lines != 0) video.scrolls.push_back(ScrollOp{top, left, bottom, right, lines, attr});
  video.drawn = true;
}

void video_set_cursor(int row, int col) {
  video.cursor_row = row;
  video.cursor_col = col;
}

void video_set_cursor_shape(int start, int end) {
  video.cursor_start = start;
  video.cursor_end = end;
}

// Bell, backspace, line feed and carriage return act as controls; any other byte, tab included, is
// drawn as a glyph. Backspace erases nothing, and line feed keeps the column.
void video_teletype(uint8_t ch) {
  int& row = video.cursor_row;
  int& col = video.cursor_col;
  auto line_feed = [&] {
    const int last = video.rows - 1;
    if (row >= last) {
      video_scroll(0, 0, last, kScreenCols - 1, 1, video.cells[last][0].attr);
      row = last;
    } else {
      ++row;
    }
  };
  switch (ch) {
    case 7: stdout_bell(); return;
    case 8:
      if (col > 0) --col;
      return;
    case 10: line_feed(); return;
    case 13: col = 0; return;
    default: break;
  }
  // The new character takes over the attribute already in the cell.
  put(row, col, Cell{cp437_glyph(ch), video.cells[row][col].attr});
  if (++col >= kScreenCols) {
    col = 0;
    line_feed();
  }
}

void video_teletype_char(char32_t cp, int width, uint8_t attr) {
  int& row = video.cursor_row;
  int& col = video.cursor_col;
  // A zero-width character joins the cell before the cursor, and is dropped at column 0.
  if (width == 0) {
    if (col > 0) video_add_mark(row, col - 1, cp);
    return;
  }
  // A wide character does not fit in the last column. The cell is first blanked with attr, which
  // the teletype space then reuses while wrapping the cursor and scrolling if needed; row and col
  // are references, so they already name the new place.
  if (width == 2 && col == kScreenCols - 1) {
    video_put(row, col, ' ', attr);
    video_teletype(' ');
  }
  video_put_char(row, col, cp, width, attr);
  col += width;
  if (col >= kScreenCols) {
    col = 0;
    const int last = video.rows - 1;
    if (row >= last) {
      video_scroll(0, 0, last, kScreenCols - 1, 1, video.cells[static_cast<size_t>(last)][0].attr);
      row = last;
    } else {
      ++row;
    }
  }
}

// The function number is the high byte of ax. For example, ax 0x0602, bx 0x0700, cx 0 and dx
// 0x184F scroll rows 0 to 24, columns 0 to 79, up by 2 with attribute 7. Only function 0x03
// returns something other than ax: the cursor, row in the high byte.
int video_call(int ax, int bx, int cx, int dx) {
  const int fn = (ax >> 8) & 0xFF;
  const int al = ax & 0xFF;
  switch (fn) {
    case 0x01: video_set_cursor_shape((cx >> 8) & 0xFF, cx & 0xFF); return ax;
    case 0x02: video_set_cursor((dx >> 8) & 0xFF, dx & 0xFF); return ax;
    case 0x03: return ((video.cursor_row & 0xFF) << 8) | (video.cursor_col & 0xFF);
    case 0x06:
    case 0x07:
      video_scroll((cx >> 8) & 0xFF, cx & 0xFF, (dx >> 8) & 0xFF, dx & 0xFF, fn == 0x06 ? al : -al,
                   static_cast<uint8_t>((bx >> 8) & 0xFF));
      return ax;
    // Repeats the character cx times from the cursor, running on into following rows and stopping
    // after the last; the cursor itself stays put.
    case 0x09: {
      int r = video.cursor_row, c = video.cursor_col;
      for (int i = 0; i < cx && r < video.rows; ++i) {
        video_put(r, c, static_cast<uint8_t>(al), static_cast<uint8_t>(bx & 0xFF));
        if (++c >= kScreenCols) c = 0, ++r;
      }
      return ax;
    }
    case 0x0E: video_teletype(static_cast<uint8_t>(al)); return ax;
    default: return ax;
  }
}
