// The shared strings, the help pages and the Ctrl-Break ending.
#include "help/shared_strings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/fatal.h"
#include "core/settings.h"
#include "platform/video.h"
#include "screen/console.h"
#include "screen/layout.h"
#include "support/env_guard.h"
#include "support/harness.h"

namespace {
// Writes bytes as the help file and reads it.
int load(const std::string& bytes) {
  // Each call writes over the same scratch file, so a test can load several texts in turn. The
  // stream is a temporary that closes at the end of its statement, which puts the bytes in the
  // file before load_help opens it.
  settings.help_file = scratch_path("qs");
  std::ofstream(settings.help_file, std::ios::binary) << bytes;
  return load_help();
}

// A help file of ten pages, page k holding the one line "page k".
std::string ten_pages() {
  // A line that starts with a digit closes a page, so page 3 is written as "page 3" and then "3".
  std::string s;
  for (int k = 0; k < 10; ++k)
    s += "page " + std::to_string(k) + "\n" + std::to_string(k) + "\n";
  return s;
}

class SharedStringsTest : public ::testing::Test {
 protected:
  void SetUp() override { program_reset(1); }
};
}  // namespace

TEST_F(SharedStringsTest, MenuBarAndHintLineHaveTheirWidths) {
  // build_shared_strings also loads the help pages and ends the program without them, so a help
  // file is needed even to test the menu bar.
  settings.help_file = scratch_path("qs");
  std::ofstream(settings.help_file) << ten_pages();
  build_shared_strings();
  ASSERT_EQ(shared.menu_words.size(), 9u);
  EXPECT_EQ(shared.menu_words[0], "HELP");
  EXPECT_EQ(shared.menu_words[8], "INFO");
  EXPECT_EQ(shared.menu_bar, "  HELP  PRINT  BROWSE  SEARCH  MARK  DOS  EDIT  QUIT  INFO");
  // Two blanks stand before each of the nine words: 18 blanks and 40 letters.
  EXPECT_EQ(shared.menu_bar.size(), 58u);
  EXPECT_EQ(shared.hint_line,
            "== Press \"Ins\" for Menu, \"Esc\" to Quit, \"F1\" for Help " + std::string(26, '='));
  EXPECT_EQ(shared.hint_line.size(), 80u);
  EXPECT_EQ(shared.break_text, "Quillscroll Terminated with Ctrl-Break");
  EXPECT_EQ(shared.return_text, "Press any key to return to Quillscroll");
  EXPECT_EQ(shared.help_pages.size(), 9u);
}

TEST_F(SharedStringsTest, MissingHelpFileIsFatal) {
  settings.help_file = scratch_path("none");
  HeadlessExit e = run_until_end([] { build_shared_strings(); });
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(headless.out, "ERROR : Cannot find HELP.QS\n");
}

TEST_F(SharedStringsTest, ADirectoryIsNoHelpFile) {
  // load_help reports the failure with 0; ending the program is left to build_shared_strings.
  settings.help_file = scratch_dir(scratch_path("dir"));
  EXPECT_EQ(load_help(), 0);
}

TEST_F(SharedStringsTest, PagesAreALineFeedThenTheirLines) {
  // The second page closes at once, because its first line starts with 0, whatever follows the
  // digit. The pages from "page 2" on fill the file up to ten.
  ASSERT_EQ(
      load("A\nB\n0\n0 closes an empty page\n" + ten_pages().substr(ten_pages().find("page 2"))),
      1);
  EXPECT_EQ(shared.help_pages[0], "\nA\nB\n");
  EXPECT_EQ(shared.help_pages[1], "\n");
  EXPECT_EQ(shared.help_pages[2], "\npage 2\n");
}

TEST_F(SharedStringsTest, FilePageSevenIsNeverShown) {
  ASSERT_EQ(load(ten_pages()), 1);
  ASSERT_EQ(shared.help_pages.size(), 9u);
  for (int k = 0; k < 7; ++k)
    EXPECT_EQ(shared.help_pages[k], "\npage " + std::to_string(k) + "\n");
  // Ten pages in the file give nine in memory: from here on the index is one less than the number
  // in the file.
  EXPECT_EQ(shared.help_pages[7], "\npage 8\n");
  EXPECT_EQ(shared.help_pages[8], "\npage 9\n");
}

TEST_F(SharedStringsTest, NothingAfterTheTenthClosingLineIsRead) {
  ASSERT_EQ(load(ten_pages() + "never\n0\n"), 1);
  EXPECT_EQ(shared.help_pages[8], "\npage 9\n");
  for (const std::string& page : shared.help_pages)
    EXPECT_EQ(page.find("never"), std::string::npos);
}

TEST_F(SharedStringsTest, MissingPagesAreEmpty) {
  // The second page has no closing line, so its text is dropped and the page counts as empty.
  ASSERT_EQ(load("only\n0\nunfinished page\n"), 1);
  ASSERT_EQ(shared.help_pages.size(), 9u);
  EXPECT_EQ(shared.help_pages[0], "\nonly\n");
  for (int k = 1; k < 9; ++k)
    EXPECT_EQ(shared.help_pages[k], "\n") << k;
  // An empty file still loads; the result is 0 when the file cannot be read, not when it holds
  // nothing.
  ASSERT_EQ(load(""), 1);
  for (const std::string& page : shared.help_pages)
    EXPECT_EQ(page, "\n");
}

