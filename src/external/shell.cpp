// The shell command: the command interpreter as a child on the program's own screen.
#include "external/shell.h"

#include "external/interpreter.h"
#include "help/shared_strings.h"
#include "screen/console.h"
#include "screen/layout.h"

namespace {
constexpr int kHalfCursorStart = 2, kHalfCursorEnd = 5;
}

After dos_shell() {
  set_cursor_shape(kHalfCursorStart, kHalfCursorEnd);
  window_clear(screen_window);
  con_printf("Going to DOS\nType \"EXIT\" to return to Quillscroll\n");
  // The return text goes after the shell's own output, which stays until the key (on the
  // screen rather than standard output: the child worked on this screen, and standard output
  // may be redirected away from the user).
  run_shell(shared.return_text);
  window_clear(screen_window);
  hide_cursor();
  return kRepaint;
}
