// Screen save and line display, straight on the video buffer.
#include "screen/line_display.h"

#include <new>

#include "core/fatal.h"
#include "core/settings.h"
#include "screen/console.h"
#include "screen/palette.h"
#include "screen/text_colours.h"
#include "text/sgr.h"
#include "text/utf8.h"

namespace {
constexpr char kUnderscore = '_', kBackspace = '\b', kLineFeed = '\n';

// The drawing position of one window_show_line call, kept in step with the window's cursor,
// and the cell of the last character drawn (the one a combining mark goes onto).
struct Pen {
  Window* w;
  int row, col;
  int last_row = -1, last_col = -1;

  void scroll_if_below() {
    const Rectangle* r = w->rect;
    if (row > r->bottom) {
      scroll_area(true, 1, w->attr, r->top, r->left, r->bottom, r->right);
      row = r->bottom;
      --last_row;
    }
    w->cursor_row = row - r->top;
  }
  void advance(int cells) {
    last_row = row;
    last_col = col;
    col += cells;
    w->cursor_col = col - w->rect->left;
    if (col > w->rect->right) {
      col = w->rect->left;
      w->cursor_col = 0;
      ++row;
      scroll_if_below();
    }
  }
  void place(unsigned char ch, int attr, CellColour colour = {}) {
    video_put(row, col, ch, static_cast<uint8_t>(attr), colour);
    advance(1);
  }
  void place(const text::Char& c, const TextLook& look) { place(c, look.attr, look.colour); }
  // One character of the text: a byte as its code page 437 glyph, or a UTF-8 character (a wide
  // one left of a single last cell starts the next row; a mark goes onto the last character).
  void place(const text::Char& c, int attr, CellColour colour = {}) {
    if (!c.multibyte) {
      place(static_cast<unsigned char>(c.cp), attr, colour);
      return;
    }
    if (c.width == 0) {
      if (last_row >= w->rect->top && text::is_mark(c.cp)) video_add_mark(last_row, last_col, c.cp);
      return;
    }
    if (c.width == 2 && col == w->rect->right) place(' ', w->attr);
    video_put_char(row, col, c.cp, c.width, static_cast<uint8_t>(attr), colour);
    advance(c.width);
  }
  void new_line() {
    col = w->rect->left;
    w->cursor_col = 0;
    ++row;
    scroll_if_below();
  }
};

bool underline_at(std::string_view s, size_t i) {
  return i + 1 < s.size() && s[i] == kUnderscore && s[i + 1] == kBackspace;
}

// The colours of the text as far as it is drawn, and how they look in the window.
struct Colours {
  text::Sgr state;
  int base, underline;
  bool colour_screen;
  TextLook look() const { return text_look(state, base, underline, colour_screen); }
  // Takes the colour sequences at s[i]: the position after them.
  size_t take(std::string_view s, size_t i) {
    while (const size_t n = text::sgr_length(s, i)) {
      text::sgr_apply(state, s.substr(i, n));
      i += n;
    }
    return i;
  }
};
}  // namespace

SavedArea* screen_save(int top, int left, int right, int bottom) {
  Rectangle screen{0, 0, kScreenCols - 1, video_rows() - 1};
  Rectangle area{top, left, right, bottom};
  if (!rect_inside(&area, &screen)) fatal_error("Window won't fit on Screen");
  SavedArea* saved = new (std::nothrow) SavedArea{top, left, right, bottom, {}};
  if (!saved) fatal_error("Cannot allocate video storage structure");
  saved->cells.reserve(static_cast<size_t>((bottom - top + 1) * (right - left + 1)));
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      saved->cells.push_back(video_get(r, c));
  return saved;
}

void screen_restore(SavedArea* area) {
  size_t i = 0;
  for (int r = area->top; r <= area->bottom; ++r)
    for (int c = area->left; c <= area->right; ++c) {
      video_put_cell(r, c, area->cells[i++]);
    }
  delete area;
}

int underline_attr() { return palette().underline; }

int window_show_line(Window* w, std::string_view s) {
  if (!w->ready || s.empty()) return 0;
  swap_text_attr(w->attr);
  const int ul = underline_attr();
  Pen pen{w, w->rect->top + w->cursor_row, w->rect->left + w->cursor_col};
  set_cursor(pen.row, pen.col);
  const bool utf8 = utf8_text();
  Colours colours{{}, w->attr, ul, settings.colour_mode == 1};
  size_t i = 0;
  while (i < s.size()) {
    int room = w->rect->right - pen.col + 1;
    int collected = 0;
    bool line_due = false;
    while (i < s.size()) {
      if (underline_at(s, i)) {
        if (collected > 0) break;
        while (underline_at(s, i)) {
          // A marked character is drawn in the underline colour over any of the text's own.
          i = colours.take(s, i + 2);
          if (i >= s.size() || s[i] == '\0' || s[i] == kLineFeed)
            fatal_error("Unexpected End of Line");
          const text::Char c = text::char_at(s, i, utf8);
          pen.place(c, ul);
          i += static_cast<size_t>(c.len);
        }
        swap_text_attr(w->attr);
        break;
      }
      if (s[i] == kLineFeed) {
        // A blank that takes the row's last cell wraps, and that wrap ends the line: a line
        // that fits the row takes one row even when it ends in an underlined run.
        bool wraps = false;
        if (collected == 0) {
          wraps = pen.col == w->rect->right;
          pen.place(' ', w->attr);
        }
        ++i;
        line_due = !wraps;
        break;
      }
      const text::Char c = text::char_at(s, i, utf8);
      i += static_cast<size_t>(c.len);
      if (c.sgr) {
        const size_t n = static_cast<size_t>(c.len);
        text::sgr_apply(colours.state, s.substr(i - n, n));
        continue;
      }
      pen.place(c, colours.look());
      if ((collected += c.width) >= room) break;
    }
    if (line_due) pen.new_line();
    set_cursor(pen.row, pen.col);
  }
  return 1;
}
