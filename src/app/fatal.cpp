// The fatal-error exit.
#include "app/fatal.h"

#include <string>

#include "platform/presenter.h"
#include "platform/system.h"
#include "screen/console.h"

// The message is written only after present_close, so it lands on the restored terminal as
// ordinary output.
void fatal_error(std::string_view message) {
  clear_screen();
  cursor_home();
  present_close();
  std::string text = "ERROR : ";
  text.append(message);
  text.push_back('\n');
  stdout_write(text);
  platform_exit(1);
}
