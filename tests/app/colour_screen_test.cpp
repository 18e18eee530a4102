// Coloured text on the browse screen: the colours drawn over the text window's, the 79-column
// cut carrying them on, and search hits, MARK mode and marked runs drawn over them; what the
// output commands write holds none of them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "browser/fixture.h"
#include "containers/argument.h"
#include "containers/stack.h"
#include "marks/marks.h"
#include "output/block_write.h"
#include "screen/line_display.h"
#include "screen/text_colours.h"
#include "search/regex.h"
#include "search/regex_search.h"
#include "search/search.h"

namespace {
constexpr int kText = 0x17, kUnderlineColour = 0x06, kHighlight = 0x71;
// PC colours on the text window's blue ground.
constexpr int kRedOnBlue = 0x14, kGreenOnBlue = 0x12, kBrightWhiteOnBlue = 0x1F;

}  // namespace

TEST(ColourScreen, TheColoursOfTheTextAreDrawnOverTheWindowsOwn) {
  browse_lines({"\x1b[31m-two\x1b[m \x1b[32m+2\n", "\x1b[1mdiff\x1b[22m x\n",
                "\x1b[38;5;208mo\x1b[38;2;0;255;0mg\x1b[48;5;17mb\x1b[0m \x1b[7mr\n",
                "\x1b[101mB\x1b[4mu\x1b[24m\x1b[5mk\n"});
  browse_keys("");
  EXPECT_EQ(shown(1), "-two +2");
  for (int col = 0; col < 4; ++col)
    EXPECT_EQ(attr_at(1, col), kRedOnBlue) << col;
  EXPECT_EQ(attr_at(1, 4), kText);  // the reset: the window's colours again
  EXPECT_EQ(attr_at(1, 5), kGreenOnBlue);
  EXPECT_EQ(attr_at(1, 7), kText);  // blank after the line's end
  EXPECT_EQ(attr_at(2, 0), kBrightWhiteOnBlue);  // bold as the bright colour
  EXPECT_EQ(attr_at(2, 5), kText);
  // Finer colours go in the cell, the nearest PC colour in the attribute.
  const Cell orange = video_get(3, 0), green = video_get(3, 1), ground = video_get(3, 2);
  EXPECT_EQ(orange.colour.fg, kCellIndexed | 208u);
  EXPECT_EQ(orange.attr, 0x16);  // brown
  EXPECT_EQ(green.colour.fg, kCellDirect | 0x00FF00u);
  EXPECT_EQ(green.attr, 0x12);
  EXPECT_EQ(ground.colour.bg, kCellIndexed | 17u);
  EXPECT_EQ(ground.attr & 0xF0, 0x10);
  EXPECT_EQ(video_get(3, 3).colour, CellColour{});
  EXPECT_EQ(attr_at(3, 4), 0x71);  // reverse: the window's colours swapped
  // A bright ground needs the cell's colour; underline takes the underline colour.
  EXPECT_EQ(video_get(4, 0).colour.bg, kCellIndexed | 9u);
  EXPECT_EQ(attr_at(4, 1), kUnderlineColour);
  EXPECT_EQ(attr_at(4, 2) & 0x80, 0x80);  // blink
  // The window's colours change with F4, and the uncoloured text follows.
  browse_keys("<F4>");
  EXPECT_NE(attr_at(1, 4), kText);
  EXPECT_EQ(attr_at(1, 4) & 0xF0, attr_at(1, 0) & 0xF0);
}

TEST(ColourScreen, BlackAndWhiteScreensShowBoldAndUnderlineOnly) {
  browse_lines({"\x1b[1;31mb\x1b[22mr\x1b[4mu\x1b[0m\x1b[7mv\n"}, 0);
  browse_keys("");
  const int text = attr_at(1, 5);
  EXPECT_EQ(attr_at(1, 0), text | 0x08);
  EXPECT_EQ(attr_at(1, 1), text);  // no colour
  EXPECT_EQ(attr_at(1, 2), underline_attr());
  EXPECT_EQ(attr_at(1, 3), ((text & 0x07) << 4) | ((text >> 4) & 0x07));
  EXPECT_EQ(video_get(1, 0).colour, CellColour{});
}

