// Scroll flushes written straight to the terminal (see direct.h).
#define NCURSES_WIDECHAR 1
#include "platform/terminal/direct.h"

#include <curses.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/terminal/tty.h"

namespace {
constexpr int kRewriteGap = 3;
constexpr char32_t kUnknownGlyph = 0xFFFFFFFF;  // a cell whose look is not known

// Where ncurses writes, and whether the terminal was written behind its back. Written here.
struct Direct {
  bool usable = false;
  bool erase_in_colour = false;  // bce: freed rows take the background colour in force
  int out_fd = -1;               // ncurses' output descriptor, a copy of the terminal's
  int null_fd = -1;              // /dev/null, put in its place for the quiet update
  bool dirty = false;
  int top = -1, bottom = -1;  // the scroll region left set (-1: the whole screen)
  int attr = -1;              // the attributes last sent (-1: plain)
};
Direct direct;

const char* cap(const char* name) {
  char* s = tigetstr(name);
  return (s == nullptr || s == reinterpret_cast<char*>(-1)) ? nullptr : s;
}

void put_utf8(std::string& out, char32_t g) {
  if (g < 0x80) {
    out += static_cast<char>(g);
  } else if (g < 0x800) {
    out += static_cast<char>(0xC0 | (g >> 6));
    out += static_cast<char>(0x80 | (g & 0x3F));
  } else if (g < 0x10000) {
    out += static_cast<char>(0xE0 | (g >> 12));
    out += static_cast<char>(0x80 | ((g >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (g & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (g >> 18));
    out += static_cast<char>(0x80 | ((g >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((g >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (g & 0x3F));
  }
}

// The terminal's cursor as the bytes being built leave it (-1: not known).
struct Pen {
  std::string out;
  int row = -1, col = -1;
  int attr = -1;

  void move(int r, int c) {
    if (r == row && c == col) return;
    if (r == row && col >= 0 && c > col) {
      terminfo_append(out, tiparm(cap("cuf"), c - col));
    } else {
      terminfo_append(out, tiparm(cap("cup"), r, c));
    }
    row = r;
    col = c;
  }
  void look(uint8_t a) {
    if (attr == a) return;
    cells_append_sgr(out, attr, a);
    attr = a;
  }
};

bool is_scroll(const ScrollOp& op, const DirectView& v, int& t, int& b) {
  if (op.left != 0 || op.right != kScreenCols - 1 || op.lines == 0) return false;
  if (op.top < 0 || op.bottom >= static_cast<int>(v.term_row.size()) || op.top > op.bottom)
    return false;
  t = v.term_row[static_cast<size_t>(op.top)];
  b = v.term_row[static_cast<size_t>(op.bottom)];
  const int n = op.lines > 0 ? op.lines : -op.lines;
  return t >= 0 && b >= 0 && b - t == op.bottom - op.top && n <= b - t;
}

// A cell of one character in one column, without combining marks.
// Finer colours than the attribute's are for ncurses too.
bool plain_cell(const Cell& c) {
  return c.kind == kNarrowCell && c.marks[0] == 0 && c.colour == CellColour{};
}

bool one_column(char32_t g) {
  if (g == 0 || (g >= 0x20 && g < 0x7F)) return true;
  return wcwidth(static_cast<wchar_t>(g)) == 1;
}
}  // namespace

void direct_setup(int out_fd) {
  direct = Direct{};
  direct.out_fd = out_fd;
  direct.erase_in_colour = tigetflag("bce") > 0;
  direct.usable = tty.utf8 && out_fd >= 0 && cells_explicit_colours() && cap("csr") && cap("cup") &&
                  cap("cuf") && cap("ind") && cap("ri");
  if (direct.usable) {
    direct.null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    direct.usable = direct.null_fd >= 0;
  }
}

bool direct_send(const std::vector<ScrollOp>& ops, const std::vector<CellRow>& want,
                 const DirectView& v) {
  if (!direct.usable || ops.empty() || want.size() != v.shown->size() ||
      want.size() != v.term_row.size())
    return false;
  // The cells as the terminal will hold them, worked out before anything is sent.
  static std::vector<CellRow> shown;
  shown = *v.shown;
  const int rows = static_cast<int>(shown.size());
  Pen pen;
  pen.attr = direct.attr;
  pen.row = v.prev_row;
  pen.col = v.prev_col;
  int top = direct.top, bottom = direct.bottom;
  for (const ScrollOp& op : ops) {
    int t, b;
    if (!is_scroll(op, v, t, b)) return false;
    if (t != top || b != bottom) {
      terminfo_append(pen.out, tiparm(cap("csr"), t, b));
      top = t;
      bottom = b;
      pen.row = pen.col = -1;  // setting the region homes the cursor
    }
    // The freed rows take the background colour in force where the terminal erases with it;
    // elsewhere every cell of them is written.
    if (direct.erase_in_colour) pen.look(op.attr);
    const int n = op.lines > 0 ? op.lines : -op.lines;
    pen.move(op.lines > 0 ? b : t, 0);
    for (int i = 0; i < n; ++i)
      terminfo_append(pen.out, cap(op.lines > 0 ? "ind" : "ri"));
    pen.row = op.lines > 0 ? b : t;  // a line feed may also return the carriage: column 0 still
    pen.col = 0;
    const Cell blank = direct.erase_in_colour ? Cell{U' ', op.attr} : Cell{kUnknownGlyph, 0};
    if (op.lines > 0) {
      for (int r = op.top; r <= op.bottom; ++r)
        for (int c = 0; c < kScreenCols; ++c)
          shown[r][c] = r + n <= op.bottom ? shown[r + n][c] : blank;
    } else {
      for (int r = op.bottom; r >= op.top; --r)
        for (int c = 0; c < kScreenCols; ++c)
          shown[r][c] = r - n >= op.top ? shown[r - n][c] : blank;
    }
  }
  for (int r = 0; r < rows; ++r) {
    const int tr = v.term_row[static_cast<size_t>(r)];
    if (tr < 0) continue;
    for (int c = 0; c < kScreenCols; ++c) {
      const Cell& w = want[r][c];
      const Cell& h = shown[r][c];
      // Wide characters and combining marks are for ncurses to draw.
      if (!plain_cell(w) || !plain_cell(h)) {
        if (w == h) continue;
        return false;
      }
      const bool blank_w = w.glyph == 0 || w.glyph == U' ',
                 blank_h = h.glyph == 0 || h.glyph == U' ';
      if (w.attr == h.attr && (w.glyph == h.glyph || (blank_w && blank_h))) continue;
      if (!one_column(w.glyph)) return false;
      // A short stretch of unchanged cells in the same colours costs less written again than
      // stepped over.
      if (pen.row == tr && pen.col >= 0 && c > pen.col && c - pen.col <= kRewriteGap) {
        bool same = true;
        for (int k = pen.col; k < c && same; ++k)
          same =
              shown[r][k].attr == pen.attr && shown[r][k].glyph < 0x7F && plain_cell(shown[r][k]);
        for (int k = pen.col; same && k < c; ++k)
          pen.out += shown[r][k].glyph < 0x20 ? ' ' : static_cast<char>(shown[r][k].glyph);
        if (same) pen.col = c;
      }
      pen.move(tr, c);
      pen.look(w.attr);
      put_utf8(pen.out, blank_w ? U' ' : w.glyph);
      // After the last column the terminal waits to wrap: place the cursor afresh.
      pen.col = c + 1 < kScreenCols ? c + 1 : -1;
      if (pen.col < 0) pen.row = -1;
    }
  }
  pen.move(v.cursor_row, v.cursor_col);
  tty_write_all(pen.out);
  direct.dirty = true;
  direct.top = top;
  direct.bottom = bottom;
  direct.attr = pen.attr;
  return true;
}

namespace {
// Brings ncurses' idea of the terminal up to what stdscr holds (all of it sent already),
// with its output going nowhere.
void quiet_update() {
  std::fflush(nullptr);
  if (dup3(direct.null_fd, direct.out_fd, O_CLOEXEC) < 0) {
    doupdate();
    return;
  }
  doupdate();
  std::fflush(nullptr);
  dup3(tty.fd, direct.out_fd, O_CLOEXEC);
}
}  // namespace

void direct_release(int rows, int row, int col) {
  if (!direct.dirty) return;
  quiet_update();
  std::string s;
  if (direct.top >= 0) terminfo_append(s, tiparm(cap("csr"), 0, rows - 1));
  terminfo_append_plain_attributes(s);
  terminfo_append(s, tiparm(cap("cup"), row < 0 ? 0 : row, col < 0 ? 0 : col));
  tty_write_all(s);
  direct.dirty = false;
  direct.top = direct.bottom = -1;
  direct.attr = -1;
}
