// The keys of less (-k) on the headless screen: each gives the screen that the same move by the
// default keys gives; counts before g, G, % and j; the keys that stay; F rings the bell; the
// quit keys end the program.
#include <gtest/gtest.h>

#include <string>

#include "browser/fixture.h"
#include "containers/list.h"
#include "document/document.h"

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
  EXPECT_EQ(run(100, "<PgDn>F", true).bells, 1) << "F (follow) rings the bell until it comes";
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
