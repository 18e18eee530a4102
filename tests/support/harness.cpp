// Screen-test support.
#include "support/harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

#include "app/filter.h"
#include "app/startup.h"
#include "browser/lost_lines.h"
#include "browser/state.h"
#include "containers/program_lists.h"
#include "core/fatal.h"
#include "core/settings.h"
#include "document/document.h"
#include "help/shared_strings.h"
#include "loader/loader.h"
#include "output/print_file.h"
#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "screen/console.h"
#include "screen/follow.h"
#include "screen/layout.h"
#include "search/pager_search.h"
#include "search/pattern.h"
#include "search/search.h"
#include "text/utf8.h"

// Puts the modules back to a known start, feeds them a text and scripted keys, and reads the
// resulting screen back. A test resets first, since load_text then fills the shared settings, doc
// and browse state, and keys queues words in the headless platform for the code under test to
// read. Afterwards the cell readers look at the current video cells, while shot and its helpers
// look at the screens recorded in headless.screens. An unknown key name or screenshot index is
// reported as a test failure without stopping the run.
void program_reset(int colour_mode) {
  headless_reset();
  console_reset();
  screen_follow_reset();
  fatal_set_screen_restore(clear_for_exit);
  settings_reset();
  filter_reset();
  program_lists_reset();
  browse_state_reset();
  shared_strings_reset();
  startup_reset();
  loader_reset();
  lost_lines_reset();
  pattern_reset();
  search_reset();
  pager_search_reset();
  print_file_reset();
  // Has to come after settings_reset, which would undo it, and before layout_init, which makes the
  // layout for this mode.
  settings.colour_mode = colour_mode;
  layout_init();
}

std::string scratch_path(std::string_view name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string dir = "/tmp/qs-test-" + std::to_string(getpid());
  static bool made = false;
  if (!made) {
    std::string cmd = "mkdir -p " + dir;
    if (std::system(cmd.c_str()) != 0) {
    }
    made = true;
  }
  std::string base = info ? std::string(info->test_suite_name()) + "." + info->name() : "x";
  // Parameterized tests have slashes in their names; left in, they would point into subdirectories
  // that mkdir has not made.
  std::replace(base.begin(), base.end(), '/', '_');
  return dir + "/" + base + "." + std::string(name);
}

