// The video buffer: the cells of glyph and attribute that stand in for text video memory (80
// columns, 25 rows or the terminal's height when it is taller), with the cursor and its shape,
// and the BIOS video services that act on it.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

// The standard height: the least the screen has, and all it has when kept fixed.
constexpr int kScreenRows = 25;
// The video service keeps a row in a byte: rows of a taller terminal stay blank.
constexpr int kMaxScreenRows = 255;
constexpr int kScreenCols = 80;

// The combining marks a cell holds on its character; further marks are not shown.
constexpr int kCellMarks = 3;
enum CellKind : uint8_t {
  kNarrowCell,  // one character in one cell
  kWideCell,    // the left half of a character two cells wide
  kWideRight,   // its right half: shows nothing of its own (glyph 0)
};

// A colour a cell shows in place of its attribute's where the terminal can: 0 (the
// attribute's own), kCellIndexed | n (n of the terminal's 256) or kCellDirect | 0xRRGGBB. The
// attribute then holds the nearest PC colour, for a terminal that has no more.
constexpr uint32_t kCellIndexed = 0x1000000, kCellDirect = 0x2000000;
struct CellColour {
  uint32_t fg = 0, bg = 0;
  bool operator==(const CellColour&) const = default;
};

struct Cell {
  char32_t glyph;  // Unicode scalar of the character shown (a code page 437 byte's glyph)
  uint8_t attr;    // PC attribute byte: blink, background, bright, foreground
  CellKind kind = kNarrowCell;
  char32_t marks[kCellMarks] = {};  // combining marks drawn over the glyph, 0 after the last
  CellColour colour = {};           // finer colours than attr's (text colours of a pipe)
  bool operator==(const Cell&) const = default;
};

// A rectangle moved up (lines > 0) or down (lines < 0) since the last flush; the terminal
// presenter replays these as terminal scrolls.
struct ScrollOp {
  int top, left, bottom, right, lines;
  uint8_t attr;
};

using CellRow = std::array<Cell, kScreenCols>;

// The one video buffer. Written only by the video_* operations below; read by the presenters.
struct VideoBuffer {
  std::vector<CellRow> cells = std::vector<CellRow>(kScreenRows);  // rows of 80 cells
  int rows = kScreenRows;
  bool fixed_height = false;    // the standard height on any terminal
  bool height_changed = false;  // the height changed since the program last asked
  int cursor_row, cursor_col;
  int cursor_start, cursor_end;  // shape: 0xFF hidden; start 0-7 block, 2-5 half, 6-7 underline
  std::vector<ScrollOp> scrolls;
  bool drawn;  // something was written since start
};
extern VideoBuffer video;

// Resets the buffer to the standard height of blank cells in attribute 0x07, cursor home,
// normal shape, the height not fixed.
void video_reset();

// The screen's height in rows.
int video_rows();
// Set by the presenter whenever it measures the terminal: the screen takes the terminal's
// height when that is more than the standard one (at most kMaxScreenRows) and the height is
// not fixed, else the standard height. Rows that come are blank; the change is noted.
void video_fit_terminal(int terminal_rows);
// Keeps the standard height on any terminal (from the next measure on).
void video_set_fixed_height(bool fixed);
// True once after each change of height: the program lays its screen out again.
bool video_take_height_change();

char32_t cp437_glyph(uint8_t byte);
// The byte whose glyph is g (0x20 for glyphs outside code page 437).
uint8_t cp437_byte(char32_t g);

void video_put(int row, int col, uint8_t ch, uint8_t attr, CellColour colour = {});
// A character by its code point, one or two cells wide (a wide character that would pass the
// last column is shown as a blank). A cell written over half of a wide character leaves the
// other half blank.
void video_put_char(int row, int col, char32_t cp, int width, uint8_t attr,
                    CellColour colour = {});
// Adds a combining mark to the character at (row, col) (to its left half for a wide one).
void video_add_mark(int row, int col, char32_t mark);
// The cell's colours become attr's alone (a highlight shows over any finer colours).
void video_put_attr(int row, int col, uint8_t attr);
// Puts a cell back as it was read (screen restore).
void video_put_cell(int row, int col, const Cell& cell);
Cell video_get(int row, int col);
uint8_t video_get_byte(int row, int col);
// Scrolls the inclusive rectangle; lines > 0 up, < 0 down, 0 blanks it. Freed rows get attr.
void video_scroll(int top, int left, int bottom, int right, int lines, uint8_t attr);
void video_set_cursor(int row, int col);
void video_set_cursor_shape(int start, int end);
// BIOS teletype output: printable and most control bytes as glyphs in the cell's attribute,
// BEL rings, BS/LF/CR move; wraps at column 79 and scrolls the whole screen at the last row.
void video_teletype(uint8_t ch);
// Teletype output of a character by its code point in attribute attr: a wide one wraps first
// when only the last column is left; a mark (width 0) goes onto the character before.
void video_teletype_char(char32_t cp, int width, uint8_t attr);

// One BIOS video service call (interrupt 10h) with AH = function in ax's high byte.
// Supported: 01h, 02h, 03h, 06h, 07h, 09h, 0Eh. Returns the first result word.
int video_call(int ax, int bx, int cx, int dx);
