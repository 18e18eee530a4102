// Terminfo without the curses screen: whether TERM can show a full screen, and escape
// sequences worked out with their padding. Kept apart because term.h defines macros with
// short common names.
#include <curses.h>
#include <term.h>

#include <string>

#include "platform/terminal/tty.h"

namespace {
std::string* into = nullptr;
int append_char(int c) {
  into->push_back(static_cast<char>(c));
  return c;
}
}  // namespace

bool terminfo_usable(int fd) {
  int err = 0;
  if (setupterm(nullptr, fd, &err) != OK) return false;
  const char* cup = tigetstr("cup");
  const bool usable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return usable;
}

void terminfo_append(std::string& s, const char* text) {
  if (!text) return;
  into = &s;
  tputs(text, 1, append_char);
  into = nullptr;
}

void terminfo_append_plain_attributes(std::string& s) {
  terminfo_append(s, exit_attribute_mode);
  terminfo_append(s, orig_pair);
}

void terminfo_forget_attributes() {
  std::string discard;
  into = &discard;
  vidputs(A_BOLD | A_REVERSE, append_char);
  into = nullptr;
}
