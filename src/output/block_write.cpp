// Writing the chosen block and the output commands' message box.
#include "output/block_write.h"

#include "containers/argument.h"
#include "containers/stack.h"
#include "core/settings.h"
#include "help/shared_strings.h"
#include "platform/file_io.h"
#include "screen/console.h"
#include "screen/follow.h"
#include "screen/palette.h"
#include "screen/window.h"
#include "text/sgr.h"

namespace {
constexpr int kBoxTop = 4, kBoxLeft = 11, kBoxWidth = 29, kBoxHeight = 5;
// Row 6 is the middle of the five rows 4 to 8.
constexpr int kBoxTextRow = 6, kBoxTextCol = 11;
}  // namespace

uint64_t block_bytes() {
  uint64_t n = 0;
  for (const StackItem* item = block_stack->top; item; item = item->next)
    n += item->arg->text.size();
  return n;
}

void drop_block() {
  while (block_stack->count > 0)
    arg_free(stack_pop(block_stack));
}

bool write_block(int fd) {
  bool ok = true;
  while (block_stack->count > 0) {
    Argument* line = stack_pop(block_stack);
    // What is written is the text: its colour sequences stay behind.
    if (ok)
      ok = write_all(fd, text::may_hold_sgr(line->text) ? text::without_sgr(line->text) : line->text);
    arg_free(line);
  }
  return ok;
}

void show_output_box(const char* text) {
  const Attributes& c = palette().output_box;
  Attributes* attrs = attr_new(c.background, c.foreground, c.bright, c.blink);
  // One object serves as both attribute arguments, so it is freed once, after the window.
  Window* box = popup_open(attrs, attrs, kBoxTop, kBoxLeft, kBoxWidth, kBoxHeight);
  set_cursor(kBoxTextRow, kBoxTextCol);
  con_write(text);
  window_free(box);
  attr_free(attrs);
}

void wait_output_key() {
  const ScreenLayer box(kDialogKeepRows);  // the box stays in its rows at any height
  int echo = get_echo();
  set_echo(0);
  KeyCode key = read_key();
  set_echo(echo);
  if (key == Key::Break) break_exit();
}
