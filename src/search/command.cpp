// The search command (S) and search-and-mark (Ctrl-S): pattern, confirmation, the passes over
// the main buffer with their hit reports, and the marking of what was found.
#include <optional>
#include <string>
#include <vector>

#include "browser/frame.h"
#include "browser/page.h"
#include "browser/state.h"
#include "containers/list.h"
#include "core/settings.h"
#include "document/document.h"
#include "help/shared_strings.h"
#include "marks/marks.h"
#include "screen/ask.h"
#include "screen/console.h"
#include "screen/follow.h"
#include "screen/layout.h"
#include "screen/line_display.h"
#include "screen/window.h"
#include "search/search.h"
#include "text/utf8.h"

SearchState search_state;

namespace {
constexpr std::string_view kBannerStart = "== SEARCH Mode Active ";
constexpr char kNotFound[] = "Pattern not found";
constexpr int kFirstTextRow = 1;

std::string joined_blocks(const BlockList& blocks) {
  std::string s;
  for (const std::string& b : blocks.blocks) {
    if (!s.empty()) s += ' ';
    s += b;
  }
  return s;
}

enum class Answer { Yes, No };

// The confirmation of the pattern: Enter or Y accepts, N rejects, other keys ring the bell.
Answer confirm_pattern() { return ask_yes_no(true, break_exit) ? Answer::Yes : Answer::No; }

// The pause question of search-and-mark, one key only; a wrong key keeps the pause.
bool ask_pause() {
  con_printf("\nPause between Hits? [Y/n] -");
  return ask_yes_no_key(true, break_exit).value_or(true);
}

// "Continue Searching? [y/N]": Enter and N stop, Y goes on, every other key (Ctrl-Break too)
// rings the bell.
bool ask_continue(int64_t found) {
  con_printf("Pattern found at line %lld : Continue Searching? [y/N] - ",
             static_cast<long long>(found));
  return ask_yes_no(false, nullptr);
}

// Search-and-mark on a line that already holds underlining: the underlining goes first. The
// hit was found in the line without any "_" and backspace; the unmarked text can still hold
// underscores of its own, so the hit is carried over to it by skipping those, rather than
// searched again (a second search could miss this line and land on a later one).
void unmark_found_line(ListItem item) {
  LineBuffer buf;
  std::string text = de_mark(item_text(item, buf));
  item_set_text(item, text);
  item_set_flag(item, 0);
  const int64_t first = search_state.hit_start;
  const int64_t last = first + search_state.hit_length - 1;
  // Positions count characters of the text (a character with its marks is one).
  const std::vector<size_t> starts = text::cluster_starts(text, utf8_text());
  int64_t seen = 0, start = -1, end = -1;
  for (size_t k = 0; k < starts.size(); ++k) {
    const char c = text[starts[k]];
    if (c == '_' || c == '\b') continue;
    if (seen == first) start = static_cast<int64_t>(k);
    if (seen == last) {
      end = static_cast<int64_t>(k) + 1;
      break;
    }
    ++seen;
  }
  if (start >= 0 && end > start) {
    search_state.hit_start = start;
    search_state.hit_length = end - start;
  }
}

// The found line again, in the highlight colours, on the first text row.
void highlight_found_line(ListItem item) {
  swap_text_attr(highlight_attr);
  set_cursor(kFirstTextRow, 0);
  LineBuffer buf;
  con_write_text(item_text(item, buf));
}
}  // namespace

