// The pager search: the prompt, the scan from the page, the hit put on the top row, the
// messages, and the painting of matches as lines are drawn.
#include "search/pager_search.h"

#include "browser/frame.h"
#include "browser/page.h"
#include "core/settings.h"
#include "document/document.h"
#include "help/shared_strings.h"
#include "platform/video.h"
#include "screen/console.h"
#include "screen/layout.h"
#include "screen/row_prompt.h"
#include "search/regex_search.h"

PagerSearchState pager_search;

namespace {
constexpr char kNotFound[] = "Pattern not found";
constexpr char kRunaway[] = "The pattern takes too long to match: search stopped";

void on_break() { break_exit(); }

// The file line the painter made last: the display lines of one page share it.
struct PaintedLine {
  FileLineText line;
  const List* list = nullptr;
};
PaintedLine painted;

// The message on the message row, the bell before it when ring is set.
PagerDone say(const std::string& text, bool ring, After after = kKeep) {
  if (ring) beep();
  window_clear(message_window);
  con_write_text(text.substr(0, kScreenCols - 1));
  return {after, true};
}

// Paints the matches on the page: over what is there, or on the page drawn again so that
// another pattern's matches go.
void fresh_matches(bool redraw) {
  if (redraw) {
    window_clear(text_window);
    draw_page(browse.top_line);
  } else {
    repaint_matches();
  }
}

int64_t bottom_item() { return browse.top_line + browse.page_rows - 1; }

// Searches from the page (or from the last hit while it is on the page) in the direction. A
// new pattern repaints the page even when it stays, so the old pattern's matches go.
PagerDone run_search(bool forward, bool new_pattern) {
  List* list = doc.lines;
  const Regex& re = *pager_search.regex;
  const int64_t top = browse.top_line, bottom = std::min(bottom_item(), list->count);
  if (list->count == 0) return say(kNotFound, true);
  const int64_t hit = pager_search.last_hit;
  const bool hit_on_page = hit >= top && hit <= bottom;
  RegexHit found;
  if (forward) {
    // From the file line after the top line's (or the last hit's, while it is on the page).
    int64_t from = hit_on_page ? hit : top;
    from = file_line_start(list, from) + 1;
    while (from <= list->count && item_continues(list_item_at(list, from)))
      ++from;
    if (from <= list->count) found = regex_search_forward(list, re, from, list->count);
  } else {
    const int64_t before = file_line_start(list, hit_on_page ? hit : top);
    found = regex_search_backward(list, re, before);
  }
  if (found.found == RegexFound::kRunaway) {
    // The page is drawn again here: a repaint by the browse loop would wipe the message.
    fresh_matches(true);
    return say(kRunaway, true, kDrawn);
  }
  if (found.found == RegexFound::kNo) {
    // The matches already on the screen stay painted (a new pattern's replace them).
    fresh_matches(new_pattern);
    return say(kNotFound, true, kDrawn);
  }
  // The display line the match starts on is what must be seen: far into a long line, it goes
  // on the top row itself. It is the last hit, so n after the page moved off it finds it again.
  const int64_t match = regex_match_item(list, re, found.item);
  pager_search.last_hit = match;
  if (match >= top && match <= bottom) {
    fresh_matches(new_pattern);
    return {kDrawn, false};
  }
  const int64_t to = match - found.item < browse.page_rows ? found.item : match;
  return {then(kRepaint, moved_to(to)), false};
}
}  // namespace

PagerDone regex_search_command(bool forward) {
  const std::optional<std::string> typed =
      row_prompt(forward ? "/" : "?", pager_search.history, on_break);
  if (!typed) {
    position_report();
    return {kDrawn, false};
  }
  if (typed->empty()) {
    if (!pager_search.regex) {
      position_report();
      beep();
      return {kDrawn, false};
    }
  } else {
    std::string error;
    std::optional<Regex> re = regex_compile(*typed, utf8_text(), error);
    if (!re) {
      // The old pattern's matches stay until a pattern that compiles replaces it.
      return say(error, true);
    }
    pager_search.regex = std::move(re);
    pager_search.last_hit = 0;
    painted = PaintedLine{};
  }
  pager_search.forward = forward;
  PagerDone d = run_search(forward, !typed->empty());
  if (!d.message_left) position_report();
  return d;
}

PagerDone regex_search_again(bool same_direction) {
  if (!pager_search.regex) {
    beep();
    return {kKeep, false};
  }
  return run_search(same_direction == pager_search.forward, false);
}

void paint_matches(ListItem item, int row) {
  if (!pager_search.regex || !doc.lines || item.list != doc.lines) return;
  FileLineText& line = painted.line;
  const int64_t n = item_number(item);
  const int64_t start = file_line_start(doc.lines, n);
  if (painted.list != doc.lines || line.first_item != start ||
      n - start >= static_cast<int64_t>(line.piece_start.size())) {
    file_line_text(doc.lines, start, line);
    painted.list = doc.lines;
  }
  const int left = text_window->rect->left;
  const int attr = highlight_attr;
  for (const CellRun& run : match_cells(*pager_search.regex, line, n, utf8_text()))
    for (int c = run.from; c < run.to && left + c < kScreenCols; ++c)
      video_put_attr(row, left + c, static_cast<uint8_t>(attr));
}

void repaint_matches() {
  if (!pager_search.regex || !doc.lines) return;
  const int top_row = text_window->rect->top;
  ListItem item = list_item_at(doc.lines, browse.top_line);
  for (int r = 0; r < browse.page_rows && item; ++r, item = item_next(item))
    paint_matches(item, top_row + r);
}

void pager_search_new_buffer() {
  pager_search.last_hit = 0;
  painted = PaintedLine{};
}

void pager_search_reset() {
  pager_search = PagerSearchState{};
  painted = PaintedLine{};
}
