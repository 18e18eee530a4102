// Marks and MARK mode: the cursor and the chosen run are shown by changing only the attributes
// of the text window's cells; the mark itself is written into the line's text.
#include "marks/marks.h"

#include <algorithm>
#include <new>

#include "browser/frame.h"
#include "browser/state.h"
#include "core/fatal.h"
#include "core/settings.h"
#include "document/document.h"
#include "platform/video.h"
#include "screen/console.h"
#include "screen/follow.h"
#include "screen/layout.h"
#include "text/underline.h"
#include "text/utf8.h"

namespace {
constexpr char kUnderscore = '_', kBackspace = '\b', kLineFeed = '\n';
constexpr char kMarkBanner[] = "== MARK Mode Active ";
constexpr int kLastColumn = 78;  // the last column a display line can reach
constexpr int kFirstTextRow = 1;

// The characters of a line before its line feed (a character with the marks after it is one)
// and the screen column each starts at.
struct LineChars {
  std::vector<int> col;    // per character, its first column
  std::vector<int> width;  // per character, its columns (at least 1)
  int64_t count() const { return static_cast<int64_t>(col.size()); }
};

LineChars line_chars(ListItem item) {
  LineBuffer buf;
  std::string_view t = item_text(item, buf);
  if (!t.empty() && t.back() == kLineFeed) t.remove_suffix(1);
  const bool utf8 = utf8_text();
  const std::vector<size_t> starts = text::cluster_starts(t, utf8);
  LineChars lc;
  int col = 0;
  for (size_t k = 0; k < starts.size(); ++k) {
    const size_t end = k + 1 < starts.size() ? starts[k + 1] : t.size();
    const int w = std::max<int>(
        1, static_cast<int>(text::columns(t.substr(starts[k], end - starts[k]), utf8)));
    lc.col.push_back(col);
    lc.width.push_back(w);
    col += w;
  }
  return lc;
}

void unmark(ListItem item) {
  LineBuffer buf;
  item_set_text(item, de_mark(item_text(item, buf)));
  item_set_flag(item, 0);
}

// The cells of the character at (row, col): two for a wide one.
void paint(int row, int col, int width, int attr) {
  for (int k = 0; k < width; ++k)
    video_put_attr(row, col + k, static_cast<uint8_t>(attr));
}

enum class Poll { Key, Break, Moved };

// Waits for a key without taking a waiting Ctrl-Break; the key is read with echo off. Moved:
// a change of height took the cursor to another line (moved is set) before a key came.
Poll next_key(KeyCode& key, bool& moved) {
  for (;;) {
    KeyCode waiting = key_waiting();
    if (moved) {
      moved = false;
      return Poll::Moved;
    }
    if (waiting == Key::Break) return Poll::Break;
    if (waiting == Key::None) continue;
    const int echo = get_echo();
    set_echo(0);
    key = read_key();
    set_echo(echo);
    return Poll::Key;
  }
}

// What mark mode keeps while it runs. col is the screen column of the character under the
// cursor (start + width - 1 in the second stage).
struct MarkCursor {
  int row = kFirstTextRow, col = 0;
  int64_t line = 1;
  ListItem item;
  LineChars chars;  // the line's characters; length is their number
  int64_t length = 0;
  int64_t start = 0, width = 1;
  bool second_stage = false;  // choosing the end of the run
  bool moved = false;         // a change of height took the cursor to another line

  // The last line on the screen now.
  static int64_t page_bottom() {
    return std::min(browse.top_line + browse.page_rows - 1, doc.lines->count);
  }

