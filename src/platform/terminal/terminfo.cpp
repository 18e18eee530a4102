// The terminfo check: whether the terminal named by TERM can show a full screen. Kept apart
// because term.h defines macros with short common names.
#include <curses.h>
#include <term.h>

#include "platform/terminal/tty.h"

bool terminfo_usable(int fd) {
  int err = 0;
  if (setupterm(nullptr, fd, &err) != OK) return false;
  const char* cup = tigetstr("cup");
  const bool usable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return usable;
}
