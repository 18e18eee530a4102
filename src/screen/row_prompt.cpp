// The message-row prompt: the entry is drawn again after every key (it is short, and a recalled
// entry replaces it whole).
#include "screen/row_prompt.h"

#include "core/settings.h"
#include "screen/console.h"
#include "screen/follow.h"
#include "screen/layout.h"
#include "text/utf8.h"

namespace {
constexpr size_t kMaxColumns = 78;  // the lead and the entry on one row

void draw(std::string_view lead, const std::string& entry, bool utf8) {
  window_clear(message_window);
  con_write(lead);
  // The end of a long entry shows.
  con_write_text(text::suffix_columns(entry, kMaxColumns - lead.size(), utf8));
}
}  // namespace

std::optional<std::string> row_prompt(std::string_view lead, std::vector<std::string>& history,
                                      void (*on_break)()) {
  const bool utf8 = utf8_text();
  std::string entry;
  size_t recalled = history.size();  // the history entry shown, history.size(): none
  set_cursor_shape(kBlockCursorStart, kBlockCursorEnd);
  const int echo = set_echo(0);
  // At a new height the message row moves: the entry is drawn again there.
  const ScreenLayer layer(0, [&] { draw(lead, entry, utf8); });
  auto done = [&](std::optional<std::string> r) {
    hide_cursor();
    set_echo(echo);
    if (r && !r->empty() && (history.empty() || history.back() != *r)) history.push_back(*r);
    return r;
  };
  for (;;) {
    draw(lead, entry, utf8);
    const KeyCode k = read_key();
    if (k == Key::Break) on_break();
    const char32_t typed = utf8 ? typed_char(k) : 0;
    if (typed >= 0xA0 && typed <= 0x10FFFF) {
      text::append_utf8(entry, typed);
    } else if (k >= 0x20 && k <= 0x7E) {
      entry.push_back(static_cast<char>(k));
    } else if (k == Key::Backspace && !entry.empty()) {
      const std::vector<size_t> starts = text::cluster_starts(entry, utf8);
      entry.resize(starts.empty() ? 0 : starts.back());
    } else if (k == Key::Up && recalled > 0) {
      entry = history[--recalled];
    } else if (k == Key::Down && recalled < history.size()) {
      ++recalled;
      entry = recalled < history.size() ? history[recalled] : std::string();
    } else if (k == Key::Esc) {
      if (entry.empty()) return done(std::nullopt);
      entry.clear();
      recalled = history.size();
    } else if (k == Key::Enter) {
      return done(entry);
    }
  }
}
