// The search command on the headless screen: confirmation, hits, questions, search-and-mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/browse_loop.h"
#include "browser/state.h"
#include "containers/argument.h"
#include "containers/list.h"
#include "core/settings.h"
#include "document/document.h"
#include "help/shared_strings.h"
#include "marks/marks.h"
#include "screen/console.h"
#include "screen/layout.h"
#include "screen/line_display.h"
#include "search/search.h"
#include "support/harness.h"

namespace {
class SearchCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_reset(1);
    // 7 + 73 characters fill the 80 columns, so the hint can be compared with a whole row.
    shared.hint_line = "F1=Help" + std::string(73, ' ');
  }

  // A buffer of n lines "line k"; the lines named in special get their own texts.
  void buffer(int n, const std::vector<std::pair<int, std::string>>& special = {},
              const std::vector<int>& flagged = {}) {
    for (int k = 1; k <= n; ++k) {
      std::string text = "line " + std::to_string(k) + "\n";
      for (const auto& [line, t] : special)
        if (line == k) text = t;
      int flag = 0;
      for (int f : flagged)
        if (f == k) flag = 1;
      list_append(arg_new_str(text), flag, doc.lines);
    }
    doc.line_count = doc.lines->count;
    doc.short_file = n < 23 ? 1 : 0;
    doc.loaded = 1;
    browse.top_line = 1;
  }

  void top(int64_t line) { browse.top_line = line; }

  // Runs one command on the script; true when it asked for a key the script does not have.
  bool run(int mark, const std::string& script, int* result = nullptr) {
    keys(script);
    // Stays -1 when the script runs out, because the assignment after search_command is then never
    // reached.
    int r = -1;
    HeadlessExit e = run_until_end([&] {
      const Done done = search_command(mark);
      browse_apply(done.after);  // as the browse loop does
      r = done.result;
    });
    if (result) *result = r;
    return e.script_ended;
  }

  std::string text_of(int line) {
    LineBuffer buf;
    return std::string(item_text(list_item_at(doc.lines, line), buf));
  }
};

