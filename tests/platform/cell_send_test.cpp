// What the presenter sends for each character: the columns the drawing library takes it to
// have agree with the cells the loader and the video buffer give it, over all of Unicode.
#include "platform/cell_send.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <clocale>
#include <cstdio>
#include <cwchar>
#include <map>
#include <string>
#include <tuple>

#include "text/utf8.h"

namespace {
int library_width(char32_t c) { return wcwidth(static_cast<wchar_t>(c)); }

// The C library's table of a UTF-8 locale for the test, the caller's locale back after it.
class CellSendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* was = std::setlocale(LC_CTYPE, nullptr);
    saved_ = was ? was : "C";
    if (!std::setlocale(LC_CTYPE, "C.UTF-8") && !std::setlocale(LC_CTYPE, "C.utf8"))
      GTEST_SKIP() << "no UTF-8 locale";
  }
  void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }
  std::string saved_;
};

CellSend plan_for(char32_t cp) {
  const char32_t marks[2] = {cp, 0};
  if (text::char_width(cp) == 0) return plan_cell_send(U'a', 1, marks, library_width);
  return plan_cell_send(cp, text::char_width(cp), nullptr, library_width);
}

// How a character whose widths disagree is handled.
std::string handling(char32_t cp, const CellSend& s) {
  const int w = text::char_width(cp);
  if (w == 0) {
    if (!text::is_mark(cp)) return "not drawn (no width, not a mark)";
    return s.sent[0].chars[1] == cp ? "mark on its base" : "mark left out";
  }
  if (s.sent[0].chars[0] != cp) return w == 2 ? "stand-in and a blank" : "stand-in";
  return s.count == 2 ? "itself and a blank" : "itself";
}

TEST_F(CellSendTest, EveryCodePointFillsTheCellsTheLoaderGivesIt) {
  // (category, loader's width, library's width, handling) -> count, and the first ranges.
  std::map<std::tuple<std::string, int, int, std::string>, std::pair<long, std::string>> table;
  char32_t run_start = 0, last = 0;
  std::tuple<std::string, int, int, std::string> run_key;
  bool in_run = false;
  auto close_run = [&] {
    if (!in_run) return;
    auto& [count, ranges] = table[run_key];
    if (ranges.size() < 60) {
      char buf[32];
      std::snprintf(buf, sizeof buf, run_start == last ? " %04X" : " %04X-%04X",
                    static_cast<unsigned>(run_start), static_cast<unsigned>(last));
      ranges += buf;
    }
    count += static_cast<long>(last - run_start + 1);
    in_run = false;
  };
  for (char32_t cp = 0xA0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const int w = text::char_width(cp);
    const CellSend s = plan_for(cp);
    // The cells the buffer gives it, filled exactly by what is sent.
    ASSERT_EQ(s.columns, w == 0 ? 1 : w) << std::hex << static_cast<unsigned>(cp);
    for (int k = 0; k < s.count; ++k)
      ASSERT_GE(library_width(s.sent[k].chars[0]), 1) << std::hex << static_cast<unsigned>(cp);
    const int lib = library_width(cp);
    const bool agree = lib == w && (w != 0 || !text::is_mark(cp) || s.sent[0].chars[1] == cp);
    if (agree) {
      close_run();
      continue;
    }
    static const char* kCats[] = {"Cn", "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd",
                                  "Nl", "No", "Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm",
                                  "Sc", "Sk", "So", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co"};
    const auto key = std::make_tuple(
        std::string(kCats[utf8proc_category(static_cast<utf8proc_int32_t>(cp))]), w, lib,
        handling(cp, s));
    if (in_run && (key != run_key || cp != last + 1)) close_run();
    if (!in_run) {
      in_run = true;
      run_key = key;
      run_start = cp;
    }
    last = cp;
  }
  close_run();
  std::printf("Width disagreements (category, loader, C library, handling: count, ranges)\n");
  for (const auto& [key, value] : table)
    std::printf("  %s %d %d %s: %ld:%s%s\n", std::get<0>(key).c_str(), std::get<1>(key),
                std::get<2>(key), std::get<3>(key).c_str(), value.first, value.second.c_str(),
                value.second.size() >= 60 ? " ..." : "");
}

TEST_F(CellSendTest, DisagreementsOfThisSystemAreHandledAsExpected) {
  struct Case {
    char32_t cp;
    int cells;
    const char* how;
  };
  // Spacing vowel signs and jamo follow the C library's table, so they go as themselves; only
  // what it does not know yet becomes a stand-in.
  const Case cases[] = {
      {0x093F, 1, "itself"},                // DEVANAGARI VOWEL SIGN I (spacing mark)
      {0x0BCA, 1, "itself"},                // TAMIL VOWEL SIGN O
      {0x1161, 0, "mark on its base"},      // HANGUL JUNGSEONG A
      {0x11AB, 0, "mark on its base"},      // HANGUL JONGSEONG NIEUN
      {0x0600, 1, "itself"},                // ARABIC NUMBER SIGN
      {0x4DC0, 2, "itself"},                // HEXAGRAM FOR THE CREATIVE HEAVEN
      {0x1F600, 2, "itself"},               // GRINNING FACE
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::char_width(c.cp), c.cells) << std::hex << static_cast<unsigned>(c.cp);
    EXPECT_EQ(handling(c.cp, plan_for(c.cp)), c.how) << std::hex << static_cast<unsigned>(c.cp);
  }
  // Characters the library gives no width of its own: a stand-in in the same cells.
  for (char32_t cp : {U'\U0001FAE8', U'\U0001FA77', U'\U00031350', U'\U000E0080'}) {
    if (library_width(cp) >= 0) continue;  // a newer library knows it
    const CellSend s = plan_for(cp);
    EXPECT_EQ(s.sent[0].chars[0], U'\uFFFD') << std::hex << static_cast<unsigned>(cp);
    EXPECT_EQ(s.columns, text::char_width(cp));
  }
}

