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
  run_shell();
  // On the screen rather than standard output: the child worked on this screen, and standard
  // output may be redirected away from the user.
  con_printf("\n%s\n", shared.return_text.c_str());
  read_key();
  window_clear(screen_window);
  hide_cursor();
  return kRepaint;
}
