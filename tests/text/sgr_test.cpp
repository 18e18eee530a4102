// Colour sequences: where one is, what each form and each bad form sets, the state written
// back as one sequence, and the text without them.
#include "text/sgr.h"

#include <gtest/gtest.h>

#include <string>

#include "text/utf8.h"

namespace {
using text::kDefaultColour;
using text::kDirectColour;
using text::Sgr;

Sgr after(const std::string& params, Sgr from = Sgr{}) {
  text::sgr_apply(from, "\x1b[" + params + "m");
  return from;
}
Sgr fg(int32_t c) {
  Sgr s;
  s.fg = c;
  return s;
}
Sgr bg(int32_t c) {
  Sgr s;
  s.bg = c;
  return s;
}
}  // namespace

TEST(Sgr, EachFormAndEachBadFormSetsWhatItSays) {
  Sgr bold_red = fg(1);
  bold_red.bold = true;
  Sgr all = fg(3);
  all.bold = all.underline = all.reverse = all.blink = true;
  const struct {
    const char* params;
    Sgr from;
    Sgr want;
  } cases[] = {
      {"31", {}, fg(1)},
      {"37", {}, fg(7)},
      {"91", {}, fg(9)},
      {"97", {}, fg(15)},
      {"44", {}, bg(4)},
      {"104", {}, bg(12)},
      {"01;31", {}, bold_red},  // grep and ls write a leading zero
      {"1;4;5;7;33", {}, all},
      {"38;5;208", {}, fg(208)},
      {"48;5;17", {}, bg(17)},
      {"38;5;3", {}, fg(3)},
      {"38;2;1;2;3", {}, fg(kDirectColour | 0x010203)},
      {"48;2;255;255;255", {}, bg(kDirectColour | 0xFFFFFF)},
      {"38;2;10;20;30;1", {}, [] { Sgr s = fg(kDirectColour | 0x0A141E); s.bold = true; return s; }()},
      // Resets: to the window's colours.
      {"", bold_red, {}},
      {"0", all, {}},
      {"39", fg(5), {}},
      {"49", bg(5), {}},
      {"22;24;25;27", all, fg(3)},
      {"31;;", {}, {}},  // an empty parameter is a 0
      // Bad forms set nothing of the colour, and what follows them still counts.
      {"38;5;", fg(2), fg(2)},
      {"38;5;999", fg(2), fg(2)},
      {"38;5;999;1", fg(2), [] { Sgr s = fg(2); s.bold = true; return s; }()},
      {"38;5", fg(2), fg(2)},
      {"38", fg(2), fg(2)},
      {"38;2;1;2", fg(2), fg(2)},
      {"38;2;1;2;300", fg(2), fg(2)},
      {"38;2;;;", fg(2), fg(2)},
      {"38;9;1;31", {}, bold_red},  // an unknown kind takes itself only
      {"99999999999999999999;32", {}, fg(2)},
      {"2;3;8;9;53", fg(1), fg(1)},  // faint, italic and the rest are not shown
  };
  for (const auto& c : cases)
    EXPECT_EQ(after(c.params, c.from), c.want) << "ESC[" << c.params << "m";
}

TEST(Sgr, TenThousandParametersAreNoSequenceButStillParse) {
  std::string many;
  for (int i = 0; i < 10000; ++i)
    many += "1;";
  many += "32";
  const std::string seq = "\x1b[" + many + "m";
  EXPECT_EQ(text::sgr_length(seq, 0), 0u);  // too long to be taken for one
  Sgr s = after(many);
  EXPECT_EQ(s.fg, 2);
  EXPECT_TRUE(s.bold);
}

TEST(Sgr, SequencesAreFoundOnlyWhole) {
  const struct {
    const char* s;
    size_t len;
  } cases[] = {
      {"\x1b[m", 3},         {"\x1b[01;31mx", 8}, {"\x1b[38;5;1mx", 9}, {"\x1b[K", 0},
      {"\x1b[2J", 0},        {"\x1b[31", 0},      {"\x1b[3", 0},        {"\x1b", 0},
      {"\x1b[38:5:1m", 0},   {"\x1b]0;t\x07", 0}, {"\x1b[?25l", 0},     {"x\x1b[m", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text::sgr_length(c.s, 0), c.len) << testing::PrintToString(std::string(c.s));
  auto el = [](const std::string& s) {
    return text::escape_length([&](int k) {
      return k < static_cast<int>(s.size()) ? static_cast<unsigned char>(s[k]) : -1;
    });
  };
  EXPECT_EQ(el("\x1b[K"), -3);
  EXPECT_EQ(el("\x1b[0K"), -4);
  EXPECT_EQ(el("\x1b[1;2K"), 0);
  EXPECT_EQ(el("\x1b[1;2m"), 6);
}

TEST(Sgr, AStateIsWrittenBackAsOneSequenceThatSetsItAgain) {
  for (const char* p : {"31", "1;4;5;7", "38;5;200;48;5;17", "38;2;1;2;3;48;2;4;5;6", "97;104",
                        "1;38;2;255;255;255;48;2;255;255;255;4;5;7"}) {
    const Sgr s = after(p);
    const std::string seq = text::sgr_encode(s);
    EXPECT_EQ(text::sgr_length(seq, 0), seq.size()) << p;
    EXPECT_EQ(after(seq.substr(2, seq.size() - 3)), s) << p;
  }
  EXPECT_EQ(text::sgr_encode(Sgr{}), "");
}

TEST(Sgr, ColourSequencesTakeNoColumnsAndAreNoCharacters) {
  const std::string t = "\x1b[31ma\x1b[1m\xC3\xA9\x1b[m\xE4\xB8\xAD\x1b[0m";
  EXPECT_EQ(text::without_sgr(t), "a\xC3\xA9\xE4\xB8\xAD");
  EXPECT_EQ(text::columns(t, true), 4u);
  EXPECT_EQ(text::char_count(t, true), 3u);
  EXPECT_FALSE(text::bytes_are_chars("\x1b[mab", false));
  // A sequence belongs to the character before it (the first, at the start).
  const std::vector<size_t> starts = text::cluster_starts(t, true);
  EXPECT_EQ(starts, (std::vector<size_t>{0, 10, 15}));
  EXPECT_EQ(text::prefix_columns(t, 2, true), "\x1b[31ma\x1b[1m\xC3\xA9\x1b[m");
  // An unfinished sequence is plain bytes.
  EXPECT_EQ(text::columns("\x1b[31", false), 4u);
}
