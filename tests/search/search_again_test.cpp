// n and N in browse mode: the next and the previous hit of the last pattern, shown as S shows a
// hit, the bell and "Pattern not found" when there is none, the bell alone without a pattern.
#include <gtest/gtest.h>

#include "browser/fixture.h"
#include "document/document.h"
#include "marks/marks.h"
#include "screen/layout.h"
#include "search/search.h"

namespace {

// 100 numbered lines; the lines named hold "a needle" instead.
void needles(const std::vector<int64_t>& at) {
  std::vector<std::string> lines;
  for (int64_t i = 1; i <= 100; ++i)
    lines.push_back(numbered_line(i));
  for (int64_t i : at)
    lines[static_cast<size_t>(i - 1)] = "a needle " + std::to_string(i) + "\n";
  browse_lines(lines);
}

// S with the pattern, the hit accepted and the search stopped at the first hit.
const std::string kSearchNeedle = "Sneedle<Enter><Enter><Enter>";

// After the keys: the page's top line, the header and message rows, and the bells rung.
struct Seen {
  int64_t top;
  std::string header, message;
  int bells;
};

Seen seen() { return {browse.top_line, shown(0), shown(24), bells()}; }

std::string found_at(int64_t line) { return "Pattern found at line " + std::to_string(line); }

TEST(SearchAgain, GoesFromHitToHitBothWaysAndStopsAtTheEnds) {
  needles({2, 50, 99});
  browse_keys(kSearchNeedle);
  ASSERT_EQ(browse.top_line, 2);
  const int bells_before = bells();
  const struct {
    const char* key;
    int64_t top;
    std::string header, message;
    int bells;
  } steps[] = {
      {"n", 50, found_at(50), report(50), 0},       {"n", 99, found_at(99), report(99), 0},
      {"n", 99, kHintLine, "Pattern not found", 1},  // the page stays as it was
      {"N", 50, found_at(50), report(50), 1},       {"N", 2, found_at(2), report(2), 1},
      {"N", 2, kHintLine, "Pattern not found", 2},  {"n", 50, found_at(50), report(50), 2},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.key) + " to " + std::to_string(s.top));
    browse_keys(s.key);
    const Seen got = seen();
    EXPECT_EQ(got.top, s.top);
    EXPECT_EQ(got.header, s.header);
    EXPECT_EQ(got.message, s.message);
    EXPECT_EQ(got.bells - bells_before, s.bells);
    EXPECT_EQ(shown(1), line_text(s.top).substr(0, line_text(s.top).size() - 1));
  }
  // The hit on the first text row in the highlight colours, the rest of the page as it is.
  EXPECT_EQ(attr_at(1, 0), highlight_attr);
  EXPECT_EQ(attr_at(2, 0), text_window->attr);
  EXPECT_EQ(shown(22), "line 71");
}

TEST(SearchAgain, HitsOnTheFirstAndTheLastLine) {
  needles({1, 100});
  browse_keys(kSearchNeedle);
  ASSERT_EQ(browse.top_line, 1);
  browse_keys("N");
  EXPECT_EQ(seen().message, "Pattern not found");
  EXPECT_EQ(browse.top_line, 1);
  browse_keys("n");
  EXPECT_EQ(browse.top_line, 100);
  EXPECT_EQ(shown(1), "a needle 100");
  EXPECT_EQ(shown(2), "");  // the last line alone on the page, as S shows it
  EXPECT_EQ(shown(24), report(100));
  browse_keys("N");
  EXPECT_EQ(browse.top_line, 1);
}

TEST(SearchAgain, TheReportsStayUntilTheNextKey) {
  needles({50});
  browse_keys(kSearchNeedle + "n");
  EXPECT_EQ(shown(24), "Pattern not found");
  browse_keys("<Tab>");  // a key that does nothing puts the report back
  EXPECT_EQ(shown(24), report(50));
  EXPECT_EQ(shown(0), kHintLine);
  browse_keys("N<Down>");  // a key that does something does it as well
  EXPECT_EQ(browse.top_line, 51);
  EXPECT_EQ(shown(24), report(51));
  EXPECT_EQ(shown(0), kHintLine);
}

TEST(SearchAgain, WithoutAPatternOnlyTheBellRings) {
  needles({50});
  browse_keys("<PgDn>");
  const std::string before = snapshot();
  browse_keys("nN");
  EXPECT_EQ(bells(), 2);
  EXPECT_EQ(screen_difference(before, snapshot()), "");

  // A pattern typed and given up empties the remembered one.
  needles({50});
  browse_keys(kSearchNeedle + "Sx<BS><Enter>");
  const std::string after_giving_up = snapshot();
  const int rung = bells();
  browse_keys("n");
  EXPECT_EQ(bells(), rung + 1);
  EXPECT_EQ(screen_difference(after_giving_up, snapshot()), "");
}

TEST(SearchAgain, FollowsTheRulesOfS) {
  // Blocks in order with anything between them; the text of a marked line without its
  // underlining; case counts.
  std::vector<std::string> lines;
  for (int64_t i = 1; i <= 40; ++i)
    lines.push_back(numbered_line(i));
  lines[9] = "foo and then bar\n";
  lines[19] = "bar before foo\n";
  lines[24] = "FOO and BAR\n";
  lines[29] = "f_\boo, b_\ba_\br\n";
  browse_lines(lines);
  item_set_flag(list_item_at(doc.lines, 30), 1);
  browse_keys("Sfoo * bar<Enter><Enter><Enter>");
  ASSERT_EQ(browse.top_line, 10);
  browse_keys("n");
  EXPECT_EQ(browse.top_line, 30);
  browse_keys("N");
  EXPECT_EQ(browse.top_line, 10);
}

TEST(SearchAgain, ShortFilesOnlyRing) {
  needles({50});
  browse_keys(kSearchNeedle);
  // The same pattern on a file of one page: as S, n refuses.
  std::vector<std::string> lines = {"a needle\n", "a needle\n"};
  const std::string pattern = last_pattern;
  browse_lines(lines);
  last_pattern = pattern;
  browse_keys("nN");
  EXPECT_EQ(bells(), 2);
  EXPECT_EQ(browse.top_line, 1);
  EXPECT_EQ(shown(24), report(1));
}

TEST(SearchAgain, CtrlBreakDuringTheScanEndsTheProgram) {
  needles({2});
  const HeadlessExit end = browse_keys(kSearchNeedle + "n<Break>");
  EXPECT_FALSE(end.script_ended);
  EXPECT_EQ(end.status, 1);
  EXPECT_NE(headless.out.find("Quillscroll Terminated with Ctrl-Break"), std::string::npos);
}

}  // namespace
