// Number prompts, continuous scrolling and the jump between marked lines.
#include "browser/counted.h"

#include <gtest/gtest.h>

#include "browser/fixture.h"
#include "browser/frame.h"
#include "document/document.h"
#include "platform/clock.h"
#include "screen/console.h"
#include "screen/layout.h"

namespace {

constexpr char kPrompt[] = "Enter Number of Lines to Scroll: ";
constexpr char kSpeedPrompt[] = "Enter Speed (0 is slowest, 9 is fastest): ";
constexpr char kNoMark[] = "  No Mark Found - Hit Any Key to Continue";

TEST(ReadNumber, EntriesByTheirKeys) {
  const struct {
    const char* script;
    int64_t value;
    int bells;
  } cases[] = {
      {"123456", 12345, 0},  // the sixth key ends the entry and is not stored
      {"12345<Enter>", 12345, 0},
      {"99999<Enter>", 99999, 0},
      {"<Enter>", 0, 0},
      {"0<Enter>", 0, 0},
      {"007<Enter>", 7, 0},
      {"12x<Wait:9000>7<Enter>", 7, 1},  // a wrong key: bell, and the entry starts again
      {"12xy5<Enter>", 5, 1},            // the key waiting behind it is thrown away
      {"x<Wait:9000><Esc><Wait:9000>3<Enter>", 3, 2},
      {"12345x<Wait:9000><Enter>", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    browse_numbered(30);
    window_clear(message_window);
    set_echo(1);
    con_write(kPrompt);
    keys(c.script);
    EXPECT_EQ(read_number(kPrompt), c.value);
    EXPECT_EQ(bells(), c.bells);
    EXPECT_TRUE(headless.keys.empty());
  }
}

TEST(ReadNumber, AWrongKeyShowsTheSamePromptAgain) {
  browse_numbered(30);
  window_clear(message_window);
  set_echo(1);
  con_write(kSpeedPrompt);
  keys("4x<Wait:9000>7");
  EXPECT_TRUE(run_until_end([] { read_number(kSpeedPrompt); }).script_ended);
  EXPECT_EQ(shown(24), kSpeedPrompt + std::string("7"));  // echoed after the prompt
}

TEST(ContinuousScroll, EndsWithoutAPromptWhenThePageCannotMove) {
  const struct {
    const char* start;
    const char* direction;
    int64_t top;
  } cases[] = {{"", "<Up>", 1}, {"<End>", "<Down>", 79}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    browse_numbered(100);
    browse_keys(c.start);
    keys(std::string("x<F1>") + c.direction);              // other keys are thrown away meanwhile
    browse.top_line = scroll_continuous(browse.top_line);  // the script ends here: no speed prompt
    EXPECT_EQ(browse.top_line, c.top);
    EXPECT_EQ(shown(24), report(c.top));
    EXPECT_TRUE(headless.keys.empty());
  }
}

TEST(ContinuousScroll, AShortFileIsLeftAlone) {
  browse_numbered(10);
  browse_keys("");
  keys("<Down>");
  browse.top_line = scroll_continuous(browse.top_line);
  EXPECT_EQ(headless.keys.size(), 1u);
  EXPECT_EQ(shown(24), report(1));
}

// Scrolls the 100-line file from the top at the typed speed until it stops by itself, and
// gives the virtual time it took.
int64_t time_to_end(const char* speed, int64_t scroll_delay) {
  browse_numbered(100);
  settings.scroll_delay = scroll_delay;
  browse_keys("");
  keys(std::string("<Down>") + speed + "<Enter><Wait:1000000000000>x");
  const int64_t start = headless.now_micros;
  browse.top_line = scroll_continuous(browse.top_line);
  EXPECT_EQ(browse.top_line, 79);
  EXPECT_EQ(shown(22), "line 100");
  EXPECT_EQ(shown(24), report(79));
  EXPECT_EQ(headless.keys.size(), 1u);  // the later key is still waiting
  return headless.now_micros - start;
}

TEST(ContinuousScroll, EachStepWaitsTenMinusSpeedTimesTheDelay) {
  const int64_t steps = 78;
  const int64_t slow = time_to_end("0", 600), fast = time_to_end("9", 600);
  EXPECT_EQ(slow - fast, steps * 9 * 600 * kPassMicros);
  EXPECT_GE(fast, 400000 + steps * 600 * kPassMicros);  // the first pause, then one unit a step
  EXPECT_EQ(time_to_end("12", 3000), time_to_end("5", 3000));
  EXPECT_EQ(time_to_end("", 3000) - time_to_end("5", 3000), steps * 5 * 3000 * kPassMicros);
}

TEST(ContinuousScroll, UpStopsAtTheFirstLine) {
  browse_numbered(100);
  browse_keys("<End>");
  keys("<Up>9<Enter><Wait:1000000000000>x");
  browse.top_line = scroll_continuous(browse.top_line);
  EXPECT_EQ(browse.top_line, 1);
  EXPECT_EQ(shown(1), "line 1");
}

TEST(ContinuousScroll, AKeyStopsTheScrollAndIsNotTakenAsACommand) {
  browse_numbered(100);
  const HeadlessExit end = browse_keys("*<Down>9<Enter><Wait:1000000><End>");
  EXPECT_TRUE(end.script_ended);
  EXPECT_GT(browse.top_line, 5);
  EXPECT_LT(browse.top_line, 79);
  EXPECT_EQ(shown(1), "line " + std::to_string(browse.top_line));
  EXPECT_EQ(shown(24), report(browse.top_line));
}

TEST(ContinuousScroll, AKeyDuringTheFirstPauseStopsItBeforeAnyStep) {
  browse_numbered(100);
  browse_keys("*<Down>5<Enter><Wait:390000><PgDn>");
  EXPECT_EQ(browse.top_line, 1);
}

TEST(ContinuousScroll, AWaitingCtrlBreakDoesNotStopTheScroll) {
  browse_numbered(100);
  const HeadlessExit end = browse_keys("*<Down>9<Enter><Wait:500000><Break>x");
  EXPECT_FALSE(end.script_ended);
  EXPECT_EQ(end.status, 1);  // the browse loop found it afterwards
  EXPECT_EQ(browse.top_line, 79);
}

TEST(ContinuousScroll, CtrlBreakDuringTheDirectionWaitEndsTheProgram) {
  browse_numbered(100);
  const HeadlessExit end = browse_keys("*x<Break><Down>");
  EXPECT_EQ(end.status, 1);
  EXPECT_FALSE(end.script_ended);
  // The loop found the keystroke after the wait gave up: the Ctrl-Break ending, on a blank screen.
  EXPECT_NE(headless.out.find("Quillscroll Terminated with Ctrl-Break"), std::string::npos);
  EXPECT_EQ(shown(24), "");
}

void mark(int64_t line) { item_set_flag(list_item_at(doc.lines, line), 1); }

TEST(GotoMark, JumpsToTheNearestMarkInEitherDirection) {
  const struct {
    std::vector<int64_t> marks;
    int64_t start;
    const char* key;
    int64_t top;
  } cases[] = {
      {{60, 50, 10}, 1, "<Right>", 29},  // forward: the mark comes to the bottom row
      {{100}, 1, "<Right>", 79},         // the last line
      {{23}, 1, "<Right>", 2},           // the first line below the page
      {{10, 20, 30}, 50, "<Left>", 30},  // backward: the mark comes to the top row
      {{1}, 22, "<Left>", 1},           {{5, 80}, 40, "<Right>", 59},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + std::to_string(c.start));
    browse_numbered(100);
    for (int64_t m : c.marks)
      mark(m);
    browse.top_line = c.start;
    browse_keys(c.key);
    EXPECT_EQ(browse.top_line, c.top);
    EXPECT_EQ(item_number(browse_top_item()), c.top);
    EXPECT_EQ(shown(1), "line " + std::to_string(c.top));
    EXPECT_EQ(shown(22), "line " + std::to_string(c.top + 21));
    EXPECT_EQ(row_text(0), kHintLine);
    EXPECT_EQ(shown(24), report(c.top));
    EXPECT_EQ(bells(), 1);
  }
}

TEST(GotoMark, NoMarkFoundWaitsForAKeyAndLeavesThePage) {
  const struct {
    std::vector<int64_t> marks;
    int64_t start;
    const char* key;
  } cases[] = {
      {{}, 1, "<Right>"},  {{5, 22}, 1, "<Right>"},  // marks on the page are never found
      {{60}, 1, "<Left>"}, {{}, 1, "<Left>"},       {{40, 61}, 40, "<Left>"}, {{10}, 79, "<Right>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + std::to_string(c.start));
    browse_numbered(100);
    for (int64_t m : c.marks)
      mark(m);
    browse.top_line = c.start;
    browse_keys("");
    const std::string before = snapshot();
    EXPECT_TRUE(browse_keys(c.key).script_ended);  // while the notice waits for its key
    EXPECT_EQ(shown(0), kNoMark);
    EXPECT_EQ(shown(24), "Looking for a Mark");
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(browse.top_line, c.start);
  }
}

TEST(GotoMark, TheKeyThatClosesTheNoticeIsUsedUp) {
  for (const char* key : {"<Left>", "<Right>"}) {
    browse_numbered(100);
    mark(10);
    browse.top_line = 5;
    browse_keys("");
    const std::string before = snapshot();
    browse_keys(key + std::string("<PgDn>"));
    EXPECT_EQ(screen_difference(before, snapshot()), "");
    EXPECT_EQ(browse.top_line, 5);
  }
}

TEST(GotoMark, AShortFileOnlyRings) {
  browse_numbered(10);
  mark(5);
  browse_keys("");
  const std::string before = snapshot();
  browse_keys("<Left><Right>");
  EXPECT_EQ(bells(), 2);
  EXPECT_EQ(screen_difference(before, snapshot()), "");
}

TEST(GotoMark, TheSearchBannerFillsTheRow) {
  EXPECT_EQ(mode_banner("== SEARCH Mode Active "), "== SEARCH Mode Active " + std::string(58, '='));
}

}  // namespace
