// Marks and MARK mode: the cursor and the chosen run are shown by changing only the attributes
// of the text window's cells; the mark itself is written into the line's text.
#include "marks/marks.h"

#include <algorithm>
#include <new>

#include "core/fatal.h"
#include "core/settings.h"
#include "browser/frame.h"
#include "browser/state.h"
#include "platform/video.h"
#include "screen/console.h"
#include "screen/layout.h"

namespace {
constexpr char kUnderscore = '_', kBackspace = '\b', kLineFeed = '\n';
constexpr char kMarkBanner[] = "== MARK Mode Active ";
constexpr int kLastColumn = 78;  // the last column a display line can reach
constexpr int kFirstTextRow = 1;

// The number of characters before the line feed.
int64_t visible_length(ListItem item) {
  LineBuffer buf;
  std::string_view t = item_text(item, buf);
  return static_cast<int64_t>(t.size()) - (!t.empty() && t.back() == kLineFeed ? 1 : 0);
}

void unmark(ListItem item) {
  LineBuffer buf;
  item_set_text(item, de_mark(item_text(item, buf)));
  item_set_flag(item, 0);
}

void highlight(int row, int col) { video_put_attr(row, col, static_cast<uint8_t>(highlight_attr)); }
void restore_cell(int row, int col) {
  video_put_attr(row, col, static_cast<uint8_t>(text_window->attr));
}

enum class Poll { Key, Break };

// Waits for a key without taking a waiting Ctrl-Break; the key is read with echo off.
Poll next_key(KeyCode& key) {
  for (;;) {
    KeyCode waiting = key_waiting();
    if (waiting == Key::Break) return Poll::Break;
    if (waiting == Key::None) continue;
    const int echo = get_echo();
    set_echo(0);
    key = read_key();
    set_echo(echo);
    return Poll::Key;
  }
}

// What mark mode keeps while it runs.
struct MarkCursor {
  int row = kFirstTextRow, col = 0;
  int64_t line = 1;
  ListItem item;
  int64_t length = 0;  // visible characters of the line
  int64_t start = 0, width = 1;

  void move_to(int new_row, int new_col) {
    restore_cell(row, col);
    row = new_row;
    col = new_col;
    highlight(row, col);
    set_cursor(row, col);
  }
};
}  // namespace

std::string de_mark(std::string_view text) {
  std::string out;
  try {
    out.reserve(text.size());
  } catch (const std::bad_alloc&) {
    fatal_error("Out of String Space in de_mark");
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kBackspace) continue;
    if (text[i] == kUnderscore && i + 1 < text.size() && text[i + 1] == kBackspace) continue;
    out.push_back(text[i]);
  }
  return out;
}

void underline_range(ListItem item, int64_t start, int64_t width) {
  LineBuffer buf;
  std::string_view t = item_text(item, buf);
  const size_t first = static_cast<size_t>(std::clamp<int64_t>(start, 0, static_cast<int64_t>(t.size())));
  const size_t end = static_cast<size_t>(
      std::clamp<int64_t>(start + std::max<int64_t>(width, 0), static_cast<int64_t>(first), static_cast<int64_t>(t.size())));
  std::string out;
  try {
    out.reserve(t.size() + 2 * (end - first));
  } catch (const std::bad_alloc&) {
    fatal_error("Out of String Space in MARK");
  }
  out.append(t.substr(0, first));
  for (size_t i = first; i < end; ++i) {
    if (t[i] != kLineFeed) {
      out.push_back(kUnderscore);
      out.push_back(kBackspace);
    }
    out.push_back(t[i]);
  }
  out.append(t.substr(end));
  item_set_text(item, std::move(out));
  item_set_flag(item, 1);
}

int mark_mode() {
  if (main_buffer->count == 0) {
    beep();
    return 0;
  }
  write_header(mode_banner(kMarkBanner));
  browse.screen_drawn = 0;

  MarkCursor m;
  m.line = browse.top_line;
  m.item = browse.top_item ? browse.top_item : list_item_at(main_buffer, browse.top_line);
  if (!m.item) {
    m.line = 1;
    m.item = list_head(main_buffer);
  }
  m.length = visible_length(m.item);
  set_cursor(m.row, m.col);
  set_cursor_shape(kNormalCursorStart, kNormalCursorEnd);
  highlight(m.row, m.col);

  // First stage: the line and the first character of the run.
  const int64_t page_bottom = browse.top_line + browse.page_rows - 1;
  bool aborted = false;
  for (bool choosing = true; choosing;) {
    KeyCode k = Key::None;
    if (next_key(k) == Poll::Break) {
      aborted = true;
      break;
    }
    switch (k) {
      case Key::Up:
        if (m.line == browse.top_line) {
          beep();
          break;
        }
        m.move_to(m.row - 1, 0);
        m.item = item_prev(m.item);
        --m.line;
        m.length = visible_length(m.item);
        m.start = 0;
        break;
      case Key::Down:
        if (m.line == page_bottom || m.line == main_buffer->count) {
          beep();
          break;
        }
        m.move_to(m.row + 1, 0);
        m.item = item_next(m.item);
        ++m.line;
        m.length = visible_length(m.item);
        m.start = 0;
        break;
      case Key::Right:
        if (m.start >= m.length - 1 || m.col == kLastColumn || item_flag(m.item) == 1) {
          beep();
          break;
        }
        m.move_to(m.row, m.col + 1);
        ++m.start;
        break;
      case Key::Left:
        if (m.start == 0) {
          beep();
          break;
        }
        m.move_to(m.row, m.col - 1);
        --m.start;
        break;
      case Key::Enter: choosing = false; break;
      case Key::Esc:
        aborted = true;
        choosing = false;
        break;
      default: break;
    }
  }

  // Ending the first stage on a marked line, whichever way, unmarks it.
  if (item_flag(m.item) == 1) {
    unmark(m.item);
    hide_cursor();
    return 0;
  }
  if (aborted) {
    hide_cursor();
    return 0;
  }

  // Second stage: the end of the run; the cells passed stay highlighted.
  for (;;) {
    KeyCode k = Key::None;
    if (next_key(k) == Poll::Break) break;
    if (k == Key::Right) {
      if (m.start + m.width - 1 >= m.length - 1) {
        beep();
        continue;
      }
      ++m.col;
      highlight(m.row, m.col);
      set_cursor(m.row, m.col);
      ++m.width;
    } else if (k == Key::Left) {
      if (m.width == 1) {
        beep();
        continue;
      }
      restore_cell(m.row, m.col);
      --m.col;
      set_cursor(m.row, m.col);
      --m.width;
    } else if (k == Key::Enter) {
      underline_range(m.item, m.start, m.width);
      hide_cursor();
      return 1;
    } else if (k == Key::Esc) {
      break;
    }
  }
  hide_cursor();
  return 0;
}

int unmark_all() {
  browse.screen_drawn = 0;
  for (ListItem item = list_head(main_buffer); item; item = item_next(item))
    if (item_flag(item) == 1) unmark(item);
  return 1;
}
