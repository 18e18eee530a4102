// The browse loop: repaints when asked to, follows the screen's height, polls the keyboard and
// dispatches the 25 browse keys and the pager keys.
#include "app/browse_loop.h"

#include "browser/counted.h"
#include "browser/frame.h"
#include "browser/lost_lines.h"
#include "browser/page.h"
#include "browser/state.h"
#include "core/settings.h"
#include "document/document.h"
#include "external/editor.h"
#include "external/shell.h"
#include "help/shared_strings.h"
#include "marks/marks.h"
#include "menus/main_menu.h"
#include "output/print_file.h"
#include "output/print_printer.h"
#include "platform/presenter.h"
#include "platform/video.h"
#include "quit/quit.h"
#include "screen/console.h"
#include "screen/help_box.h"
#include "screen/layout.h"
#include "search/search.h"

namespace {
// The load's word on how it ended, on the message row once the page shows; true when written.
bool tell_load_note() {
  if (doc.load_note.empty()) return false;
  window_clear(message_window);
  con_write(doc.load_note);
  doc.load_note.clear();
  return true;
}

int64_t bottom_line() { return browse.top_line + browse.page_rows - 1; }

// '+': the count, then Up or Down; other keys are swallowed while we wait. A waiting
// Ctrl-Break ends the wait untaken, for the loop to find. The whole screen is repainted after.
After counted_scroll(int64_t& scroll_count) {
  scroll_count = ask_scroll_count();
  After after = kRepaint;
  if (scroll_count > 0) {
    for (;;) {
      KeyCode waiting = key_waiting();
      if (waiting == Key::Break) break;
      if (waiting == Key::None) continue;
      KeyCode k = read_key_quiet(EchoAfter::On);
      if (k == Key::Up || k == Key::Down) {
        after.top_line = scroll_by_key(k, scroll_count, browse.top_line);
        break;
      }
    }
  }
  scroll_count = 1;
  return after;
}

// A scroll key: the page moves and is redrawn.
void scroll(KeyCode key, int64_t count) {
  browse.top_line = scroll_by_key(key, count, browse.top_line);
}

// The keys a pager user brings, in their own case: each does what a browse key does.
KeyCode pager_key(KeyCode k) {
  switch (k) {
    case ' ': return Key::PgDn;
    case 'b': return Key::PgUp;
    case 'j': return Key::Down;
    case 'k': return Key::Up;
    case 'g': return Key::Home;
    case 'G': return Key::End;
    case 'h': return Key::F1;
    default: return k;
  }
}

void dispatch(KeyCode key, int64_t& scroll_count) {
  const int64_t n = doc.lines->count;
  switch (key) {
    case Key::CtrlL:
      browse.screen_drawn = 0;
      present_repaint();
      break;
    case Key::CtrlS: browse_apply(then(kRepaint, search_command(1).after)); break;
    case Key::Esc:
      quit_command();
      browse_apply(kDrawn);  // back from the quit menu, which put back what it covered
      break;
    case Key::Star: browse.top_line = scroll_continuous(browse.top_line); break;
    case Key::Plus: browse_apply(counted_scroll(scroll_count)); break;
    case Key::Slash: browse_apply(main_menu().after); break;
    case 'D': browse_apply(dos_shell()); break;
    case 'E': edit_file(); break;
    case 'F': browse_apply(then(kRepaint, print_to_file().after)); break;
    case 'M': browse_apply(mark_mode().after); break;
    case 'P': browse_apply(then(kRepaint, print_to_printer().after)); break;
    case 'S': browse_apply(then(kRepaint, search_command(0).after)); break;
    case 'U': browse_apply(unmark_all()); break;
    case Key::F1:
      help_screen();
      position_report();
      break;
    case Key::F3:
      if (toggle_text_background()) browse.screen_drawn = 0;
      break;
    case Key::F4:
      if (toggle_text_foreground()) browse.screen_drawn = 0;
      break;
    case Key::Home:
      if (browse.top_line > 1) scroll(Key::Home, scroll_count);
      break;
    case Key::Up: scroll(Key::Up, scroll_count); break;
    case Key::PgUp:
      if (browse.top_line > 1) scroll(Key::PgUp, scroll_count);
      break;
    case Key::Left: browse.top_line = goto_mark(0, browse.top_line); break;
    case Key::Right: browse.top_line = goto_mark(1, browse.top_line); break;
    case Key::End:
      if (bottom_line() != n) scroll(Key::End, scroll_count);
      break;
    case Key::Down:
      if (bottom_line() < n) scroll(Key::Down, scroll_count);
      break;
    case Key::PgDn:
      if (bottom_line() < n) scroll(Key::PgDn, scroll_count);
      break;
    case Key::Ins: browse_apply(main_menu().after); break;
    default: break;  // not a browse key: ignored without a sound
  }
}
}  // namespace

void browse_apply(const After& after) {
  if (after.screen == After::Screen::Repaint) browse.screen_drawn = 0;
  if (after.screen == After::Screen::Drawn) browse.screen_drawn = 1;
  if (after.top_line) browse.top_line = *after.top_line;
}

void browse_loop() {
  int64_t scroll_count = 1;
  bool notice_shown = false;  // the message row tells of lost lines until the next key
  hide_cursor();
  for (;;) {
    if (video_take_height_change()) {
      fit_screen_height();
      browse.screen_drawn = 0;
    }
    if (browse.screen_drawn == 0) {
      browse.report_left = false;
      draw_screen_frame();
      browse.screen_drawn = 1;
      if (doc.loaded == 1) browse.top_line = draw_page(browse.top_line);
      position_report();
    }
    if (tell_lost_lines()) notice_shown = true;
    if (tell_load_note()) notice_shown = true;
    // The key is looked at before it is taken, so Ctrl-Break is seen here before any
    // command can read it. key_waiting itself rests a little on each idle poll.
    KeyCode waiting = key_waiting();
    if (waiting == Key::Break) break_exit();
    if (waiting == Key::None) continue;
    // Taken without echo; echo is on for the command the key runs (the count and speed prompts
    // show their digits that way), whatever it was before.
    const KeyCode key = read_key_quiet(EchoAfter::On);
    if (notice_shown) {
      notice_shown = false;
      position_report();
    }
    if (browse.report_left) {
      browse_apply(restore_header());
      browse.report_left = false;
    }
    switch (key) {
      case 'q': quit_at_once(); break;
      case 'n':
      case 'N': {
        const SearchAgainDone done = search_again(key == 'n');
        browse_apply(done.after);
        browse.report_left = done.outcome != SearchAgain::Refused;
        break;
      }
      default: dispatch(key_upper(pager_key(key)), scroll_count); break;
    }
  }
}
