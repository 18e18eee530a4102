// The browsed file cut short by another program while a scan reads it: every scan (S, n, N,
// search-and-mark) bounds what it found by the line as it is then, the lost lines are empty
// lines, and the message names the last whole line, marked or not. Real files, the headless
// platform; the cut is made at a chosen candidate line of the scan.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "app/browse_loop.h"
#include "browser/lost_lines.h"
#include "browser/page.h"
#include "browser/state.h"
#include "containers/list.h"
#include "document/document.h"
#include "core/settings.h"
#include "loader/loader.h"
#include "output/output_support.h"
#include "platform/mapping.h"
#include "search/pattern.h"
#include "search/scan_from_top.h"
#include "search/search.h"

namespace {

// Lines "row 1 of the browsed file" ... as the file holds them.
std::string rows(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i)
    s += "row " + std::to_string(i) + " of the browsed file\n";
  return s;
}

std::string line_text(int64_t n) {
  LineBuffer buf;
  return std::string(item_text(list_item_at(doc.lines, n), buf));
}

// Where and how far the file is cut: at the scan's call-th candidate, to `keep` whole lines
// and `extra` bytes of the next one.
struct Cut {
  int call;
  int keep;
  int extra;
};
const Cut* cut_now = nullptr;
std::string cut_file;
std::atomic<int> calls{0};

void cut_at_candidate(int64_t) {
  if (++calls != cut_now->call) return;
  const size_t size = rows(1, cut_now->keep).size() + static_cast<size_t>(cut_now->extra);
  if (::truncate(cut_file.c_str(), static_cast<off_t>(size)) != 0) std::abort();
}

class CutDuringScan : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string file = dir / "big.txt";
  const int lines = 3000;

  void SetUp() override { fresh(); }
  void TearDown() override { loader_reset(); }

  void fresh() {
    loader_reset();
    program_reset(1);
    write_text(file, rows(1, lines));
    settings.file_name = file;
    ASSERT_EQ(load_file(), 1);
    doc.short_file = 0;
    doc.loaded = 1;
    doc.status_line = std::string(80, '=');
    browse.top_line = 1;
    search_alone_bytes = 0;  // the helper threads scan too
    cut_file = file;
    calls = 0;
    search_candidate_hook = cut_at_candidate;
  }
};

// The first block, found in the file's bytes on every line, is the rarest; the line then fails
// ("the" does not follow it), so every line is a candidate judged from a known place.
BlockList failing_on_every_line() { return BlockList{{"browsed", "*", "the"}}; }

const Cut kCuts[] = {{1, 0, 0}, {2, 1, 5}, {700, 699, 0}, {700, 600, 3}, {1500, 1499, 11},
                     {2999, 2998, 0}};

TEST_F(CutDuringScan, ForwardAndBackwardScansGoOn) {
  for (const Cut& c : kCuts) {
    SCOPED_TRACE("cut at candidate " + std::to_string(c.call) + " to " + std::to_string(c.keep));
    cut_now = &c;
    for (bool forward : {true, false}) {
      fresh();
      browse.top_line = forward ? 1 : lines;
      const int64_t found =
          forward ? scan_from_top(failing_on_every_line()) : scan_before_top(failing_on_every_line());
      EXPECT_EQ(found, 0);
      mapping_check();  // a cut inside the last page makes no fault: the size tells
      EXPECT_TRUE(mapping_lost());
      EXPECT_EQ(line_text(lines - 1), "\n");
      if (c.keep > 0) {
        EXPECT_EQ(line_text(c.keep), rows(c.keep, c.keep));
      }
      // What the file still holds is found, what it lost is not.
      search_candidate_hook = nullptr;
      browse.top_line = 1;
      if (c.keep >= 2) {
        EXPECT_EQ(scan_from_top(BlockList{{"row " + std::to_string(c.keep) + " of"}}), c.keep);
      }
      browse.top_line = 1;
      EXPECT_EQ(scan_from_top(BlockList{{"row " + std::to_string(c.keep + 1) + " of"}}), 0);
    }
  }
}

// Search-and-mark without pauses marks from hit to hit; the file is cut under it. The lines
// found before the cut are marked, the rest are empty, and the message counts the marked lines
// that are whole ("lines after 0" was said when every line held was marked).
TEST_F(CutDuringScan, SearchAndMarkGoesOnAndTellsTheLastWholeLine) {
  for (const Cut& c : kCuts) {
    SCOPED_TRACE("cut at candidate " + std::to_string(c.call) + " to " + std::to_string(c.keep));
    cut_now = &c;
    fresh();
    keys("browsed<Enter><Enter>n ");
    HeadlessExit end = run_until_end([] { browse_apply(search_command(1).after); });
    EXPECT_FALSE(end.script_ended);
    // Marked up to the cut: the line the scan was on when the cut came is not.
    if (c.call > 1) {
      EXPECT_EQ(item_flag(list_item_at(doc.lines, c.call - 1)), 1);
    }
    EXPECT_EQ(line_text(lines), "\n");
    EXPECT_TRUE(tell_lost_lines());
    const std::string told = "The file was cut short by another program: lines after " +
                             std::to_string(c.keep) + " are gone";
    EXPECT_EQ(row_text(24), told + std::string(80 - told.size(), ' '));
  }
}

}  // namespace

namespace {
// The cut is told with the page drawn again at once: the lost lines on it empty.
TEST_F(CutDuringScan, TheCutShowsOnThePageAtOnce) {
  search_candidate_hook = nullptr;
  window_clear(text_window);
  browse.top_line = draw_page(1);
  ASSERT_EQ(row_text(20).substr(0, 7), "row 20 ");
  ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(rows(1, 10).size())), 0);
  EXPECT_TRUE(tell_lost_lines());
  EXPECT_EQ(row_text(10).substr(0, 7), "row 10 ");
  for (int row = 11; row <= 22; ++row)
    EXPECT_EQ(row_text(row), std::string(80, ' ')) << "row " << row;
  EXPECT_EQ(row_text(24).substr(0, 66),
            "The file was cut short by another program: lines after 10 are gone");
}
}  // namespace

namespace {
// Marked lines are the file's bytes with their runs beside them: cut after the search, the lost
// ones are empty lines (still marked), as every lost line is, and the message names the last
// whole line; the lines before the cut keep their marks.
TEST_F(CutDuringScan, MarkedLinesTheFileLosesLaterAreEmptyLines) {
  search_candidate_hook = nullptr;
  keys("browsed<Enter><Enter>n ");
  run_until_end([] { browse_apply(search_command(1).after); });
  ASSERT_EQ(item_flag(list_item_at(doc.lines, 101)), 1);
  const std::string marked_100 = line_text(100);
  ASSERT_NE(marked_100, rows(100, 100));
  ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(rows(1, 100).size() + 4)), 0);
  EXPECT_TRUE(tell_lost_lines());
  EXPECT_EQ(row_text(24).substr(0, 67),
            "The file was cut short by another program: lines after 100 are gone");
  EXPECT_EQ(line_text(100), marked_100);
  for (int64_t n : {int64_t{101}, int64_t{2000}, int64_t{lines - 1}}) {
    EXPECT_EQ(line_text(n), "\n") << "line " << n;
    EXPECT_EQ(item_flag(list_item_at(doc.lines, n)), 1) << "line " << n;
  }
}
}  // namespace
