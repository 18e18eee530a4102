// The keys of less (-k) on the headless screen: each gives the screen that the same move by the
// default keys gives; counts before g, G, % and j; the keys that stay; F rings the bell; the
// quit keys end the program.
#include <gtest/gtest.h>

#include <string>

#include "browser/fixture.h"
#include "containers/list.h"
#include "document/document.h"
#include "screen/layout.h"

namespace {

struct Outcome {
  std::string screen;
  int64_t top;
  int bells;
  bool waiting;  // the program waits for a key (the script ran out)
  int status;
};

Outcome run(int64_t lines, const std::string& script, bool less_keys) {
  browse_numbered(lines);
  settings.less_keys = less_keys ? 1 : 0;
  const HeadlessExit end = browse_keys(script);
  return {snapshot(), browse.top_line, bells(), end.script_ended, end.status};
}

std::string times(const std::string& key, int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += key;
  return s;
}

TEST(LessKeys, EachGivesTheScreenOfTheSameMoveByTheDefaultKeys) {
  const struct {
    const char* less;
    std::string same;
  } cases[] = {
      {" ", "<PgDn>"},
      {"f", "<PgDn>"},
      {"<C-F>", "<PgDn>"},
      {"<C-V>", "<PgDn>"},
      {"b", "<PgUp>"},
      {"<C-B>", "<PgUp>"},
      {"d", times("<Down>", 11)},
      {"<C-D>", times("<Down>", 11)},
      {"u", times("<Up>", 11)},
      {"<C-U>", times("<Up>", 11)},
      {"j", "<Down>"},
      {"e", "<Down>"},
      {"<C-E>", "<Down>"},
      {"<C-N>", "<Down>"},
      {"<Enter>", "<Down>"},
      {"k", "<Up>"},
      {"y", "<Up>"},
      {"<C-Y>", "<Up>"},
      {"<C-P>", "<Up>"},
      {"5j", times("<Down>", 5)},
      {"3k", times("<Up>", 3)},
      {"g", "<Home>"},
      {"<lt>", "<Home>"},
      {"G", "<End>"},
      {">", "<End>"},
      {"50g", "<Home>" + times("<Down>", 49)},
      {"50G", "<Home>" + times("<Down>", 49)},
      {"50%", "<Home>" + times("<Down>", 49)},
      {"50p", "<Home>" + times("<Down>", 49)},
      {"9999g", "<End>"},
      // The default keys' upper-case commands and the other keys stay.
      {"U", "U"},
      {"<Right>", "<Right>"},
      {"<PgDn>", "<PgDn>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("key [") + c.less + "]");
    const std::string before = "<PgDn><PgDn>";
    const Outcome want = run(100, before + c.same, false);
    const Outcome got = run(100, before + c.less, true);
    EXPECT_EQ(screen_difference(want.screen, got.screen), "");
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.bells, want.bells);
    EXPECT_TRUE(got.waiting);
  }
}

TEST(LessKeys, LowerCaseLettersNoLongerRunTheDefaultCommands) {
  // d, e and p would start the shell, the editor and printing with the default keys; s, m, u
  // their search, MARK and unmark.
  const Outcome before = run(100, "<PgDn>", true);
  const Outcome got = run(100, "<PgDn>smx", true);
  EXPECT_EQ(screen_difference(before.screen, got.screen), "");
  EXPECT_EQ(got.bells, 0);
}

TEST(Follow, TAndTheFKeyOfLessShowTheEndUntilAKeyStopsIt) {
  const std::string word = "Following the end of the text: any key stops";
  for (const bool less_keys : {false, true}) {
    const std::string key = less_keys ? "F" : "t";
    const Outcome following = run(100, key, less_keys);
    EXPECT_EQ(following.top, 79) << key;  // the last page of 100 lines on 22 rows
    EXPECT_EQ(following.bells, 0) << key;
    EXPECT_EQ(row_text(24).find(word), 0u) << key;
    // Any key stops following and does its own work; the follow key again only stops.
    const Outcome up = run(100, key + "<Up>", less_keys);
    EXPECT_EQ(up.top, 78) << key;
    EXPECT_EQ(row_text(24).find("Top Line = 78, Bottom Line = 99"), 0u) << key;
    const Outcome again = run(100, key + key, less_keys);
    EXPECT_EQ(again.top, 79) << key;
    EXPECT_EQ(row_text(24).find("Top Line = 79, Bottom Line = 100"), 0u) << key;
  }
}

TEST(LessKeys, FileLinesCountOnceWhateverTheCut) {
  // Lines 2-4 of the buffer are one file line cut twice.
  browse_numbered(100);
  for (int64_t n : {3, 4})
    item_set_continues(list_item_at(doc.lines, n), true);
  settings.less_keys = 1;
  browse_keys("10g");
  EXPECT_EQ(browse.top_line, 12);
  EXPECT_EQ(shown(1), "line 12");
  browse_numbered(100);
  for (int64_t n : {3, 4})
    item_set_continues(list_item_at(doc.lines, n), true);
  settings.less_keys = 1;
  settings.file_name = "test.txt";
  browse_keys("<PgDn>=");
  EXPECT_EQ(shown(24), "test.txt lines 20-41/98 41%");
}

TEST(LessKeys, QuitKeysEndAtOnce) {
  for (const char* key : {"q", "Q", "ZZ"}) {
    SCOPED_TRACE(key);
    const Outcome got = run(100, std::string("<PgDn>") + key, true);
    EXPECT_FALSE(got.waiting);
    EXPECT_EQ(got.status, 0);
  }
  const Outcome not_quit = run(100, "<PgDn>Zx", true);
  EXPECT_TRUE(not_quit.waiting) << "Z and another key does nothing";
}

}  // namespace

