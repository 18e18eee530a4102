// PRINT mode: the block always starts at the line on the first text row; Down adds the next
// line, Up takes the last one back, Enter ends the choice and Esc abandons it. The chosen lines
// are shown in the highlight colours and the page scrolls so that the last chosen line stays on
// the second-to-last text row (21 on the standard screen) once the block grows that far.
#include "output/collect.h"

#include <cstdint>
#include <string_view>

#include "browser/page.h"
#include "browser/state.h"
#include "containers/list.h"
#include "containers/stack.h"
#include "core/settings.h"
#include "document/document.h"
#include "help/shared_strings.h"
#include "platform/presenter.h"
#include "screen/console.h"
#include "screen/follow.h"
#include "screen/keys.h"
#include "screen/layout.h"

namespace {
constexpr const char* kBanner =
    "== PRINT Mode - Collecting Lines ===============================================";
constexpr const char* kArrowText =
    "Use Arrow Keys to Mark Text, 'Return' to Process, 'Esc' to Abort";
constexpr const char* kWaitText = "Please Wait - Processing Command";
constexpr int kFirstRow = 1;

void message(const char* text) {
  window_clear(message_window);
  con_write(text);
}

// Blanks the screen row in attr and writes the line there; the line's own line feed leaves
// the cursor at the start of the next row.
void show_line(int row, std::string_view text, int attr) {
  set_cursor(row, 0);
  swap_text_attr(attr);
  clear_to_eol();
  con_write_text(text);
  set_cursor(row + 1, 0);
}

// The line as it is now, copied: one cut away by another program is an empty line.
std::string_view text_of(ListItem item, LineBuffer& buf) { return item_text_copy(item, buf); }

// The block as it grows: its lines are on scratch_stack, the last of them (item) on screen row
// row.
struct Choice {
  int normal_attr;
  int64_t lines;   // in the main buffer
  int scroll_row;  // the last chosen line stays on this row while the page scrolls under it
  int64_t top;     // the page's top line
  int64_t count = 0;
  int row = kFirstRow;
  ListItem item{};
  bool done = false;
  LineBuffer buf{};

  // Takes the last chosen line back off the scratch stack.
  void drop_last() {
    stack_pop_str(scratch_stack);
    --count;
  }
  void up();
  void down();
  void follow_height();
};

// After a change of height: the last chosen line stays on the scroll row of the new height
// (the page moves under the block when that row is now higher), the page is drawn again with
// the chosen lines in the highlight colours, and the cursor goes below the last of them.
void Choice::follow_height() {
  scroll_row = browse.page_rows - 1;
  if (row > scroll_row) {
    top += row - scroll_row;
    row = scroll_row;
  }
  window_clear(text_window);
  draw_page(top);
  ListItem it = item;
  for (int r = row; r >= kFirstRow && r > row - count; --r, it = item_prev(it))
    show_line(r, text_of(it, buf), highlight_attr);
  swap_text_attr(normal_attr);
  message(kArrowText);
  set_cursor(row + 1, 0);
}

// Up: the last line goes back; the block's only line ends the choice, and above the page the
// page moves back one line.
void Choice::up() {
  if (count == 1) {
    swap_text_attr(normal_attr);
    set_cursor(kFirstRow, 0);
    drop_last();
    done = true;
  } else if (row == kFirstRow) {
    // The block reaches above the page: the page moves back one line.
    top = scroll_by_key(Key::Up, 1, top);
    item = item_prev(item);
    message(kArrowText);
    show_line(kFirstRow, text_of(item, buf), highlight_attr);
    std::string taken_back = stack_pop_str(scratch_stack);
    show_line(kFirstRow + 1, taken_back, normal_attr);
    set_cursor(kFirstRow + 1, 0);
    --count;
  } else {
    std::string taken_back = stack_pop_str(scratch_stack);
    show_line(row, taken_back, normal_attr);
    item = item_prev(item);
    set_cursor(row, 0);
    --row;
    --count;
  }
}

// Down: the next line joins the block; on the scroll row the page moves on under it.
void Choice::down() {
  if (lines == row) {
    done = true;
  } else if (row < scroll_row) {
    item = item_next(item);
    std::string_view text = text_of(item, buf);
    show_line(row + 1, text, highlight_attr);
    stack_push_str(text, scratch_stack);
    ++count;
    ++row;
  } else {
    item = item_next(item);
    std::string_view text = text_of(item, buf);
    stack_push_str(text, scratch_stack);
    ++count;
    if (top + browse.page_rows - 1 < lines) {
      top = scroll_by_key(Key::Down, 1, top);
      message(kArrowText);
      show_line(scroll_row, text_of(item, buf), highlight_attr);
    } else {
      done = true;  // the added line is the last line of the file
    }
  }
}
}  // namespace

Done collect_lines(int64_t top, void (*before_break)()) {
  if (block_stack->count != 0) return {0, kKeep};
  Choice c{.normal_attr = text_window->attr,
           .lines = doc.lines->count,
           .scroll_row = browse.page_rows - 1,
           .top = list_item_at(doc.lines, top) ? top : 1};

  window_clear(header_window);
  con_write(kBanner);
  message(kArrowText);

  c.item = list_item_at(doc.lines, c.top);
  c.done = !c.item;  // an empty buffer has nothing to choose
  if (c.item) {
    std::string_view text = text_of(c.item, c.buf);
    show_line(c.row, text, highlight_attr);
    stack_push_str(text, scratch_stack);
    c.count = 1;
  }
  set_cursor_shape(kBlockCursorStart, kBlockCursorEnd);
  // The banner stays on the header row; the page and the block follow the height.
  const ScreenLayer layer(1, [&c] { c.follow_height(); });

  while (!c.done) {
    // The last chosen line is the last line of the file.
    if (c.top + c.row - 1 >= c.lines) break;

    set_echo(0);
    KeyCode key = key_waiting();
    if (key == Key::Break) {
      if (before_break) before_break();
      break_exit();
    }
    if (key == Key::None) continue;
    key = read_key();
    set_echo(1);

    switch (key) {
      case Key::Enter: c.done = true; break;
      case Key::Esc:
        while (c.count > 0)
          c.drop_last();
        c.done = true;
        break;
      case Key::Up: c.up(); break;
      case Key::Down: c.down(); break;
      default: break;
    }
  }

  hide_cursor();
  message(kWaitText);
  present_flush();  // shown before a long write begins

  for (int64_t i = 0; i < c.count; ++i) {
    if (scratch_stack->count <= 0) return {0, moved_to(c.top)};
    stack_push_str(stack_pop_str(scratch_stack), block_stack);
  }
  return {block_stack->count == c.count ? 1 : 0, moved_to(c.top)};
}
