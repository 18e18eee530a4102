// Page display and scrolling over the main buffer; single steps move the window by the video
// scroll service and draw only the line that comes into view.
#include "browser/page.h"

#include <algorithm>
#include <string_view>

#include "browser/frame.h"
#include "browser/state.h"
#include "core/settings.h"
#include "document/document.h"
#include "platform/video.h"
#include "screen/console.h"
#include "screen/layout.h"
#include "screen/line_display.h"

namespace {
LinePainter line_painter = nullptr;

// A page step keeps one line, the bottom row.
int64_t page_step() { return browse.page_rows - 1; }

// Shows one line at the text window's cursor. A shortened line loses only a final line feed,
// so that drawing it on the bottom row does not scroll the window; a last line that the file
// left without one keeps its character.
void show_line(ListItem item, bool shortened) {
  LineBuffer buf;
  std::string_view text = item_text(item, buf);
  if (shortened && !text.empty() && text.back() == '\n') text.remove_suffix(1);
  const int row = text_window->rect->top + text_window->cursor_row;
  window_show_line(text_window, text);
  if (line_painter && item) line_painter(item, row);
}

// Shows up to a page of lines from first; the one on the bottom row is shortened.
void show_lines(ListItem first) {
  ListItem item = first;
  const int rows = browse.page_rows;
  for (int shown = 0; shown < rows && item; ++shown, item = item_next(item))
    show_line(item, shown == rows - 1);
}

void redraw_page(int64_t top) {
  window_clear(text_window);
  show_lines(list_item_at(doc.lines, top));
  position_report(top);
}

// One row up (up true) or down; the cursor goes to the opened row.
void scroll_text_window(bool up) {
  const Rectangle* r = text_window->rect;
  scroll_area(up, 1, text_window->attr, r->top, r->left, r->bottom, r->right);
  const int row = up ? r->bottom : r->top;
  set_cursor(row, r->left);
  text_window->cursor_col = 0;
  text_window->cursor_row = row - r->top;
  swap_text_attr(text_window->attr);
}
}  // namespace

void set_line_painter(LinePainter painter) { line_painter = painter; }

int64_t shown_top(int64_t top) {
  if (doc.lines->count == 0) return top;
  if (doc.short_file || top <= 1 || !list_item_at(doc.lines, top)) return 1;
  return top;
}

int64_t draw_page(int64_t top) {
  if (doc.lines->count == 0) return top;
  top = shown_top(top);
  show_lines(list_item_at(doc.lines, top));
  return top;
}

int64_t page_target(KeyCode key, int64_t top_line, int64_t count, int64_t line_count,
                    int64_t page_rows) {
  const int64_t step = page_rows - 1;
  const int64_t last_top = std::max<int64_t>(line_count - step, 1);
  switch (key) {
    case Key::Down:
      if (top_line >= last_top || count < 1) return top_line;
      return top_line + std::min(count, last_top - top_line);
    case Key::Up:
      if (top_line <= 1 || count < 1) return top_line;
      return top_line - std::min(count, top_line - 1);
    case Key::PgDn:
      if (top_line >= last_top) return top_line;
      return top_line + std::min(step, last_top - top_line);
    case Key::PgUp: return std::max<int64_t>(top_line - step, 1);
    case Key::Home: return 1;
    case Key::End: return last_top;
    default: return top_line;
  }
}

int64_t scroll_by_key(KeyCode key, int64_t count, int64_t top) {
  const int64_t n = doc.lines->count;
  if (doc.short_file || n == 0) return top;
  const bool line_key = key == Key::Up || key == Key::Down;
  const bool page_key = key == Key::PgUp || key == Key::PgDn || key == Key::Home || key == Key::End;
  if (!line_key && !page_key) return top;

  const int64_t target = page_target(key, top, count, n, browse.page_rows);
  if (line_key && target == top) return top;

  if (line_key && count == 1) {
    // One step: the other rows move with the window; only the new line is drawn.
    if (key == Key::Down) {
      scroll_window_up(count);
      show_line(list_item_at(doc.lines, target + page_step()), true);
    } else {
      scroll_window_down(count);
      show_line(list_item_at(doc.lines, target), true);
    }
    position_report(target);
  } else {
    redraw_page(target);
  }
  return target;
}

void scroll_window_up(int64_t count) {
  if (count > 1) return;
  scroll_text_window(true);
}

void scroll_window_down(int64_t count) {
  if (count > 1) return;
  scroll_text_window(false);
}
