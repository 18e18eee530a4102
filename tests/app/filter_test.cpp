// The filter on the headless screen: only the file lines that match, a cut line whole, the
// status line, an empty view with a message, the marks made in the view kept in the whole
// text, and & alone showing every line again from the same place.
#include <gtest/gtest.h>

#include <string>

#include "app/filter.h"
#include "browser/fixture.h"
#include "containers/list.h"
#include "document/document.h"

namespace {

// 100 lines "line N"; every tenth says "needle"; line 3 is one file line cut in two.
void buffer() {
  std::vector<std::string> lines;
  for (int k = 1; k <= 100; ++k)
    lines.push_back(k % 10 == 0 ? "line " + std::to_string(k) + " needle\n" : numbered_line(k));
  lines[2] = "needle start\n";
  lines[3] = "needle end of line 3\n";
  browse_lines(lines);
  item_set_continues(list_item_at(doc.lines, 4), true);
  settings.file_name = "test.txt";
  doc.status_line = "status";
}

TEST(Filter, ShowsOnlyTheMatchingFileLinesAndComesBack) {
  buffer();
  browse_keys("&needle<Enter>");
  ASSERT_TRUE(filter_active());
  EXPECT_EQ(doc.lines->count, 12);  // the cut line's two display lines and ten others
  EXPECT_EQ(shown(1), "needle start");
  EXPECT_EQ(shown(2), "needle end of line 3");
  EXPECT_EQ(shown(3), "line 10 needle");
  EXPECT_NE(doc.status_line.find("test.txt (filtered) == Lines : 12"), std::string::npos)
      << doc.status_line;
  // A mark made in the view goes back to the line of the whole text.
  ListItem shown_line = list_item_at(doc.lines, 3);
  item_set_text(shown_line, "_\bl_\bi_\bn_\be 10 needle\n");
  item_set_flag(shown_line, 1);
  keys("<PgDn>&<Enter>");
  run_until_end([] { browse_loop(); });
  EXPECT_FALSE(filter_active());
  EXPECT_EQ(doc.lines->count, 100);
  EXPECT_EQ(item_flag(list_item_at(doc.lines, 10)), 1);
  EXPECT_EQ(doc.line_count, 100);
}

// Over lines that are the file's bytes: a line marked in the whole text by a run shows marked in
// the view, and one unmarked in the view is unmarked in the whole text, the file's bytes again.
TEST(Filter, MarksOfViewLinesGoBothWays) {
  static std::string source;
  source.clear();
  browse_lines({});
  for (int k = 1; k <= 100; ++k) {
    const std::string line = k % 10 == 0 ? "line " + std::to_string(k) + " needle\n"
                                         : numbered_line(k);
    list_append_view(doc.lines, static_cast<int64_t>(source.size()),
                     static_cast<int>(line.size()), false, 0);
    source += line;
  }
  list_set_source(doc.lines, source.data());
  doc.line_count = doc.lines->count;
  doc.short_file = 0;
  settings.file_name = "test.txt";
  ASSERT_TRUE(item_mark_run(list_item_at(doc.lines, 20), 0, 4, true));
  ASSERT_TRUE(item_mark_run(list_item_at(doc.lines, 30), 8, 6, true));
  browse_keys("&needle<Enter>");
  ASSERT_TRUE(filter_active());
  ASSERT_EQ(doc.lines->count, 10);
  LineBuffer buf;
  EXPECT_EQ(item_text(list_item_at(doc.lines, 2), buf), "_\bl_\bi_\bn_\be 20 needle\n");
  EXPECT_EQ(item_flag(list_item_at(doc.lines, 2)), 1);
  // Unmarked in the view (as MARK mode unmarks a line).
  ListItem shown_30 = list_item_at(doc.lines, 3);
  item_set_text(shown_30, "line 30 needle\n");
  item_set_flag(shown_30, 0);
  keys("&<Enter>");
  run_until_end([] { browse_loop(); });
  ASSERT_FALSE(filter_active());
  EXPECT_EQ(item_text(list_item_at(doc.lines, 20), buf), "_\bl_\bi_\bn_\be 20 needle\n");
  EXPECT_EQ(item_flag(list_item_at(doc.lines, 30)), 0);
  EXPECT_TRUE(item_is_view(list_item_at(doc.lines, 30)));
  EXPECT_EQ(item_text(list_item_at(doc.lines, 30), buf), "line 30 needle\n");
}

TEST(Filter, NothingMatchesIsAnEmptyViewWithAMessage) {
  buffer();
  browse_keys("&zzqq<Enter>");
  ASSERT_TRUE(filter_active());
  EXPECT_EQ(doc.lines->count, 0);
  EXPECT_NE(shown(24).find("Nothing matches the filter"), std::string::npos) << shown(24);
  browse_keys("=");  // the report says the view is filtered, as it does on a view with lines
  EXPECT_EQ(shown(24), "test.txt (empty) (filtered)");
  // Every key still works on the empty view.
  settings.less_keys = 1;
  browse_keys("<PgDn>jkG=/x<Enter>&<Enter>");
  EXPECT_FALSE(filter_active());
  EXPECT_EQ(doc.lines->count, 100);
}

TEST(Filter, ABadPatternShowsTheLibrarysMessage) {
  buffer();
  browse_keys("&a(b<Enter>");
  EXPECT_FALSE(filter_active());
  EXPECT_NE(shown(24).find("missing closing parenthesis"), std::string::npos) << shown(24);
  EXPECT_EQ(bells(), 1);
}

}  // namespace
