// Screen save and line display, straight on the video buffer.
#include "screen/line_display.h"

#include <new>

#include "core/fatal.h"
#include "core/settings.h"
#include "screen/console.h"
#include "screen/palette.h"

namespace {
constexpr int kFnScrollUp = 0x06;
constexpr char kUnderscore = '_', kBackspace = '\b', kLineFeed = '\n';

// The drawing position of one window_show_line call, kept in step with the window's cursor.
struct Pen {
  Window* w;
  int row, col;

  void scroll_if_below() {
    const Rectangle* r = w->rect;
    if (row > r->bottom) {
      video_call(kFnScrollUp << 8 | 1, (w->attr & 0xFF) << 8, (r->top & 0xFF) << 8 | (r->left & 0xFF),
                 (r->bottom & 0xFF) << 8 | (r->right & 0xFF));
      row = r->bottom;
    }
    w->cursor_row = row - r->top;
  }
  void place(unsigned char ch, int attr) {
    video_put(row, col, ch, static_cast<uint8_t>(attr));
    ++col;
    w->cursor_col = col - w->rect->left;
    if (col > w->rect->right) {
      col = w->rect->left;
      w->cursor_col = 0;
      ++row;
      scroll_if_below();
    }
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
}  // namespace

SavedArea* screen_save(int top, int left, int right, int bottom) {
  Rectangle screen{0, 0, kScreenCols - 1, video_rows() - 1};
  Rectangle area{top, left, right, bottom};
  if (!rect_inside(&area, &screen)) fatal_error("Window won't fit on Screen");
  SavedArea* saved = new (std::nothrow) SavedArea{top, left, right, bottom, {}};
  if (!saved) fatal_error("Cannot allocate video storage structure");
  saved->cells.reserve(static_cast<size_t>((bottom - top + 1) * (right - left + 1)));
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) saved->cells.push_back(video_get(r, c));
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
  size_t i = 0;
  while (i < s.size()) {
    int room = w->rect->right - pen.col + 1;
    int collected = 0;
    bool line_due = false;
    while (i < s.size()) {
      if (underline_at(s, i)) {
        if (collected > 0) break;
        while (underline_at(s, i)) {
          i += 2;
          if (i >= s.size() || s[i] == '\0' || s[i] == kLineFeed) fatal_error("Unexpected End of Line");
          pen.place(static_cast<unsigned char>(s[i]), ul);
          ++i;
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
      pen.place(static_cast<unsigned char>(s[i]), w->attr);
      ++i;
      if (++collected >= room) break;
    }
    if (line_due) pen.new_line();
    set_cursor(pen.row, pen.col);
  }
  return 1;
}