std::string trimmed(int row) {
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an empty
  // string.
  std::string s = row_text(row);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The row as it was when the last key was read.
std::string trimmed_at_last_key(int row) {
  // Reads a recorded screen, so the test must set headless.record_screens before it runs the
  // command.
  std::string s = shot_text(-1, row);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The marks module supplies de_mark and underline_range; the tests of what search-and-mark
// writes into the buffer need them.
bool marks_available() { return de_mark("_\ba\n") == "a\n"; }

// With 22 lines the command returns at once: no banner on row 0, no prompt on row 2, and result 0
// where a search that ran gives 1.
TEST_F(SearchCommandTest, ShortFileOnlyRingsTheBell) {
  buffer(22);
  int r = -1;
  EXPECT_FALSE(run(0, "", &r));
  EXPECT_EQ(r, 0);
  EXPECT_EQ(bells(), 1);
  EXPECT_EQ(trimmed(0), "");
  EXPECT_EQ(trimmed(2), "");
}

TEST_F(SearchCommandTest, BannerAndConfirmationText) {
  buffer(40);
  EXPECT_TRUE(run(0, "foo * bar<Enter>"));
  EXPECT_EQ(row_text(0), "== SEARCH Mode Active " + std::string(58, '='));
  EXPECT_EQ(trimmed(4), "Analysing Input ..........");
  EXPECT_EQ(trimmed(5), "Hmm - the pattern appears to be:");
  EXPECT_EQ(trimmed(6), "\"foo * bar\"");
  // The question is 45 characters long, so the answer is echoed at column 45. The "*" counts as a
  // block of its own, hence 3 for foo, * and bar.
  EXPECT_EQ(row_text(7).substr(0, 45), "(Number of Blocks = 3).  Is this OK? [Y/n] - ");
  EXPECT_EQ(get_echo(), 0);
  EXPECT_EQ(last_pattern, "foo * bar");
}

TEST_F(SearchCommandTest, ConfirmationKeys) {
  buffer(40);
  // A wrong key rings; N gives a new, empty prompt.
  EXPECT_TRUE(run(0, "foo<Enter>qn"));
  EXPECT_EQ(bells(), 1);
  EXPECT_EQ(trimmed(3), ">");
  EXPECT_EQ(trimmed(5), "");
  // Enter accepts and writes Y.
  program_reset(1);
  buffer(40);
  // With mark set, accepting the pattern leads to a second question about pausing, where this
  // script runs out.
  EXPECT_TRUE(run(1, "foo<Enter><Enter>"));
  EXPECT_EQ(row_text(7).substr(45, 1), "Y");
  EXPECT_EQ(trimmed(8), "Pause between Hits? [Y/n] -");
  // Ctrl-Break ends the program.
  program_reset(1);
  buffer(40);
  keys("foo<Enter><Break>");
  // Called directly rather than through run, which does not pass on the exit status.
  HeadlessExit e = run_until_end([] { search_command(0); });
  EXPECT_FALSE(e.script_ended);
  EXPECT_EQ(e.status, 1);
}

TEST_F(SearchCommandTest, EmptyPatternEndsWithAFullRepaint) {
  buffer(40);
  // Preset to 1 so that the drop to 0, which asks for the repaint, can be seen.
  browse.screen_drawn = 1;
  int r = -1;
  EXPECT_FALSE(run(0, "<Enter>", &r));
  EXPECT_EQ(r, 1);
  EXPECT_EQ(browse.screen_drawn, 0);
}

TEST_F(SearchCommandTest, HitIsShownOnTheFirstRowAndTheTopLineIsSearched) {
  buffer(40, {{5, "a foo here\n"}, {9, "foo again\n"}});
  top(5);
  EXPECT_TRUE(run(0, "foo<Enter>y"));
  EXPECT_EQ(browse.top_line, 5);
  EXPECT_EQ(trimmed(0), "Pattern found at line 5 : Continue Searching? [y/N] -");
  EXPECT_EQ(trimmed(1), "a foo here");
  EXPECT_EQ(attr_at(1, 0), highlight_attr);
  // The bottom line is the top line plus 21: 5 + 21 = 26.
  EXPECT_EQ(trimmed(24), "Top Line = 5, Bottom Line = 26");
  // N stops; the same search again finds the same line.
  top(5);
  int r = -1;
  EXPECT_FALSE(run(0, "foo<Enter>yn", &r));
  EXPECT_EQ(r, 1);
  EXPECT_EQ(row_text(0), shared.hint_line);
  // Unlike after an empty pattern, the screen stays valid here and only row 0 goes back to the
  // hint.
  EXPECT_EQ(browse.screen_drawn, 1);
  EXPECT_FALSE(run(0, "foo<Enter>y<Enter>"));
  EXPECT_EQ(browse.top_line, 5);
}

TEST_F(SearchCommandTest, YesContinuesFromTheNextLine) {
  buffer(40, {{5, "foo\n"}, {9, "foo\n"}});
  // Other keys, Ctrl-Break among them, only ring the bell; N at the second hit stops there.
  headless.record_screens = true;
  EXPECT_FALSE(run(0, "foo<Enter>yx<Break>yn"));
  EXPECT_EQ(bells(), 2);
  EXPECT_EQ(trimmed_at_last_key(0), "Pattern found at line 9 : Continue Searching? [y/N] -");
  EXPECT_EQ(browse.top_line, 9);
}

TEST_F(SearchCommandTest, HitOnTheLastLineEndsAfterTheQuestion) {
  buffer(40, {{40, "last foo\n"}});
  top(30);
  int r = -1;
  EXPECT_FALSE(run(0, "foo<Enter>yy", &r));
  EXPECT_EQ(r, 1);
  EXPECT_EQ(browse.top_line, 40);
  EXPECT_EQ(row_text(0), shared.hint_line);
}

TEST_F(SearchCommandTest, NotFoundWaitsForAnyKey) {
  buffer(40, {{40, "foo only\n"}});
  top(3);
  EXPECT_TRUE(run(0, "foo * bar<Enter>y"));
  EXPECT_EQ(trimmed(0), "Pattern not found - Hit any key to continue");
  // A failed search leaves the top line where it was.
  EXPECT_EQ(browse.top_line, 3);
  EXPECT_EQ(trimmed(24), "Top Line = 3, Bottom Line = 24");
  top(3);
  int r = -1;
  // Ctrl-Break counts as any key here and does not end the program, as it does at the
  // confirmation.
  EXPECT_FALSE(run(0, "foo * bar<Enter>y<Break>", &r));
  EXPECT_EQ(r, 1);
  EXPECT_EQ(row_text(0), shared.hint_line);
}

TEST_F(SearchCommandTest, LineNumbersBeyondSixteenBits) {
  buffer(40001, {{40000, "far foo\n"}});
  EXPECT_TRUE(run(0, "foo<Enter>y"));
  EXPECT_EQ(trimmed(0), "Pattern found at line 40000 : Continue Searching? [y/N] -");
  // 40000 is above 32767, the largest signed 16-bit value. The bottom line is plain top + 21 and
  // may pass the end of the buffer, which has 40001 lines.
  EXPECT_EQ(trimmed(24), "Top Line = 40000, Bottom Line = 40021");
}

TEST_F(SearchCommandTest, CtrlROffersTheNormalisedPattern) {
  buffer(40);
  // No line matches, so the last Enter answers the not-found message.
  EXPECT_FALSE(run(0, "don't  stop.<Enter>y<Enter>"));
  EXPECT_EQ(last_pattern, "dont stop");
  EXPECT_TRUE(run(0, "<C-r>"));
  EXPECT_EQ(trimmed(3), "> dont stop");
}

TEST_F(SearchCommandTest, SearchAndMarkWithoutPauseGoesToTheEnd) {
  buffer(40, {{3, "one foo\n"}, {7, "foo two foo\n"}, {12, "three\n"}});
  headless.record_screens = true;
  EXPECT_FALSE(run(1, "foo<Enter>ynx"));
  EXPECT_EQ(trimmed_at_last_key(0), "Pattern not found - Hit any key to continue");
  EXPECT_EQ(browse.top_line, 8);
  if (!marks_available()) GTEST_SKIP() << "needs the marks module";
  EXPECT_EQ(text_of(3), "one _\bf_\bo_\bo\n");
  EXPECT_EQ(text_of(7), "_\bf_\bo_\bo two foo\n");
  EXPECT_EQ(item_flag(list_item_at(doc.lines, 7)), 1);
  EXPECT_EQ(text_of(12), "three\n");
}

TEST_F(SearchCommandTest, SearchAndMarkWithoutPauseOverManyHitsLeavesTheScreenWhole) {
  std::vector<std::pair<int, std::string>> special;
  for (int k = 1; k <= 99; ++k)
    special.push_back({k, "foo " + std::to_string(k) + "\n"});
  buffer(100, special);
  window_clear(status_window);
  con_write("STATUS ROW");
  EXPECT_TRUE(run(1, "foo<Enter>yn"));
  EXPECT_EQ(trimmed(0), "Pattern not found - Hit any key to continue");
  EXPECT_EQ(trimmed(1), "line 100");
  EXPECT_EQ(trimmed(2), "");
  EXPECT_EQ(trimmed(23), "STATUS ROW");  // nothing scrolled the whole screen
  EXPECT_EQ(trimmed(24), "Top Line = 100, Bottom Line = 121");
  if (!marks_available()) GTEST_SKIP() << "needs the marks module";
  int64_t marked = 0;
  for (ListItem it = list_head(doc.lines); it; it = item_next(it))
    marked += item_flag(it);
  EXPECT_EQ(marked, 99);
  EXPECT_EQ(text_of(99), "_\bf_\bo_\bo 99\n");
}

TEST_F(SearchCommandTest, SearchAndMarkEndsQuietlyWhenTheLastLineMatches) {
  buffer(40, {{3, "one foo\n"}, {40, "foo\n"}});
  int r = -1;
  EXPECT_FALSE(run(1, "foo<Enter>yn", &r));
  EXPECT_EQ(r, 1);
  EXPECT_EQ(browse.top_line, 40);
  EXPECT_EQ(row_text(0), shared.hint_line);
  if (!marks_available()) GTEST_SKIP() << "needs the marks module";
  EXPECT_EQ(text_of(40), "_\bf_\bo_\bo\n");
}

TEST_F(SearchCommandTest, SearchAndMarkWithPauseAsksAfterEachHit) {
  buffer(40, {{3, "one foo\n"}, {7, "foo\n"}});
  EXPECT_TRUE(run(1, "foo<Enter>y<Enter>"));
  EXPECT_EQ(trimmed(0), "Pattern found at line 3 : Continue Searching? [y/N] -");
  if (!marks_available()) GTEST_SKIP() << "needs the marks module";
  // The marked line is shown at once on the first text row, underlined.
  EXPECT_EQ(trimmed(1), "one foo");
  // In "one foo" the match starts at column 4, while column 0 keeps the normal text attribute.
  EXPECT_EQ(attr_at(1, 4), underline_attr());
  EXPECT_EQ(attr_at(1, 0), text_window->attr);
  // The match itself was at 4 with length 3; once it is marked, the state holds 0 and 1 instead.
  EXPECT_EQ(search_state.hit_start, 0);
  EXPECT_EQ(search_state.hit_length, 1);
}

TEST_F(SearchCommandTest, MarkingAnUnderlinedLineKeepsOnlyTheNewMatch) {
  if (!marks_available()) GTEST_SKIP() << "needs the marks module";
  buffer(40, {{4, "_\bo_\bl_\bd new foo\n"}}, {4});
  EXPECT_TRUE(run(1, "foo<Enter>yn"));
  EXPECT_EQ(text_of(4), "old new _\bf_\bo_\bo\n");
  EXPECT_EQ(item_flag(list_item_at(doc.lines, 4)), 1);
}

TEST_F(SearchCommandTest, MarkingALineWithItsOwnUnderscoresMarksTheFoundLine) {
  if (!marks_available()) GTEST_SKIP() << "needs the marks module";
  // Found only because underscores are left out; the mark lands on this line, over foo_bar.
  buffer(40, {{4, "_\bx foo_bar\n"}, {9, "foobar\n"}}, {4});
  EXPECT_TRUE(run(1, "foobar<Enter>yy"));
  EXPECT_EQ(trimmed(0), "Pattern found at line 4 : Continue Searching? [y/N] -");
  // The pattern has 6 characters but the mark covers 7, since the underscore inside foo_bar lies
  // within the hit. It becomes an underscore, a backspace and an underscore.
  EXPECT_EQ(text_of(4), "x _\bf_\bo_\bo_\b__\bb_\ba_\br\n");
  EXPECT_EQ(text_of(9), "foobar\n");
}
}  // namespace

namespace {

// Hit positions count characters: a hit on a word with accents underlines its cells.
TEST_F(SearchCommandTest, SearchAndMarkOfUtf8TextUnderlinesWholeCharacters) {
  if (!marks_available()) GTEST_SKIP() << "needs the marks module";
  buffer(40, {{3, "\xE4\xB8\xAD Jean-Luc R\xC3\xA9my\n"}, {5, "_\bx R\xC3\xA9my\n"}}, {5});
  EXPECT_TRUE(run(1, "R\xC3\xA9my<Enter>y<Enter>"));
  // One underscore and backspace precede each character, not each byte: the two bytes of the
  // accented letter stay together.
  EXPECT_EQ(text_of(3), "\xE4\xB8\xAD Jean-Luc _\bR_\b\xC3\xA9_\bm_\by\n");
  EXPECT_EQ(cells_utf8(1, 0, 16), "\xE4\xB8\xAD Jean-Luc R\xC3\xA9my");
  // The wide first character takes columns 0 and 1, which puts the four letters of the name at
  // columns 12 to 15, although the match starts at character 11.
  for (int col = 0; col <= 16; ++col)
    EXPECT_EQ(attr_at(1, col), col >= 12 && col <= 15 ? underline_attr() : text_window->attr)
        << col;
  // On a line that held underlining, the hit is carried over by characters too.
  top(4);
  EXPECT_TRUE(run(1, "R\xC3\xA9my<Enter>yn"));
  EXPECT_EQ(text_of(5), "x _\bR_\b\xC3\xA9_\bm_\by\n");
}

TEST_F(SearchCommandTest, TheFoundLineIsHighlightedAsCharacters) {
  buffer(40, {{2, "\xE4\xB8\xAD caf\xC3\xA9\n"}});
  EXPECT_TRUE(run(0, "caf\xC3\xA9<Enter>"));
  EXPECT_EQ(cells_utf8(6, 0, 6), "\"caf\xC3\xA9\"");  // the confirmation shows the pattern
  top(1);
  EXPECT_TRUE(run(0, "caf\xC3\xA9<Enter><Enter>"));
  // Seven columns: two for the wide character, one blank, four letters.
  EXPECT_EQ(cells_utf8(1, 0, 7), "\xE4\xB8\xAD caf\xC3\xA9");
  EXPECT_EQ(attr_at(1, 6), highlight_attr);
}

// Text read byte per glyph (an 8-bit file): a typed character is the byte of its code page 437
// glyph, so "ß" finds the byte E1 and "Größe" the bytes of the word; a character
// with no glyph rings the bell and is left out.
TEST_F(SearchCommandTest, TypedCharactersOfAnEightBitTextAreItsBytes) {
  settings.eight_bit_text = 1;
  buffer(40, {{3, "die Stra\xE1" "e\n"}, {7, "Gr\x94\xE1" "e\n"}});
  EXPECT_TRUE(run(0, "\xC3\x9F<Enter><Enter>"));
  EXPECT_EQ(trimmed(1), "die Stra\xE1" "e");
  EXPECT_EQ(attr_at(1, 8), highlight_attr);
  EXPECT_EQ(cells_utf8(1, 8, 1), "\xC3\x9F");
  top(1);
  EXPECT_TRUE(run(0, "Gr\xC3\xB6\xC3\x9F" "e<Enter><Enter>"));
  EXPECT_EQ(trimmed(1), "Gr\x94\xE1" "e");
  const int before = bells();
  top(1);
  EXPECT_TRUE(run(0, "x\xE4\xB8\xAD<Enter>"));  // 中 has no glyph: the bell, and "x" is sought
  EXPECT_EQ(bells(), before + 1);
  EXPECT_EQ(cells_utf8(6, 0, 3), "\"x\"");
}

}  // namespace

namespace {
// How a buffer's lines are held: owned texts; views of the file's bytes (CR LF lines with the
// line feed added, underlined file text as flagged views, now and then an owned line among
// them, as the loader makes it); or the same views in lists joined one after another, as the
// parallel loader joins its parts.
enum class Held { Owned, Views, JoinedViews };

// Without pauses the hits are found by threads, a round of chunks at a time, and marked in file
// order; with pauses, one pass per hit. Over buffers of many chunks, held each way, with lines
// marked before, lines that hold the first block only, UTF-8 and a hit on the last line, both
// give the same buffer, byte for byte, and the same end.
TEST_F(SearchCommandTest, SearchAndMarkWithoutPauseMarksWhatOnePassPerHitMarks) {
  if (!marks_available()) GTEST_SKIP() << "needs the marks module";
  constexpr int kLines = 60000;
  std::string source;  // the views' bytes
  auto fill = [&](Held held) {
    program_reset(1);
    shared.hint_line = "F1=Help" + std::string(73, ' ');
    std::vector<std::pair<int, std::string>> special;
    std::vector<int> flagged;
    for (int k = 7; k <= kLines; k += 97) {
      if (k % 3 == 0)
        special.push_back({k, "a foo then bar " + std::to_string(k) + "\n"});
      else if (k % 3 == 1)
        special.push_back({k, "only foo here\n"});  // the first block without the second
      else if (k % 2 == 0)
        special.push_back({k, "R\xC3\xA9my foo x bar\n"});
      else
        special.push_back({k, "snake_case foo and_bar\n"});  // underscores of its own
      if (k % 5 == 0) {
        special.back().second = "_\bo_\bl_\bd " + special.back().second;
        flagged.push_back(k);
      }
    }
    special.push_back({kLines, "last foo bar"});  // no line feed: it is added
    if (held == Held::Owned) {
      special.back().second += "\n";
      buffer(kLines, special, flagged);
      return;
    }
    source.clear();
    List* parts[3] = {list_new(), list_new(), list_new()};
    List* into = doc.lines;
    size_t next_special = 0;
    for (int k = 1; k <= kLines; ++k) {
      if (held == Held::JoinedViews) into = parts[k <= 20000 ? 0 : k <= 20003 ? 1 : 2];
      std::string text = "line " + std::to_string(k) + "\n";
      if (next_special < special.size() && special[next_special].first == k)
        text = special[next_special++].second;
      const bool flag = std::find(flagged.begin(), flagged.end(), k) != flagged.end();
      const int64_t at = static_cast<int64_t>(source.size());
      if (k % 211 == 0) {
        source += text;
        list_append(arg_new_str(text), flag, into);  // a line the loader changed
      } else if (k % 13 == 0 && text.back() == '\n') {
        source += text.substr(0, text.size() - 1) + "\r\n";  // CR LF: the line feed added
        list_append_view(into, at, static_cast<int>(text.size() - 1), true, flag);
      } else {
        source += text;
        const bool add_lf = text.back() != '\n';
        list_append_view(into, at, static_cast<int>(text.size()), add_lf, flag);
      }
    }
    list_set_source(doc.lines, source.data());
    for (List* p : parts) {
      list_set_source(p, source.data());
      list_splice(doc.lines, p);
      list_free(p);
    }
    doc.line_count = doc.lines->count;
    doc.short_file = 0;
    doc.loaded = 1;
    browse.top_line = 1;
  };
  // The lines whose text without underlining has the blocks (at their leftmost places).
  auto hits_of = [](const std::string& first, const std::string& second) {
    int hits = 0;
    for (ListItem it = list_head(doc.lines); it; it = item_next(it)) {
      LineBuffer buf;
      const std::string t = de_mark(item_text(it, buf));
      const size_t f = t.find(first);
      hits += f != std::string::npos && t.find(second, f + first.size()) != std::string::npos;
    }
    return hits;
  };
  auto buffer_now = [&] {
    std::vector<std::string> lines;
    for (int k = 1; k <= kLines; ++k)
      lines.push_back(text_of(k) + char('0' + item_flag(list_item_at(doc.lines, k))));
    return lines;
  };
  for (Held held : {Held::Owned, Held::Views, Held::JoinedViews}) {
    SCOPED_TRACE("held " + std::to_string(static_cast<int>(held)));
    // A first search-and-mark, then a second over the lines it marked ("o" is in most of them,
    // after the old run or inside it).
    fill(held);
    const int hits = hits_of("foo", "bar");
    EXPECT_FALSE(run(1, "foo * bar<Enter>yy" + std::string(static_cast<size_t>(hits), 'y')));
    const std::vector<std::string> paused = buffer_now();
    const int64_t paused_top = browse.top_line;
    browse.top_line = 1;
    const int again = hits_of("o", "b");
    EXPECT_FALSE(run(1, "o * b<Enter>yy" + std::string(static_cast<size_t>(again), 'y')));
    const std::vector<std::string> paused_again = buffer_now();

    fill(held);
    EXPECT_FALSE(run(1, "foo * bar<Enter>yn"));
    EXPECT_EQ(browse.top_line, paused_top);
    for (int k = 1; k <= kLines; ++k)
      ASSERT_EQ(text_of(k) + char('0' + item_flag(list_item_at(doc.lines, k))),
                paused[static_cast<size_t>(k - 1)])
          << "line " << k;
    browse.top_line = 1;
    EXPECT_FALSE(run(1, "o * b<Enter>yn"));
    const std::vector<std::string> now = buffer_now();
    for (int k = 1; k <= kLines; ++k)
      ASSERT_EQ(now[static_cast<size_t>(k - 1)], paused_again[static_cast<size_t>(k - 1)])
          << "line " << k << ", searched again";
    fill(held);
    EXPECT_FALSE(run(1, "foo * bar<Enter>yn"));
    // A marked line the file's bytes hold unchanged still points into them.
    if (held != Held::Owned) {
      const ListItem marked = list_item_at(doc.lines, 201);  // "a foo then bar 201", a view
      EXPECT_EQ(item_flag(marked), 1);
      EXPECT_EQ(text_of(201), "a _\bf_\bo_\bo_\b _\bt_\bh_\be_\bn_\b _\bb_\ba_\br 201\n");
      EXPECT_FALSE(item_is_view(marked));
      int64_t offset = 0;
      int length = 0;
      EXPECT_TRUE(item_source_range(marked, offset, length));
      EXPECT_EQ(source.substr(static_cast<size_t>(offset), static_cast<size_t>(length)),
                "a foo then bar 201\n");
    }
  }
}
}  // namespace
