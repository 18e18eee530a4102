// The file's own lines: each loader path marks the display lines that go on with a cut file
// line, and the table finds file lines from them and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "containers/file_lines.h"
#include "loader/plain_lines.h"
#include "loader/support.h"

namespace {

std::string letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<bool> continues;  // for each display line
  bool seven_bit = false;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"short lines", "a\nb\nc\n", {false, false, false}},
      {"a line cut twice", letters(200) + "\nz\n", {false, true, true, false}},
      {"cut exactly at its end", letters(79) + "\nz\n", {false, false}},
      {"CR LF and lone CR", "a\r\nb\rc\n", {false, false, false}},
      {"cut with a tab", "\t" + letters(90) + "\nz\n", {false, true, false}},
      {"cut with underlining", "\x02" + letters(100) + "\x02\nz\n", {false, true, false}},
      {"a stop byte", "ab\x1A" "cd\n", {false, true}},
      {"UTF-8 cut", std::string(50, 'x') + "\xC3\xA9" + std::string(40, 'y') + "\nz\n",
       {false, true, false}},
      {"empty lines", "\n\n" + letters(85) + "\n", {false, false, false, true}},
      {"no final line feed", "a\n" + letters(81), {false, false, true}},
      // The loader drops the blank remainder of a line cut exactly at its end, and the blank
      // piece after it: the next piece begins the file line.
      {"blanks after a line cut at its end", letters(79) + "\n" + std::string(79, ' ') + "\nz\n",
       {false, false, false}},
      {"two pieces of blanks dropped", letters(79) + "\n" + std::string(158, ' ') + "ab\nz\n",
       {false, false, false}},
      {"a tab's blanks dropped", letters(79) + "\n" + std::string(10, '\t') + "ab\nz\n",
       {false, false, false}},
      {"blanks dropped, then UTF-8", letters(79) + "\n" + std::string(79, ' ') + "\xC3\xA9\n",
       {false, false}},
      {"blanks dropped, then a stop byte", letters(79) + "\n" + std::string(78, ' ') + "\x1A" "ab\n",
       {false, false}},
      {"blanks dropped in a cut line", letters(79) + std::string(79, ' ') + "ab\nz\n",
       {false, true, false}},
      // Bytes the rules read as line ends.
      {"an escape takes a line feed with bit 7", "ab\x1B\x8A" "cd\n", {false, false}},
      {"bit 7 cleared: 0x8A and 0x8D end lines", "ab\x8A" "cd\x8D\n" "ef\x8D\x8A" "g\n",
       {false, false, false, false, false}, true},
      {"bit 7 cleared: a cut line", letters(90) + "\x8A" "z\n", {false, true, false}, true},
  };
  return all;
}

TEST(FileLines, EachLoaderMarksTheCutLines) {
  for (const Case& c : cases()) {
    for (bool utf8 : {false, true}) {
      if (utf8 && c.seven_bit) continue;
      for (bool reference : {false, true}) {
        const LoadedLines l = load_with(c.bytes, load_options(c.seven_bit, true, utf8), reference);
        EXPECT_EQ(l.continues, c.continues)
            << c.name << (utf8 ? " utf8" : "") << (reference ? " reference" : " fast");
      }
    }
  }
}

TEST(FileLines, TableFindsFileLinesBothWays) {
  // Every third file line is long enough to be cut into three display lines; enough lines
  // for several blocks of the table.
  std::string bytes;
  std::vector<int64_t> first_item;  // [k-1]: the item file line k starts at
  int64_t item = 1;
  for (int k = 1; k <= 20000; ++k) {
    first_item.push_back(item);
    const bool long_line = k % 3 == 0;
    bytes += long_line ? letters(200) : std::to_string(k);
    bytes += '\n';
    item += long_line ? 3 : 1;
  }
  List* list = list_new();
  loader::BlockFeed feed(bytes.data(), bytes.size());
  ASSERT_EQ(loader::load_feed(feed, list, load_options(false, true)), 1);
  ASSERT_EQ(list->count, item - 1);
  EXPECT_EQ(file_line_count(list), 20000);
  for (int64_t k : {1, 2, 3, 4, 1365, 1366, 4096, 4097, 12345, 19999, 20000}) {
    const int64_t n = first_item[static_cast<size_t>(k - 1)];
    EXPECT_EQ(item_of_file_line(list, k), n) << k;
    EXPECT_EQ(file_line_of(list, n), k) << k;
    if (k % 3 == 0) {
      EXPECT_EQ(file_line_of(list, n + 2), k) << k;
    }
  }
  EXPECT_EQ(item_of_file_line(list, 20001), 0);
  EXPECT_EQ(item_of_file_line(list, 0), 0);
  EXPECT_EQ(file_line_of(list, list->count + 1), 0);
  list_free(list);
}

TEST(FileLines, BuiltAStepAtATimeAndAsTheListGrows) {
  List* list = list_new();
  for (int i = 0; i < 10000; ++i) {
    list_append(arg_new_str("x\n"), 0, list);
    if (i % 2) item_set_continues(list_tail(list), true);
  }
  EXPECT_FALSE(file_lines_build(list, 3000));
  EXPECT_FALSE(file_lines_build(list, 3000));
  EXPECT_TRUE(file_lines_build(list, 5000));
  EXPECT_EQ(file_line_count(list), 5000);
  list_append(arg_new_str("y\n"), 0, list);
  EXPECT_EQ(file_line_count(list), 5001);
  EXPECT_EQ(item_of_file_line(list, 5001), 10001);
  // A new text keeps the mark.
  item_set_text(list_item_at(list, 2), "changed\n");
  EXPECT_TRUE(item_continues(list_item_at(list, 2)));
  list_free(list);
}

}  // namespace
