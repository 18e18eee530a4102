// Terminfo without the curses screen: whether TERM can show a full screen, and escape
// sequences worked out with their padding. Kept apart because term.h defines macros with
// short common names.
#include <curses.h>
#include <term.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/environment.h"
#include "platform/safe_text.h"
#include "platform/terminal/tty.h"

namespace {
std::string* into = nullptr;
int append_char(int c) {
  into->push_back(static_cast<char>(c));
  return c;
}
}  // namespace

namespace {
// The descriptions tried, in order, for a TERM that terminfo does not know: most terminals
// that are not described speak xterm's language, and the others at least ANSI's.
constexpr const char* kFallbackTypes[] = {"xterm", "ansi", "vt100"};

enum class Described { Usable, NoCursor, Missing, NoDescriptor };

Described describe(const char* type, int fd) {
  int err = 0;
  errno = 0;
  if (setupterm(type, fd, &err) != OK)
    return errno == EMFILE || errno == ENFILE ? Described::NoDescriptor : Described::Missing;
  const char* cup = tigetstr("cup");
  const bool usable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return usable ? Described::Usable : Described::NoCursor;
}

}  // namespace

std::string terminfo_choose(int fd, std::string& type) {
  type.clear();
  const char* term = env_value("TERM");
  const bool named = term != nullptr;
  const Described own = named ? describe(term, fd) : Described::Missing;
  if (own == Described::Usable) return "";
  if (own == Described::NoCursor) return "TERM=" + safe_text(term) + " cannot move the cursor";
  if (own == Described::NoDescriptor) return std::strerror(EMFILE);
  for (const char* fallback : kFallbackTypes) {
    if (describe(fallback, fd) == Described::Usable) {
      type = fallback;
      return "";
    }
  }
  if (!named) return "TERM is not set";
  return "no terminal description for TERM=" + safe_text(term);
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

std::vector<TerminfoKey> terminfo_keys() {
  // The key capabilities and the keys they are.
  static const struct {
    const char* cap;
    TermKey key;
  } kCaps[] = {
      {"kf1", TermKey::F1},     {"kf2", TermKey::F2},       {"kf3", TermKey::F3},
      {"kf4", TermKey::F4},     {"kf5", TermKey::F5},       {"kf6", TermKey::F6},
      {"kf7", TermKey::F7},     {"kf8", TermKey::F8},       {"kf9", TermKey::F9},
      {"kf10", TermKey::F10},   {"kf11", TermKey::F11},     {"kf12", TermKey::F12},
      {"khome", TermKey::Home}, {"kcuu1", TermKey::Up},     {"kpp", TermKey::PgUp},
      {"kcub1", TermKey::Left}, {"kcuf1", TermKey::Right},  {"kend", TermKey::End},
      {"kcud1", TermKey::Down}, {"knp", TermKey::PgDn},     {"kich1", TermKey::Ins},
      {"kdch1", TermKey::Del},  {"kcbt", TermKey::BackTab},
  };
  std::vector<TerminfoKey> keys;
  if (!cur_term) return keys;
  for (const auto& c : kCaps) {
    const char* s = tigetstr(c.cap);
    // Only escape sequences: a single byte (Backspace as DEL, say) is read as that byte.
    if (s == nullptr || s == reinterpret_cast<char*>(-1) || s[0] != '\033' || s[1] == '\0')
      continue;
    keys.push_back(TerminfoKey{s, c.key});
  }
  // The longest first, so that a sequence is never taken for a shorter one it begins with.
  std::stable_sort(keys.begin(), keys.end(), [](const TerminfoKey& a, const TerminfoKey& b) {
    return a.bytes.size() > b.bytes.size();
  });
  return keys;
}

void terminfo_forget_attributes() {
  std::string discard;
  into = &discard;
  vidputs(A_BOLD | A_REVERSE, append_char);
  into = nullptr;
}