Done search_command(int mark) {
  if (doc.short_file) {
    beep();
    return {0, kKeep};
  }
  write_header(mode_banner(kBannerStart));

  BlockList blocks;
  bool pause = true;
  {
    // The prompt and the questions stay in the dialog rows at any height.
    const ScreenLayer asking(kDialogKeepRows);
    for (;;) {
      blocks = prompt_pattern();
      if (blocks.blocks.empty()) return {1, kRepaint};  // the prompt overwrote the screen
      last_pattern = joined_blocks(blocks);
      con_printf("\nHmm - the pattern appears to be:\n\"");
      con_write_text(last_pattern);
      con_printf("\"\n(Number of Blocks = %d).  Is this OK? [Y/n] - ", blocks.count());
      if (confirm_pattern() == Answer::Yes) break;
    }
    if (mark) pause = ask_pause();
  }

  int64_t top = browse.top_line;  // the page's top line as the passes move it
  bool header_ready = false;      // the header row already shows "Beginning Search ..."
  // A question on the header row keeps it and the hit on the first text row; the page under
  // them is drawn again from the passes' top line at a new height.
  const ScreenLayer passes(kFirstTextRow + 1, [&top] {
    window_clear(text_window);
    draw_page(top);
    position_report(top);
  });
  std::optional<ScanResult> next;  // the next pass's result, when it is already known
  // Without pauses, a hit that is not on the last line is drawn over by the next pass before
  // the screen is next shown (no key is read in between): such hits are marked without
  // drawing, all found by one scan shared out among threads and marked in file order. The
  // header row would be cleared and given the same words again: it is left as it is. What is
  // left (a hit on the last line, or none) is the next pass's result.
  if (mark && !pause) {
    con_printf("\nBeginning Search ...");
    header_ready = true;
    ScanResult rest;
    // A line not marked yet gets its marked text made on the thread that found it, unless it is
    // the file's bytes (a view): that one is marked by a run beside its record. A line marked
    // by a run over its own text is told apart here too, while its bytes are still read in.
    const int64_t last_line = doc.line_count;
    // What prepare gives for such a line (a marked text is never one byte of 1).
    static constexpr char kRunAgain = '\x01';
    auto prepare = [last_line](const SearchHit& hit, ListItem item, std::string& out) {
      if (hit.line >= last_line) return;
      if (item_flag(item)) {
        if (item_run_text_is_own(item)) out.assign(1, kRunAgain);
        return;
      }
      if (item_is_view(item)) return;
      LineBuffer buf;
      // The line as it is now: one cut away since the scan found it is an empty line.
      underlined_copy(item_text_copy(item, buf), hit.start, hit.length, out);
    };
    auto take = [&](const SearchHit& hit, std::string_view marked) {
      if (hit.line >= doc.line_count) {
        rest.hit = hit;
        return;
      }
      const ListItem item = list_item_at(doc.lines, hit.line);
      if (item_flag(item)) {
        // A line marked by a run over its own text takes the new run at once.
        const bool again = marked.size() == 1 && marked[0] == kRunAgain;
        if (!again || !item_mark_run_again(item, hit.start, hit.length, utf8_text())) {
          search_state.hit_start = hit.start;
          search_state.hit_length = hit.length;
          unmark_found_line(item);
          underline_range(item, search_state.hit_start, search_state.hit_length);
        }
      } else if (!item_mark_run(item, hit.start, hit.length, utf8_text())) {
        item_set_text_flag(item, marked, 1);
      }
      search_state = SearchState{};
      top = hit.line + 1;
    };
    rest.first_block_only = search_lines_each(blocks, top, prepare, take);
    if (rest.hit) rest.first_block_only = false;
    next = rest;
  }
  for (;;) {
    if (!header_ready) con_printf("\nBeginning Search ...");
    header_ready = false;
    const int64_t found = search_take(next ? *next : search_lines(blocks, top));
    next.reset();
    if (found) top = found;
    window_clear(text_window);
    top = draw_page(top);
    if (found) {
      const ListItem item = list_item_at(doc.lines, top);
      if (mark) {
        if (item_flag(item)) unmark_found_line(item);
        mark_hit(item);
      } else {
        highlight_found_line(item);
      }
    }
    position_report(top);
    window_clear(header_window);
    if (!found) {
      con_printf("Pattern not found - Hit any key to continue");
      read_key();
      break;
    }
    if (pause && !ask_continue(found)) break;
    if (top >= doc.line_count) break;
    ++top;
    window_clear(header_window);
  }

  window_clear(header_window);
  con_write(shared.hint_line);
  return {1, After{After::Screen::Drawn, top}};  // the command has drawn what it changed
}

int64_t search_take(const ScanResult& scan) {
  if (scan.hit) {
    search_state.hit_start = scan.hit->start;
    search_state.hit_length = scan.hit->length;
    return scan.hit->line;
  }
  if (scan.first_block_only) search_state = SearchState{};
  return 0;
}

SearchAgainDone search_again(bool forward) {
  const BlockList blocks = doc.short_file ? BlockList{} : normalise_pattern(last_pattern);
  if (blocks.blocks.empty()) {
    beep();
    return {SearchAgain::Refused, kKeep};
  }
  const int64_t top = browse.top_line;
  const ListItem item = list_item_at(doc.lines, top);
  int64_t found = 0;
  if (!forward)
    found = search_take(search_lines_before(blocks, top));
  else if (item && top < doc.line_count)
    found = search_take(search_lines(blocks, top + 1));
  if (!found) {
    search_state = SearchState{};
    beep();
    window_clear(message_window);
    con_write(kNotFound);
    return {SearchAgain::NotFound, kKeep};
  }
  window_clear(text_window);
  const int64_t shown = draw_page(found);
  highlight_found_line(list_item_at(doc.lines, shown));
  position_report(shown);
  window_clear(header_window);
  con_printf("Pattern found at line %lld", static_cast<long long>(found));
  search_state = SearchState{};
  return {SearchAgain::Found, moved_to(shown)};
}

void mark_hit(ListItem item) {
  const ConsoleGuard console_kept;
  set_cursor(kFirstTextRow, 0);
  swap_text_attr(text_window->attr);
  if (item) {
    underline_range(item, search_state.hit_start, search_state.hit_length);
    const int window_col = text_window->cursor_col, window_row = text_window->cursor_row;
    text_window->cursor_col = 0;
    text_window->cursor_row = 0;
    LineBuffer buf;
    window_show_line(text_window, item_text(item, buf));
    text_window->cursor_col = window_col;
    text_window->cursor_row = window_row;
  }
  search_state.hit_start = 0;
  search_state.hit_length = 1;
}