namespace {
TEST(LessKeys, TheKeySummaryComesFromTheCommandTable) {
  browse_numbered(100);
  settings.less_keys = 1;
  browse_keys("h");
  std::string s;
  for (int r = 0; r < 25; ++r)
    s += shown(r) + "\n";
  EXPECT_NE(s.find("Quillscroll Commands: the keys of less"), std::string::npos) << s;
  EXPECT_NE(s.find("d ^D"), std::string::npos) << s;
  EXPECT_NE(s.find("Ahead half a page"), std::string::npos) << s;
  EXPECT_NE(s.find("q Q ZZ"), std::string::npos) << s;
  // Any key puts the page back.
  browse_numbered(100);
  settings.less_keys = 1;
  const Outcome plain = run(100, "", true);
  const Outcome after = run(100, "hx", true);
  EXPECT_EQ(screen_difference(plain.screen, after.screen), "");
}
}  // namespace

namespace {
TEST(LessKeys, SlashSearchesAndUpRecallsThePatternsTyped) {
  std::vector<std::string> lines;
  for (int k = 1; k <= 200; ++k)
    lines.push_back(k % 40 == 0 ? "line " + std::to_string(k) + " Needle\n" : numbered_line(k));
  const struct {
    const char* script;
    int64_t top;
    const char* why;
  } cases[] = {
      {"/needle<Enter>", 40, "no capital letter: case ignored"},
      {"/needle<Enter>/zzqq<Enter>/<Up><Up><Enter>", 80, "Up twice: the pattern before the last"},
      {"/needle<Enter>/<Enter>", 80, "an empty entry searches again"},
      {"/needle<Enter>/x<Esc><Esc>", 40, "Esc empties the entry, Esc again gives up"},
      {"/Needle<Enter>nnN", 80, "n and N"},
      {"/NEEDLE<Enter>", 1, "a capital letter: case kept"},
  };
  for (const auto& c : cases) {
    browse_lines(lines);
    settings.less_keys = 1;
    browse_keys(c.script);
    EXPECT_EQ(browse.top_line, c.top) << c.script << ": " << c.why;
  }
  EXPECT_EQ(shown(24), "Pattern not found");
  EXPECT_EQ(bells(), 1);
}
}  // namespace