TEST(ColourScreen, ACutColouredLineGoesOnInItsColoursAndTheCutCountsNoSequence) {
  program_reset(1);
  settings.file_colours = 1;  // a file with -r
  shared.hint_line = kHintLine;
  std::string line = "\x1b[32m";
  for (int i = 0; i < 100; ++i)
    line += (i % 10 == 0 ? "\x1b[1m" : "") + std::string(1, static_cast<char>('0' + i % 10)) +
            (i % 10 == 0 ? "\x1b[22m" : "");
  load_text(line + "\x1b[m\nplain\n");
  ASSERT_EQ(doc.lines->count, 3);
  browse_keys("");
  EXPECT_EQ(shown(1).size(), 79u);
  EXPECT_EQ(shown(2), "901234567890123456789");
  EXPECT_EQ(attr_at(1, 1), kGreenOnBlue);
  EXPECT_EQ(attr_at(1, 10), kGreenOnBlue | 0x08);  // a bold digit
  EXPECT_EQ(attr_at(2, 0), kGreenOnBlue);          // still green after the cut
  EXPECT_EQ(attr_at(2, 1), kGreenOnBlue | 0x08);
  EXPECT_EQ(attr_at(3, 0), kText);  // the next line begins in the window's colours
  // Without the -r a file's escape bytes keep the loader's rules.
  program_reset(1);
  load_text(line + "\n");
  EXPECT_EQ(line_text(1).find('\x1b'), std::string::npos);
}

TEST(ColourScreen, HitsMarksAndMarkModeShowOverTheTextsColours) {
  const std::string red = "\x1b[31m";
  // "xfoo" with a colour change inside the word: the search sees "xfoobar".
  browse_lines({red + "xf\x1b[1mo\x1b[22mo\x1b[mbar\n", "line two\n"});
  browse_keys("M<Right><Enter><Right><Enter>");
  EXPECT_EQ(line_text(1), red + "x_\bf\x1b[1m_\bo\x1b[22mo\x1b[mbar\n");
  EXPECT_EQ(shown(1), "xfoobar");
  EXPECT_EQ(attr_at(1, 0), kRedOnBlue);
  EXPECT_EQ(attr_at(1, 1), kUnderlineColour);
  EXPECT_EQ(attr_at(1, 2), kUnderlineColour);
  EXPECT_EQ(attr_at(1, 3), kRedOnBlue);
  EXPECT_EQ(attr_at(1, 4), kText);
  // The MARK cursor: the highlight, not the cell's finer colours.
  browse_lines({"\x1b[38;5;200mab\n"});
  browse_keys("M<Right>");
  EXPECT_EQ(attr_at(1, 1), kHighlight);
  EXPECT_EQ(video_get(1, 1).colour, CellColour{});
  EXPECT_EQ(video_get(1, 0).colour.fg, kCellIndexed | 200u);
  // Search and mark finds the word across the sequences and underlines its characters.
  std::vector<std::string> lines(30, "line\n");  // a short file is not searched
  lines[1] = red + "xfo\x1b[1mob\x1b[mar\n";
  browse_lines(lines);
  keys("foob<Enter>yn");
  run_until_end([] { browse_apply(search_command(1).after); });
  EXPECT_EQ(line_text(2), red + "x_\bf_\bo\x1b[1m_\bo_\bb\x1b[mar\n");
  browse_keys("");
  EXPECT_EQ(shown(2), "xfoobar");
  for (int col = 1; col <= 4; ++col)
    EXPECT_EQ(attr_at(2, col), kUnderlineColour) << col;
  EXPECT_EQ(attr_at(2, 5), kText);
}

TEST(ColourScreen, WhatIsWrittenIsTheTextWithoutItsColours) {
  program_reset(1);
  stack_push_str("\x1b[32m+2\x1b[m\n", block_stack);
  stack_push_str("_\ba\x1b[1mb\n", block_stack);
  const std::string path = scratch_path("out");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(write_block(fd));
  ::close(fd);
  std::ifstream in(path, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "_\bab\n+2\n");
}

TEST(ColourScreen, RegexSearchMatchesTheTextWithoutItsColours) {
  browse_lines({"plain line\n", "a \x1b[31mfo\x1b[1mo\x1b[mbar\n", "end\n"});
  doc.colours = 1;  // as the loader sets it for a pipe
  std::string error;
  for (const char* pattern : {"foobar", "o+b", "^a foo"}) {
    const std::optional<Regex> re = regex_compile(pattern, true, error);
    ASSERT_TRUE(re) << error;
    const RegexHit hit = regex_search_forward(doc.lines, *re, 1, doc.lines->count);
    EXPECT_EQ(hit.found, RegexFound::kYes) << pattern;
    EXPECT_EQ(hit.item, 2) << pattern;
  }
  const std::optional<Regex> sgr = regex_compile("31m", true, error);
  ASSERT_TRUE(sgr);
  EXPECT_EQ(regex_search_forward(doc.lines, *sgr, 1, doc.lines->count).found, RegexFound::kNo);
}
