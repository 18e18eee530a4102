// The yes/no question's answer, read the same way by every command that asks one.
#include "screen/ask.h"

#include "screen/console.h"
#include "screen/keys.h"

std::optional<bool> ask_yes_no_key(bool default_yes, void (*on_break)()) {
  set_echo(0);
  const KeyCode k = read_key();
  if (k == Key::Break && on_break) on_break();
  set_echo(1);
  if (k == Key::Enter) {
    put_char(default_yes ? 'Y' : 'N');
    return default_yes;
  }
  const KeyCode u = key_upper(k);
  if (u == 'Y' || u == 'N') {
    put_char(k);
    return u == 'Y';
  }
  beep();
  return std::nullopt;
}

bool ask_yes_no(bool default_yes, void (*on_break)()) {
  for (;;)
    if (const std::optional<bool> answer = ask_yes_no_key(default_yes, on_break)) return *answer;
}