void load_text(std::string_view text) {
  std::string path = scratch_path("txt");
  {
    // The inner block closes the stream, so the text is written out before load_file opens the
    // path.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  settings.file_name = path;
  if (!load_file()) ADD_FAILURE() << "load_file failed for the test text";
  doc.loaded = 1;
  // 22 lines still count as short, 23 do not.
  doc.short_file = doc.lines->count < 23 ? 1 : 0;
  doc.status_line = std::string(80, '=');
  browse.top_line = 1;
}

void keys(std::string_view script) {
  static const std::map<std::string, int> kNamed = {
      {"Enter", 13},
      {"Esc", 27},
      {"Tab", 9},
      {"BS", 8},
      {"Break", 0},
      {"Ctrl2", 0x0300},
      {"Up", kScanUp << 8},
      {"Down", kScanDown << 8},
      {"Left", kScanLeft << 8},
      {"Right", kScanRight << 8},
      {"PgUp", kScanPgUp << 8},
      {"PgDn", kScanPgDn << 8},
      {"Home", kScanHome << 8},
      {"End", kScanEnd << 8},
      {"Ins", kScanIns << 8},
      {"Del", kScanDel << 8},
      {"F11", kScanF11 << 8},
      {"F12", kScanF12 << 8},
      {"lt", '<'},
  };
  int64_t delay = 0;
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '<') {
      size_t end = script.find('>', i);
      std::string name(script.substr(i + 1, end - i - 1));
      // Stops on the '>' so that the loop's own step moves to the character after it.
      i = end;
      if (name.rfind("Wait:", 0) == 0) {
        // Waits add up until a key or resize takes them: Wait:100, Wait:50 and then x queue x with
        // a delay of 150.
        delay += std::stoll(name.substr(5));
        continue;
      }
      if (name.rfind("Rows:", 0) == 0) {
        headless_push_resize(std::stoi(name.substr(5)), delay);
        delay = 0;
        continue;
      }
      int word;
      if (name.size() == 3 && name[0] == 'C' && name[1] == '-') {
        word = (std::toupper(name[2]) - '@') & 0x1F;
        // C-c comes out as 'C' - '@' = 3 and is queued as 0, the same word as Break.
        if (word == 3) word = 0;
      } else if (name.size() == 3 && name[0] == 'A' && name[1] == '-') {
        word = word_of_alt(name[2]);
      } else if (name.size() >= 2 && name[0] == 'F' &&
                 std::isdigit(static_cast<unsigned char>(name[1])) &&
                 std::stoi(name.substr(1)) <= 10) {
        // Counts on from kScanF1, so F10 is kScanF1 + 9; F11 and F12 fail the limit above and are
        // looked up in kNamed.
        word = (kScanF1 + std::stoi(name.substr(1)) - 1) << 8;
      } else {
        auto it = kNamed.find(name);
        if (it == kNamed.end()) {
          ADD_FAILURE() << "unknown key name <" << name << ">";
          continue;
        }
        word = it->second;
      }
      headless_push_word(word, delay);
    } else if (int len = text::sequence_length_at(script, i); len > 0) {
      // A UTF-8 character is typed as one character, as the terminal's decoder gives it.
      const char32_t cp =
          text::decode(reinterpret_cast<const unsigned char*>(script.data() + i), len);
      headless_push_word(kTypedCharWord + static_cast<int>(cp), delay);
      // A three-byte character adds 2 here and the loop adds the last 1.
      i += static_cast<size_t>(len) - 1;
    } else {
      // Without the cast, a byte from 0x80 up would become a negative word where char is signed.
      headless_push_word(static_cast<unsigned char>(script[i]), delay);
    }
    delay = 0;
  }
}

std::string cells_text(int row, int col, int width) {
  std::string s;
  for (int c = col; c < col + width && c < kScreenCols; ++c)
    s.push_back(static_cast<char>(video_get_byte(row, c)));
  return s;
}

std::string row_text(int row) { return cells_text(row, 0, kScreenCols); }

std::string cells_utf8(int row, int col, int width) {
  std::string s;
  for (int c = col; c < col + width && c < kScreenCols; ++c) {
    const Cell cell = video_get(row, c);
    // The character was already added from its left half, so the result can have fewer characters
    // than width.
    if (cell.kind == kWideRight) continue;
    text::append_utf8(s, cell.glyph == 0 ? U' ' : cell.glyph);
    for (char32_t m : cell.marks)
      if (m != 0) text::append_utf8(s, m);
  }
  return s;
}

int attr_at(int row, int col) { return video_get(row, col).attr; }

int bells() { return static_cast<int>(std::count(headless.out.begin(), headless.out.end(), '\a')); }

const Screenshot& shot(int i) {
  int n = static_cast<int>(headless.screens.size());
  // With 5 screens, -1 becomes 4, the newest; -6 becomes -1 and is refused below.
  if (i < 0) i += n;
  if (i < 0 || i >= n) {
    ADD_FAILURE() << "no screenshot " << i << " (" << n << " recorded)";
    // Static because a reference to it is returned; it has kScreenRows rows so that callers can
    // still index a row after the failure.
    static Screenshot blank{std::vector<CellRow>(kScreenRows), 0, 0, 0, 0};
    return blank;
  }
  return headless.screens[static_cast<size_t>(i)];
}

std::string shot_text(int i, int row, int col, int width) {
  const Screenshot& s = shot(i);
  std::string text;
  for (int c = col; c < col + width && c < kScreenCols; ++c)
    text.push_back(static_cast<char>(cp437_byte(s.cells[row][c].glyph)));
  return text;
}

int shot_attr(int i, int row, int col) { return shot(i).cells[row][col].attr; }