namespace {
// A new pattern whose hit is on the page already (or that finds nothing) repaints the page:
// the old pattern's matches no longer show, only the new one's.
TEST(LessKeys, ANewPatternClearsTheOldOnesMatches) {
  const std::vector<std::string> lines = {"alpha beta\n", "gamma beta\n", "delta\n", "omega\n"};
  const struct {
    const char* script;
    int beta_attr_is_highlight;  // the b of row 1's beta
    int gamma_attr_is_highlight;  // the g of row 2's gamma
  } cases[] = {
      {"/beta<Enter>", 1, 0},
      {"/beta<Enter>/gamma<Enter>", 0, 1},
      {"/beta<Enter>/zzqq<Enter>", 0, 0},
      {"/beta<Enter>/x*<Enter>", 0, 0},
      {"/beta<Enter>n", 1, 0},
  };
  for (const auto& c : cases) {
    browse_lines(lines);
    settings.less_keys = 1;
    browse_keys(c.script);
    EXPECT_EQ(attr_at(1, 6) == highlight_attr, c.beta_attr_is_highlight == 1) << c.script;
    EXPECT_EQ(attr_at(2, 0) == highlight_attr, c.gamma_attr_is_highlight == 1) << c.script;
  }
}
}  // namespace

namespace {
// A pattern that runs away stops the search with its message, which stays until the next key.
TEST(LessKeys, ARunawayPatternLeavesItsMessage) {
  browse_lines({"first\n", std::string(40, 'a') + "!\n", "third\n"});
  settings.less_keys = 1;
  browse_keys("/(a+)+$<Enter>");
  EXPECT_EQ(shown(24), "The pattern takes too long to match: search stopped");
  EXPECT_EQ(bells(), 1);
}
}  // namespace

namespace {
// A match far into a long file line is shown: when the display line that holds it is off the
// page, that display line goes on the top row; when it is within a page of the line's start,
// the line's start does.
TEST(LessKeys, AMatchBeyondThePageIsBroughtOnIt) {
  // Display lines as the loader makes them: a long file line cut every 79 columns.
  std::vector<std::string> lines = {"head\n"};
  std::vector<int64_t> continued;
  const auto add_cut = [&](const std::string& text) {
    for (size_t at = 0; at < text.size(); at += 79) {
      if (at > 0) continued.push_back(static_cast<int64_t>(lines.size()) + 1);
      lines.push_back(text.substr(at, 79) + "\n");
    }
  };
  add_cut(std::string(4000, 'a') + "NEEDLE" + std::string(3000, 'b'));  // items 2-90
  for (int k = 0; k < 30; ++k)
    lines.push_back("filler\n");
  add_cut(std::string(100, 'c') + "PIN");  // items 121-122
  for (int k = 0; k < 30; ++k)
    lines.push_back("filler\n");
  const struct {
    const char* script;
    int64_t top;
  } cases[] = {
      {"/NEEDLE<Enter>", 2 + 4000 / 79},  // the display line NEEDLE starts on
      {"/PIN<Enter>", 121},               // near its line's start: the start on the top row
      {"G?NEEDLE<Enter>", 2 + 4000 / 79},
      {"/NEEDLE<Enter>gn", 2 + 4000 / 79},  // the line's start on the page, its match not
  };
  for (const auto& c : cases) {
    browse_lines(lines);
    for (int64_t n : continued)
      item_set_continues(list_item_at(doc.lines, n), true);
    settings.less_keys = 1;
    browse_keys(c.script);
    EXPECT_EQ(browse.top_line, c.top) << c.script;
    EXPECT_EQ(bells(), 0) << c.script;
  }
}
}  // namespace
