// The browse loop: repaints when asked to, follows the screen's height, polls the keyboard
// (building the file line table while no key comes) and runs the command table's command of
// each key, with the number typed before it in the keys of less.
#include "app/browse_loop.h"

#include <algorithm>

#include "app/commands.h"
#include "app/filter.h"
#include "app/loading.h"
#include "containers/file_lines.h"
#include "document/document.h"
#include "search/pager_search.h"

#include "browser/counted.h"
#include "browser/frame.h"
#include "browser/lost_lines.h"
#include "browser/page.h"
#include "browser/state.h"
#include "core/settings.h"
#include "external/editor.h"
#include "external/shell.h"
#include "help/shared_strings.h"
#include "loader/follow_file.h"
#include "loader/loader.h"
#include "marks/marks.h"
#include "menus/main_menu.h"
#include "output/print_file.h"
#include "output/print_printer.h"
#include "platform/keyboard.h"
#include "platform/presenter.h"
#include "platform/video.h"
#include "quit/quit.h"
#include "screen/console.h"
#include "screen/follow.h"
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

constexpr const char* kFollowingWord = "Following the end of the text: any key stops";
// What following a file last said of it (the file was replaced, cut short, deleted ...): on the
// message row in the word's place until the next key.
std::string follow_note;

void tell_following() {
  window_clear(message_window);
  con_write(follow_note.empty() ? kFollowingWord : follow_note);
}

// While following: the page moved to the end of the text when lines came past its bottom (the
// word on the message row written again after the report the move wrote).
void keep_to_end() {
  const int64_t n = doc.lines->count;
  if (doc.short_file || n == 0 || browse.top_line + browse.page_rows - 1 >= n) return;
  browse.top_line = scroll_by_key(Key::End, 1, browse.top_line);
  tell_following();
}

// Following begins or ends: so does the watch on a followed file.
void set_following(bool on) {
  if (on == browse.following) return;
  browse.following = on;
  follow_note.clear();
  if (on)
    follow_file_begin();
  else
    follow_file_end();
}

// While following (and no filter is on): what the followed file gained or lost is taken in and
// shown. True when more waits to be read at once.
bool take_followed_file() {
  if (filter_active()) return false;
  const FollowNews news = follow_file_step();
  if (news.dropped) pager_search_new_buffer();  // its last hit may be among the lines gone
  show_followed_lines(news.changed_from, news.dropped);
  if (!news.note.empty()) {
    follow_note = news.note;
    tell_following();
  }
  return news.busy;
}
}  // namespace

void browse_apply(const After& after) {
  if (after.screen == After::Screen::Repaint) browse.screen_drawn = 0;
  if (after.screen == After::Screen::Drawn) browse.screen_drawn = 1;
  if (after.top_line) browse.top_line = *after.top_line;
  if (after.follow) set_following(true);
}

void browse_loop() {
  bool notice_shown = false;  // the message row tells of lost lines until the next key
  int64_t count = 0;          // the number typed before a command (the keys of less)
  constexpr int64_t kMaxCount = int64_t{1} << 50;
  constexpr int64_t kIdleItems = int64_t{1} << 20;  // file line table built per idle poll
  bool table_built = false;  // nothing left for idle polls: the keyboard may wait untimed
  loading_reset();
  set_screen_base(redraw_browse_screen);  // what a mode on the screen is drawn over at a new height
  hide_cursor();
  set_line_painter(paint_matches);
  bool follow_told = false;  // the message row tells of following
  set_following(settings.follow != 0);  // -l: following from the start
  bool follow_busy = false;  // a followed file has more to read at once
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
      follow_told = false;
    }
    take_loaded_lines();
    follow_busy = browse.following && (take_followed_file() || browse.screen_drawn == 0);
    if (browse.following) {
      keep_to_end();
      if (!follow_told) tell_following();
      follow_told = true;
    }
    if (tell_lost_lines()) notice_shown = true;
    if (tell_load_note()) notice_shown = true;
    // The key is looked at before it is taken, so Ctrl-Break is seen here before any
    // command can read it. key_waiting itself rests a little on each idle poll, or until there
    // is news when nothing is pending.
    keyboard_rest(table_built && !load_running() && !follow_busy);
    KeyCode waiting = key_waiting();
    if (waiting == Key::Break) break_exit();
    if (waiting == Key::None) {
      table_built = !doc.lines || file_lines_build(doc.lines, kIdleItems);
      continue;
    }
    // Taken without echo; echo is on for the command the key runs (the count and speed prompts
    // show their digits that way), whatever it was before.
    const KeyCode key = read_key_quiet(EchoAfter::On);
    if (browse.following) {
      // Any key stops following and then does its own work; the follow key itself only stops.
      set_following(false);
      follow_told = false;
      position_report();
      const KeyBinding* b = find_binding(key, current_key_set());
      if (b && b->command == CommandId::kFollow) continue;
    }
    if (notice_shown) {
      notice_shown = false;
      position_report();
    }
    if (browse.report_left) {
      browse_apply(restore_header());
      browse.report_left = false;
    }
    const KeySet set = current_key_set();
    if (set == kLessKeys && key >= '0' && key <= '9') {
      count = std::min(count * 10 + (key - '0'), kMaxCount);
      window_clear(message_window);
      con_printf(":%lld", static_cast<long long>(count));
      browse.report_left = true;
      continue;
    }
    const int64_t typed = count;
    count = 0;
    const CommandRun command = find_command(key, set);
    if (!command) continue;  // not a browse key: ignored without a sound
    const CommandResult done = command(CommandInput{key, typed});
    browse_apply(done.after);
    if (done.message_left) browse.report_left = true;
  }
}
