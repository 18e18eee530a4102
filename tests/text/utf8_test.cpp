// UTF-8 characters: which bytes make one, their widths, letters, and column arithmetic.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Utf8, ValidSequencesAndEveryKindOfInvalidOne) {
  struct Case {
    const char* bytes;
    int length;
  };
  const Case table[] = {
      {"\xC3\xA9", 2},
      {"\xE2\x94\x80", 3},
      {"\xF0\x9F\x98\x80", 4},
      {"\xC2\xA0", 2},
      {"\xF4\x8F\xBF\xBF", 4},  // U+00A0 and U+10FFFF
      {"\xC2\x80", 0},
      {"\xC2\x9F", 0},  // C1 control characters
      {"\xC0\xAF", 0},
      {"\xC1\xBF", 0},
      {"\xE0\x80\xAF", 0},
      {"\xF0\x80\x80\xAF", 0},  // overlong forms
      {"\xED\xA0\x80", 0},
      {"\xED\xBF\xBF", 0},  // surrogates
      {"\xF4\x90\x80\x80", 0},
      {"\xF5\x80\x80\x80", 0},
      {"\xFF", 0},  // beyond U+10FFFF
      {"\x80", 0},
      {"\xBF\xBF", 0},  // lone continuation bytes
      {"\xE2\x94", 0},
      {"\xE2\x94"
       "A",
       0},
      {"\xF0\x9F\x98", 0},  // cut short
      {"A", 0},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(text::sequence_length_at(c.bytes, 0), c.length);
    const text::Char ch = text::char_at(c.bytes, 0, true);
    EXPECT_EQ(ch.multibyte, c.length > 0);
    EXPECT_EQ(ch.len, c.length > 0 ? c.length : 1);
  }
  EXPECT_EQ(text::char_at("\xE2\x94\x80", 0, true).cp, U'\u2500');
  // Without UTF-8 every byte stands alone.
  EXPECT_EQ(text::char_at("\xC3\xA9", 0, false).len, 1);
  std::string round;
  for (char32_t cp : {U'\u00E9', U'\u2500', U'\U0001F600', U'A'})
    text::append_utf8(round, cp);
  EXPECT_EQ(round,
            "\xC3\xA9\xE2\x94\x80\xF0\x9F\x98\x80"
            "A");
}

TEST(Utf8, WidthsMarksAndLetters) {
  EXPECT_EQ(text::char_width(U'\u00E9'), 1);
  EXPECT_EQ(text::char_width(U'\u4E2D'), 2);      // 中
  EXPECT_EQ(text::char_width(U'\U0001F600'), 2);  // emoji
  EXPECT_EQ(text::char_width(U'\u0301'), 0);      // combining acute
  EXPECT_TRUE(text::is_mark(U'\u0301'));
  EXPECT_FALSE(text::is_mark(U'\u200B'));  // zero width, but not drawn over anything
  for (char32_t c : {U'\u00E9', U'\u0151', U'\u4E2D', U'\u0663', U'\u0416'})
    EXPECT_TRUE(text::is_word_char(c)) << static_cast<uint32_t>(c);
  for (char32_t c : {U'\u2014', U'\u00A9', U'\u2018', U'\u2500'})
    EXPECT_FALSE(text::is_word_char(c)) << static_cast<uint32_t>(c);
}

TEST(Utf8, ColumnsPrefixesAndSuffixes) {
  const std::string s =
      "a\xE4\xB8\xAD"
      "e\xCC\x81"
      "b";  // a 中 é(e + mark) b: 5 columns
  EXPECT_EQ(text::columns(s, true), 5u);
  EXPECT_EQ(text::char_count(s, true), 5u);
  EXPECT_EQ(text::columns(s, false), s.size());
  EXPECT_EQ(text::prefix_columns(s, 2, true), "a");  // 中 does not fit
  EXPECT_EQ(text::prefix_columns(s, 4, true),
            "a\xE4\xB8\xAD"
            "e\xCC\x81");
  EXPECT_EQ(text::suffix_columns(s, 4, true),
            "\xE4\xB8\xAD"
            "e\xCC\x81"
            "b");
  EXPECT_EQ(text::suffix_columns(s, 2, true),
            "e\xCC\x81"
            "b");
  EXPECT_EQ(text::suffix_columns("\xCC\x81"
                                 "ab",
                                 1, true),
            "b");
  EXPECT_EQ(text::offset_of_char(s, 2, true), 4u);
}

TEST(Utf8, ClustersCountACharacterWithItsMarks) {
  const std::string s = "e\xCC\x81x\xE4\xB8\xAD";  // é (decomposed), x, 中
  EXPECT_EQ(text::cluster_starts(s, true), (std::vector<size_t>{0, 3, 4}));
  EXPECT_EQ(text::cluster_index(text::cluster_starts(s, true), 2), 0u);
  EXPECT_EQ(text::cluster_index(text::cluster_starts(s, true), 5), 2u);
  // Marks at the very start belong to the first character.
  EXPECT_EQ(text::cluster_starts("\xCC\x81"
                                 "ab",
                                 true),
            (std::vector<size_t>{0, 3}));
  EXPECT_EQ(text::cluster_starts("\xC3\xA9", false), (std::vector<size_t>{0, 1}));
}

}  // namespace