TEST_F(CellSendTest, EveryCodePage437GlyphGoesAsItself) {
  for (int b = 1; b < 256; ++b) {
    const char32_t g = cp437_glyph(static_cast<uint8_t>(b));
    const CellSend s = plan_cell_send(g, 1, nullptr, library_width);
    EXPECT_EQ(s.sent[0].chars[0], g) << b;
    EXPECT_EQ(s.count, 1) << b;
  }
}

TEST_F(CellSendTest, MarksGoWithTheirBaseOnlyWhenTheLibraryCombinesThem) {
  const char32_t marks[4] = {0x0301, 0x1161, 0x0041, 0};
  const CellSend s = plan_cell_send(U'e', 1, marks, library_width);
  ASSERT_EQ(s.count, 1);
  EXPECT_EQ(s.sent[0].chars[0], U'e');
  EXPECT_EQ(s.sent[0].chars[1], 0x0301u);
  EXPECT_EQ(s.sent[0].chars[2], 0x1161u);
  EXPECT_EQ(s.sent[0].chars[3], 0u);  // a spacing letter is no mark
  // A wide glyph the library takes as narrow: itself, and a blank in its right half.
  const CellSend wide = plan_cell_send(U'x', 2, nullptr, library_width);
  ASSERT_EQ(wide.count, 2);
  EXPECT_EQ(wide.sent[0].chars[0], U'x');
  EXPECT_EQ(wide.sent[1].chars[0], U' ');
  // A blank cell, and a narrow one holding a wide glyph.
  EXPECT_EQ(plan_cell_send(0, 1, nullptr, library_width).sent[0].chars[0], U' ');
  EXPECT_EQ(plan_cell_send(0x4E2D, 1, nullptr, library_width).sent[0].chars[0], U'\uFFFD');
}

TEST(CellSendStandIn, IsAQuestionMarkWhereTheLocaleHasNoReplacementCharacter) {
  EXPECT_EQ(stand_in_glyph([](char32_t c) { return c < 0x80 ? 1 : -1; }), U'?');
  EXPECT_EQ(plan_cell_send(0x4E2D, 2, nullptr, [](char32_t c) { return c < 0x80 ? 1 : -1; })
                .sent[0]
                .chars[0],
            U'?');
}
}  // namespace