TEST_F(SharedStringsTest, ALastLineWithoutItsLineFeedStillCounts) {
  std::string s = ten_pages();
  // The file now ends in a bare "9", which must still close the last page.
  s.pop_back();
  ASSERT_EQ(load(s), 1);
  EXPECT_EQ(shared.help_pages[8], "\npage 9\n");
  ASSERT_EQ(load("x\n0\ntext at the end"), 1);
  EXPECT_EQ(shared.help_pages[1], "\n");
}

TEST_F(SharedStringsTest, LinesBeyondTheLimitsAreDropped) {
  std::string page;
  for (int i = 1; i <= 25; ++i)
    page += "line " + std::to_string(i) + "\n";
  // The cut comes after the 88 x's. The digits behind it would close the page if they were read as
  // a new line.
  std::string long_line = std::string(88, 'x') + "0123456789\n";
  ASSERT_EQ(load(page + "0\n" + long_line + "1\n"), 1);
  std::string expected = "\n";
  // Of the 25 lines the first 21 are kept.
  for (int i = 1; i <= 21; ++i)
    expected += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(shared.help_pages[0], expected);
  // The rest of a long line never becomes a line of its own, not even a closing one.
  EXPECT_EQ(shared.help_pages[1], "\n" + std::string(88, 'x') + "\n");
}

TEST_F(SharedStringsTest, CarriageReturnsBeforeLineFeedsAreDropped) {
  // The carriage return between B and C stays because no line feed follows it, and "0" closes the
  // page although one stands behind it.
  ASSERT_EQ(load("A\r\n\r\nB\rC\r\n0\r\n"), 1);
  EXPECT_EQ(shared.help_pages[0], "\nA\n\nB\rC\n");
}

TEST_F(SharedStringsTest, UnderlineWithNothingToUnderlineIsDropped) {
  std::string cut = std::string(86, 'x') + "_\bZ\n";  // the cut at 88 bytes leaves "_", backspace
  // In the first line the closing underscore and backspace have no character after them and go. In
  // the second the last underscore is itself the character underlined by the pair before it, so
  // the line stays whole and shows as "b_".
  ASSERT_EQ(load("a_\b\n_\bb_\b_\b\n" + cut + "0\n"), 1);
  EXPECT_EQ(shared.help_pages[0], "\na\n_\bb_\b_\b\n" + std::string(86, 'x') + "\n");
  // show_help_page waits for a key before it returns, so one must be ready.
  keys("x");
  HeadlessExit e = run_until_end([] { show_help_page(0); });
  EXPECT_EQ(e.status, -1) << headless.out;
  EXPECT_EQ(cells_text(3, 0, 2), "b_");
}

TEST_F(SharedStringsTest, ShowHelpPageDrawsThePageUnderARule) {
  // The other pages are blank, so drawing the wrong one would show no text.
  shared.help_pages.assign(9, "\n");
  shared.help_pages[4] = "\nMARK page\nsecond line\n";
  keys("x");
  EXPECT_EQ(show_help_page(4), 1);
  EXPECT_TRUE(headless.keys.empty());
  EXPECT_EQ(row_text(22), std::string(80, '='));
  EXPECT_EQ(attr_at(22, 0), page_rule_window->attr);
  EXPECT_EQ(attr_at(22, 79), page_rule_window->attr);
  // The line feed that starts each page leaves this row empty, and the text begins on row 2.
  EXPECT_EQ(row_text(1), std::string(80, ' '));
  EXPECT_EQ(cells_text(2, 0, 10), "MARK page ");
  EXPECT_EQ(cells_text(3, 0, 11), "second line");
  EXPECT_EQ(row_text(4), std::string(80, ' '));
  EXPECT_EQ(attr_at(2, 0), page_window->attr);
  EXPECT_EQ(attr_at(21, 79), page_window->attr);
}

TEST_F(SharedStringsTest, AFullPageIsShownWhole) {
  std::string page = "\n";
  for (int i = 1; i <= 20; ++i)
    page += "text line " + std::to_string(i) + "\n";
  shared.help_pages.assign(9, page);
  keys("x");
  show_help_page(0);
  EXPECT_EQ(row_text(1), std::string(80, ' '));
  EXPECT_EQ(cells_text(2, 0, 11), "text line 1");
  EXPECT_EQ(cells_text(21, 0, 12), "text line 20");
  page += "text line 21\n";
  shared.help_pages.assign(9, page);
  keys("x");
  show_help_page(0);
  EXPECT_EQ(cells_text(1, 0, 12), "text line 1 ");
  EXPECT_EQ(cells_text(21, 0, 12), "text line 21");
  EXPECT_EQ(row_text(22), std::string(80, '='));
}

TEST_F(SharedStringsTest, BreakExitBlanksTheScreenAndSaysWhy) {
  // Set by hand because this test does not call build_shared_strings.
  shared.break_text = std::string(kBreakText);
  // Text on the screen and a hidden cursor give the checks below something to see undone.
  set_cursor(5, 5);
  con_write("something on the screen");
  hide_cursor();
  HeadlessExit e = run_until_end([] { break_exit(); });
  EXPECT_EQ(e.status, 1);
  EXPECT_FALSE(e.script_ended);
  // The length 2 is needed because the text starts with a zero byte, where a plain C string would
  // end.
  EXPECT_EQ(headless.out, std::string("\0\a", 2) + "Quillscroll Terminated with Ctrl-Break\n");
  EXPECT_EQ(bells(), 1);
  for (int r = 0; r < 25; ++r)
    EXPECT_EQ(row_text(r), std::string(80, ' ')) << r;
  EXPECT_EQ(attr_at(5, 5), screen_window->attr);
  EXPECT_EQ(video.cursor_start, 6);
  EXPECT_EQ(video.cursor_end, 7);
}