  int cells_at(int64_t k) const { return k < length ? chars.width[static_cast<size_t>(k)] : 1; }
  int column_of(int64_t k) const { return k < length ? chars.col[static_cast<size_t>(k)] : 0; }
  CellRow shown{};  // the row as the line is drawn there, before the cursor went over it
  void take_line(ListItem it) {
    item = it;
    chars = line_chars(it);
    length = chars.count();
    for (int c = 0; c < kScreenCols; ++c)
      shown[static_cast<size_t>(c)] = video_get(row, c);
  }
  void highlight(int64_t k) { paint(row, column_of(k), cells_at(k), highlight_attr); }
  // The cells of character k as the line showed them (in the text's own colours).
  void restore(int64_t k) {
    const int col0 = column_of(k);
    for (int c = col0; c < col0 + cells_at(k) && c < kScreenCols; ++c)
      video_put_cell(row, c, shown[static_cast<size_t>(c)]);
  }
  // The cursor onto character k (of the line on row, taken already).
  void show_at(int64_t k) {
    col = column_of(k);
    highlight(k);
    set_cursor(row, col);
  }
  // After a change of height (the page drawn again at the top line): the cursor stays on its
  // line while that shows, else it goes to the last line that does, at its first character;
  // the chosen cells are highlighted again.
  void follow_height() {
    const int64_t bottom = page_bottom();
    if (line > bottom) {
      ListItem it = item;
      for (int64_t k = line; k > bottom; --k)
        it = item_prev(it);
      row -= static_cast<int>(line - bottom);
      line = bottom;
      take_line(it);
      start = 0;
      width = 1;
      moved = true;
      show_at(0);
      return;
    }
    if (!second_stage) {
      show_at(start);
      return;
    }
    for (int64_t k = start; k < start + width; ++k)
      highlight(k);
    col = column_of(start + width - 1);
    set_cursor(row, col);
  }
  // The cursor onto the first character of the line above (step -1) or below (step 1).
  void change_line(int step) {
    restore(start);
    row += step;
    line += step;
    take_line(step < 0 ? item_prev(item) : item_next(item));
    start = 0;
    show_at(0);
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

void underlined_copy(std::string_view t, int64_t start, int64_t width, std::string& out) {
  try {
    text::underlined(t, start, width, utf8_text(), out);
  } catch (const std::bad_alloc&) {
    fatal_error("Out of String Space in MARK");
  }
}

void underline_range(ListItem item, int64_t start, int64_t width) {
  // A line that is the file's bytes keeps them: the run goes beside its record.
  if (item_mark_run(item, start, width, utf8_text())) return;
  LineBuffer buf;
  // One buffer for every call: marking many lines in a row allocates nothing each time.
  static std::string out;
  // The text as it is now (a line of the file cut away meanwhile is an empty line); the run
  // is bounded by it.
  underlined_copy(item_text_copy(item, buf), start, width, out);
  item_set_text_flag(item, out, 1);
}

namespace {
// First stage: the line and the first character of the run. False when it was given up (Esc
// or Ctrl-Break).
bool choose_start(MarkCursor& m) {
  m.second_stage = false;
  for (;;) {
    KeyCode k = Key::None;
    const Poll poll = next_key(k, m.moved);
    if (poll == Poll::Break) return false;
    if (poll == Poll::Moved) continue;
    switch (k) {
      case Key::Up:
        if (m.line == browse.top_line) {
          beep();
          break;
        }
        m.change_line(-1);
        break;
      case Key::Down:
        // The page as it is now: its height follows the terminal's.
        if (m.line >= MarkCursor::page_bottom()) {
          beep();
          break;
        }
        m.change_line(1);
        break;
      case Key::Right:
        if (m.start >= m.length - 1 || m.column_of(m.start + 1) > kLastColumn ||
            item_flag(m.item) == 1) {
          beep();
          break;
        }
        m.restore(m.start);
        m.show_at(++m.start);
        break;
      case Key::Left:
        if (m.start == 0) {
          beep();
          break;
        }
        m.restore(m.start);
        m.show_at(--m.start);
        break;
      case Key::Enter: return true;
      case Key::Esc: return false;
      default: break;
    }
  }
}

enum class End { Marked, GaveUp, Moved };

// Second stage: the end of the run; the cells passed stay highlighted. Marked when Enter
// marked the run, GaveUp after Esc or Ctrl-Break, Moved when a change of height took the cursor
// to another line (the choice starts again there).
End choose_end(MarkCursor& m) {
  m.second_stage = true;
  for (;;) {
    KeyCode k = Key::None;
    const Poll poll = next_key(k, m.moved);
    if (poll == Poll::Break) return End::GaveUp;
    if (poll == Poll::Moved) return End::Moved;
    if (k == Key::Right) {
      if (m.start + m.width - 1 >= m.length - 1) {
        beep();
        continue;
      }
      m.show_at(m.start + m.width);
      ++m.width;
    } else if (k == Key::Left) {
      if (m.width == 1) {
        beep();
        continue;
      }
      m.restore(m.start + m.width - 1);
      --m.width;
      m.col = m.column_of(m.start + m.width - 1);
      set_cursor(m.row, m.col);
    } else if (k == Key::Enter) {
      underline_range(m.item, m.start, m.width);
      return End::Marked;
    } else if (k == Key::Esc) {
      return End::GaveUp;
    }
  }
}
}  // namespace

Done mark_mode() {
  if (doc.lines->count == 0) {
    beep();
    return {0, kKeep};
  }
  write_header(mode_banner(kMarkBanner));

  MarkCursor m;
  m.line = browse.top_line;
  m.item = browse_top_item();
  if (!m.item) {
    m.line = 1;
    m.item = list_head(doc.lines);
  }
  m.take_line(m.item);
  set_cursor_shape(kNormalCursorStart, kNormalCursorEnd);
  m.show_at(0);
  // The banner stays on the header row; the page, the cursor and the run follow the height.
  const ScreenLayer layer(1, [&m] { m.follow_height(); });

  for (;;) {
    const bool chosen = choose_start(m);
    // Ending the first stage on a marked line, whichever way, unmarks it.
    if (item_flag(m.item) == 1) {
      unmark(m.item);
      hide_cursor();
      return {0, kRepaint};
    }
    if (!chosen) {
      hide_cursor();
      return {0, kRepaint};
    }
    const End end = choose_end(m);
    if (end == End::Moved) continue;
    hide_cursor();
    return {end == End::Marked ? 1 : 0, kRepaint};
  }
}

After unmark_all() {
  for (ListItem item = list_head(doc.lines); item; item = item_next(item))
    if (item_flag(item) == 1) unmark(item);
  return kRepaint;
}
