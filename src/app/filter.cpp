// The filter's view: a list of the matching file lines' display lines (views of the same
// bytes, or copies of owned texts), the place of each in the whole text, and the way back.
#include "app/filter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/startup.h"
#include "browser/frame.h"
#include "browser/page.h"
#include "containers/file_lines.h"
#include "containers/list.h"
#include "core/settings.h"
#include "document/document.h"
#include "help/shared_strings.h"
#include "platform/video.h"
#include "screen/console.h"
#include "screen/layout.h"
#include "screen/row_prompt.h"
#include "search/pager_search.h"
#include "search/regex.h"
#include "search/regex_search.h"

namespace {
struct FilterState {
  List* whole = nullptr;            // the whole text while the filter is on
  std::vector<int64_t> shown_from;  // [i]: the item of the whole text view item i + 1 shows
  std::vector<std::string> history;
};
FilterState filter;

void on_break() { break_exit(); }

CommandResult say(const std::string& text, bool ring, After after = kKeep) {
  if (ring) beep();
  window_clear(message_window);
  con_write_text(text.substr(0, kScreenCols - 1));
  return {after, true};
}

// Appends item it of the whole text to the view as it is: a view of the same bytes (with its
// mark's run), or a copy.
void copy_item(List* view, ListItem it) { list_append_copy(view, it); }

// The marks made in the view go back to the lines of the whole text they show.
void marks_back() {
  LineBuffer a, b;
  ListItem v = list_head(doc.lines);
  for (size_t i = 0; v && i < filter.shown_from.size(); ++i, v = item_next(v)) {
    ListItem w = list_item_at(filter.whole, filter.shown_from[i]);
    if (item_flag(v) == item_flag(w) && item_is_view(v)) continue;
    const std::string_view tv = item_text(v, a);
    if (item_flag(v) != item_flag(w) || tv != item_text(w, b)) {
      item_set_text(w, std::string(tv));
      item_set_flag(w, item_flag(v));
    }
  }
}

// The buffer shown becomes list; the counts and the status line follow.
void show_buffer(List* list, bool filtered) {
  doc.lines = list;
  doc.line_count = list->count;
  const std::string name = filtered ? settings.file_name + " (filtered)" : settings.file_name;
  doc.status_line = make_status_line(name, doc.line_count);
  fit_screen_height();
  pager_search_new_buffer();
}

void filter_off() {
  if (!filter.whole) return;
  marks_back();
  List* view = doc.lines;
  show_buffer(filter.whole, false);
  list_free(view);
  filter.whole = nullptr;
  filter.shown_from.clear();
}
}  // namespace

CommandResult filter_command() {
  const std::optional<std::string> typed = row_prompt("&", filter.history, on_break);
  if (!typed) {
    position_report();
    return {kDrawn, false};
  }
  if (typed->empty()) {
    if (!filter.whole) {
      position_report();
      return {kDrawn, false};
    }
    const int64_t shown = browse.top_line >= 1 && browse.top_line <= doc.lines->count
                              ? unfiltered_item(browse.top_line)
                              : 1;
    filter_off();
    return {then(kRepaint, moved_to(shown)), false};
  }
  std::string error;
  const std::optional<Regex> re = regex_compile(*typed, utf8_text(), error);
  if (!re) return say(error, true);
  // A new filter is taken over the whole text.
  const int64_t top_whole = doc.lines->count > 0 ? unfiltered_item(std::max<int64_t>(browse.top_line, 1)) : 0;
  filter_off();
  List* whole = doc.lines;
  List* view = list_new();
  list_set_source(view, whole->source);
  std::vector<int64_t> shown_from;
  int64_t top = 0;
  std::vector<int64_t> starts;
  const bool runaway = regex_collect(whole, *re, 1, whole->count, starts) == RegexFound::kRunaway;
  for (const int64_t start : starts) {
    int64_t n = start;
    for (ListItem it = list_item_at(whole, n); it; it = item_next(it), ++n) {
      if (n > start && !item_continues(it)) break;
      if (!top && n >= top_whole) top = view->count + 1;
      copy_item(view, it);
      shown_from.push_back(n);
    }
  }
  filter.whole = whole;
  filter.shown_from = std::move(shown_from);
  show_buffer(view, true);
  const After moved = then(kRepaint, moved_to(top ? top : 1));
  const char* message = runaway ? "The pattern takes too long to match: filter stopped"
                        : view->count == 0 ? "Nothing matches the filter (& and Enter shows every line)"
                                           : nullptr;
  if (!message) return {moved, false};
  // The screen is drawn now, so that the message stands on it until the next key.
  draw_screen_frame();
  const int64_t shown = draw_page(*moved.top_line);
  position_report(shown);
  return say(message, true, then(kDrawn, moved_to(shown)));
}

bool filter_active() { return filter.whole != nullptr; }

List* filter_whole() { return filter.whole ? filter.whole : doc.lines; }

int64_t unfiltered_item(int64_t n) {
  if (!filter.whole) return n;
  if (n < 1 || n > static_cast<int64_t>(filter.shown_from.size())) return 0;
  return filter.shown_from[static_cast<size_t>(n - 1)];
}

int64_t filtered_item_of_file_line(int64_t k) {
  if (!filter.whole) return item_of_file_line(doc.lines, k);
  const int64_t whole_item = item_of_file_line(filter.whole, k);
  if (whole_item == 0) return 0;
  auto it = std::lower_bound(filter.shown_from.begin(), filter.shown_from.end(), whole_item);
  if (it == filter.shown_from.end()) return 0;
  return static_cast<int64_t>(it - filter.shown_from.begin()) + 1;
}

void filter_reset() {
  if (filter.whole) {
    List* view = doc.lines;
    doc.lines = filter.whole;
    list_free(view);
  }
  filter = FilterState{};
}
