// Telling 8-bit text from UTF-8 by how many of its high bytes form UTF-8 characters.
#include "text/eight_bit.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// A code page 437 box around a word: some of its byte pairs happen to be valid UTF-8
// (C4 BF, the corner after a line, is U+013F).
std::string cp437_box() {
  return "\xDA\xC4\xC4\xC4\xC4\xC4\xBF\r\n\xB3 abc \xB3\r\n\xC3\xC4\xC4\xC4\xC4\xC4\xB4\r\n"
         "\xC9\xCD\xCD\xCD\xBB\r\n\xC0\xC4\xC4\xC4\xC4\xC4\xD9\r\n";
}

TEST(EightBit, HighBytesAreCountedByWhetherTheyFormUtf8) {
  struct Case {
    const char* what;
    std::string sample;
    uint64_t in_utf8, other;
    bool inside = false;  // taken from inside the text: may be cut at either end
  };
  const Case cases[] = {
      {"ASCII", "plain text\n", 0, 0},
      {"UTF-8", "Gr\xC3\xB6\xC3\x9F" "e \xE4\xB8\xAD \xF0\x9F\x98\x80", 11, 0},
      {"Latin-1", "Gr\xF6\xDF" "e", 0, 2},
      {"code page 437", "Gr\x94\xE1" "e", 0, 2},
      {"a pair that happens to be UTF-8", "\xC4\xC4\xBF", 2, 1},
      {"cut at the start", "\x80\xBF" "ab\xC3\xA9", 2, 0, true},
      {"cut at the end", "ab\xC3\xA9\xE4\xB8", 2, 0, true},
      {"the text's own start", "\x80\xBF" "ab", 0, 2},
      {"the text's own end", "ab\xE4\xB8", 0, 2},
      {"a C1 control is no character", "\xC2\x85", 0, 2},
  };
  for (const Case& c : cases) {
    const text::HighBytes n = text::count_high_bytes(c.sample, !c.inside, !c.inside);
    EXPECT_EQ(n.in_utf8, c.in_utf8) << c.what;
    EXPECT_EQ(n.other, c.other) << c.what;
  }
}

TEST(EightBit, MostHighBytesDecideOverAllSamples) {
  const std::string ascii(1000, 'a');
  const std::string utf8 = "r\xC3\xA9sum\xC3\xA9 \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\n";
  const std::string box = cp437_box();
  EXPECT_TRUE(text::looks_like_utf8({}));
  EXPECT_TRUE(text::looks_like_utf8({ascii, ascii}));
  EXPECT_TRUE(text::looks_like_utf8({utf8}));
  EXPECT_FALSE(text::looks_like_utf8({box}));
  EXPECT_FALSE(text::looks_like_utf8({"caf\xE9"}));
  // A start of plain ASCII decides nothing: the box further on does.
  EXPECT_FALSE(text::looks_like_utf8({ascii, ascii, box}));
  // A stray byte or two in UTF-8 text leave it UTF-8.
  EXPECT_TRUE(text::looks_like_utf8({utf8, "caf\xE9", utf8}));
}
}  // namespace
