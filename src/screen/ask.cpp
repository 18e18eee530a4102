// The yes/no question's answer, read the same way by every command that asks one.
#include "screen/ask.h"

#include "screen/console.h"
#include "screen/keys.h"

bool ask_yes_no(bool default_yes, void (*on_break)()) {
  set_echo(0);
  for (;;) {
    KeyCode k = read_key();
    if (k == Key::Break && on_break) on_break();
    if (k == Key::Enter) {
      set_echo(1);
      put_char(default_yes ? 'Y' : 'N');
      return default_yes;
    }
    KeyCode u = key_upper(k);
    if (u == 'Y' || u == 'N') {
      set_echo(1);
      put_char(k);
      return u == 'Y';
    }
    beep();
  }
}
