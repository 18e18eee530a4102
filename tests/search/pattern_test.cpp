// The pattern prompt and the analysis of an entry into blocks.
#include "search/pattern.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "browser/state.h"
#include "core/settings.h"
#include "platform/video.h"
#include "screen/console.h"
#include "screen/layout.h"
#include "support/harness.h"

namespace {
using Blocks = std::vector<std::string>;

// Covers the way from typed keys to search blocks. Direct calls to normalise_pattern and
// analyse_pattern check how an entry is split, with fixed examples and random entries. The prompt
// helper plays a key script through prompt_pattern and returns the blocks, or reports that the
// script ran out while the prompt still wanted keys. The tests share last_pattern, the entry
// Ctrl-R recalls, and set it beforehand where recall matters.
class PatternTest : public ::testing::Test {
 protected:
  void SetUp() override { program_reset(1); }
};

struct Example {
  const char* entry;
  Blocks blocks;
};

// A "*" standing alone separates blocks; one inside or against a word is dropped like punctuation,
// so foo*bar becomes foobar. Separators at either end vanish and neighbouring ones merge: "* foo *
// * bar *" leaves foo, *, bar.
TEST_F(PatternTest, EntriesGiveTheirBlocks) {
  const Example kExamples[] = {
      {"hello world", {"hello world"}},
      {"hello     world", {"hello world"}},
      {"foo * bar", {"foo", "*", "bar"}},
      {"* foo * * bar *", {"foo", "*", "bar"}},
      {"a ** b", {"a", "*", "b"}},
      {"foo*bar", {"foobar"}},
      {"foo.bar", {"foobar"}},
      {"don't stop.", {"dont stop"}},
      {"don't  stop.", {"dont stop"}},
      {"e-mail me", {"email me"}},
      {"9:30", {"930"}},
      {"(foo)", {"foo"}},
      {"*x and x*", {"x and x"}},
      {"*", {}},
      {"= ! ?", {}},
      {"", {}},
      {"   ", {}},
      {"Foo", {"Foo"}},
      {"foo", {"foo"}},
      // A "*" glued to punctuation survives the first pass and goes in the second.
      {"*.a b", {"a b"}},
      {"a *- b", {"a", "*", "b"}},
      {"a * b c * d", {"a", "*", "b c", "*", "d"}},
  };
  for (const Example& e : kExamples) {
    BlockList result = normalise_pattern(e.entry);
    EXPECT_EQ(result.blocks, e.blocks) << "entry [" << e.entry << "]";
    EXPECT_EQ(result.count(), static_cast<int>(e.blocks.size()));
  }
}

// Plain ASCII ranges are enough, since the random entries hold no other letters.
bool is_word_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A text block is words of letters and digits joined by single blanks.
bool is_text_block(const std::string& b) {
  if (b.empty() || b.front() == ' ' || b.back() == ' ') return false;
  for (size_t i = 0; i < b.size(); ++i) {
    if (b[i] == ' ') {
      // Reading the next character stays within the text, because a block that ends in a blank was
      // already turned away.
      if (b[i + 1] == ' ') return false;
    } else if (!is_word_char(b[i])) {
      return false;
    }
  }
  return true;
}

// Checks the shape of the result rather than exact blocks: either nothing, or text blocks at the
// even places with a "*" between neighbours.
TEST_F(PatternTest, EveryPrintableEntryGivesTheAlternatingFormat) {
  std::mt19937 rng(20240611);
  const std::string kBiased = "ab9Z*** ...-'(:";
  for (int round = 0; round < 20000; ++round) {
    std::string entry;
    int len = static_cast<int>(rng() % 30);
    for (int i = 0; i < len; ++i) {
      // Half the characters come from a set rich in stars, blanks and punctuation, which evenly
      // drawn characters would rarely combine.
      if (rng() % 2)
        entry.push_back(kBiased[rng() % kBiased.size()]);
      else
        entry.push_back(static_cast<char>(0x20 + rng() % 95));
    }
    BlockList r = normalise_pattern(entry);
    SCOPED_TRACE("entry [" + entry + "]");
    if (r.count() == 0) continue;
    // An odd count means that the list both begins and ends with text: 3 for foo, *, bar.
    ASSERT_EQ(r.count() % 2, 1);
    for (int k = 0; k < r.count(); ++k) {
      if (k % 2 == 0)
        ASSERT_TRUE(is_text_block(r.blocks[k])) << "block [" << r.blocks[k] << "]";
      else
        ASSERT_EQ(r.blocks[k], "*");
    }
  }
}

// One dot for each step the analysis tells of; the analysis itself draws nothing.
std::string dots;
void count_step() { dots += '.'; }
// Takes a plain function pointer, so the lambdas passed in cannot capture and the steps are
// gathered in the global string.
std::string dots_of(void (*run)()) {
  dots.clear();
  const std::string before = row_text(12);
  // Puts the cursor on the watched row, so that anything the analysis wrote at the cursor would
  // change it.
  set_cursor(12, 0);
  run();
  EXPECT_EQ(row_text(12), before) << "the analysis drew on the screen";
  return dots;
}

TEST_F(PatternTest, ProgressStepsCountScanSteps) {
  // One step per word and one per blank that does not follow a word.
  EXPECT_EQ(dots_of([] { analyse_pattern("hello world", count_step); }), "..");
  EXPECT_EQ(dots_of([] { analyse_pattern("a  b", count_step); }), "...");
  EXPECT_EQ(dots_of([] { analyse_pattern("", count_step); }), ".");
  // A step, the first pass, a step, the second pass, a step.
  EXPECT_EQ(dots_of([] { normalise_pattern("foo * bar", count_step); }), ".........");
  EXPECT_EQ(dots_of([] { normalise_pattern("*", count_step); }), "....");
  EXPECT_EQ(dots_of([] { normalise_pattern("= ! ?", count_step); }), "....");
}

// Runs the prompt on a key script; ended is set when it asked for more keys.
BlockList prompt(const std::string& script, bool* ended = nullptr) {
  keys(script);
  // Remains empty when the script runs out, so a test that expects no blocks should look at ended
  // too.
  BlockList r;
  HeadlessExit e = run_until_end([&] { r = prompt_pattern(); });
  if (ended) *ended = e.script_ended;
  return r;
}

std::string trimmed_row(int row) {
  std::string s = row_text(row);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

TEST_F(PatternTest, PromptLayoutAndAcceptedEntry) {
  BlockList r = prompt("foo * bar<Enter>");
  EXPECT_EQ(r.blocks, (Blocks{"foo", "*", "bar"}));
  EXPECT_EQ(row_text(10), std::string(80, '='));
  EXPECT_EQ(trimmed_row(2), " Enter a search pattern (^R to repeat last pattern) -");
  EXPECT_EQ(trimmed_row(3), "> foo * bar");
  EXPECT_EQ(trimmed_row(4), "Analysing Input ..........");
  EXPECT_EQ(attr_at(3, 40), dialog_window->attr);
  EXPECT_EQ(last_pattern, "foo * bar");
  // Echo is back on and the cursor is no longer the block shape; both differ while typing, as the
  // next test shows.
  EXPECT_EQ(get_echo(), 1);
  EXPECT_EQ(video.cursor_start, 0xFF);
}

TEST_F(PatternTest, BlockCursorWhileTyping) {
  bool ended = false;
  prompt("ab", &ended);
  EXPECT_TRUE(ended);
  EXPECT_EQ(video.cursor_start, kBlockCursorStart);
  EXPECT_EQ(video.cursor_end, kBlockCursorEnd);
  EXPECT_EQ(video.cursor_row, 3);
  // The "> " takes columns 0 and 1 and the two letters 2 and 3, so the cursor waits at column 4.
  EXPECT_EQ(video.cursor_col, 4);
  EXPECT_EQ(get_echo(), 0);
}

TEST_F(PatternTest, SeventyFifthCharacterAcceptsWithoutEnter) {
  std::string entry(kMaxPatternLength, 'q');
  bool ended = true;
  // The script has no Enter: a prompt that still waited after the last character would run out of
  // keys and set ended.
  BlockList r = prompt(entry, &ended);
  EXPECT_FALSE(ended);
  EXPECT_EQ(r.blocks, (Blocks{entry}));
}

TEST_F(PatternTest, RecalledPatternOfSeventyFiveIsAcceptedAtOnce) {
  last_pattern = std::string(kMaxPatternLength, 'r');
  bool ended = true;
  // Recall fills the entry to its limit in one go, and the limit is tested then as it is after
  // typing.
  BlockList r = prompt("<C-r>", &ended);
  EXPECT_FALSE(ended);
  EXPECT_EQ(r.blocks, (Blocks{std::string(kMaxPatternLength, 'r')}));
}

TEST_F(PatternTest, CtrlRRecallsAndTypingGoesOnFromItsEnd) {
  last_pattern = "dont stop";
  // Typing " now" and two Backspaces leave " n", and "ap" completes " nap".
  BlockList r = prompt("<C-r> now<BS><BS>ap<Enter>");
  EXPECT_EQ(r.blocks, (Blocks{"dont stop nap"}));
  EXPECT_EQ(trimmed_row(3), "> dont stop nap");
  EXPECT_EQ(last_pattern, "dont stop nap");
}

TEST_F(PatternTest, CtrlRWithoutPreviousPatternAsksForAKeyAndRedraws) {
  bool ended = false;
  prompt("<C-r>", &ended);
  EXPECT_TRUE(ended);
  EXPECT_EQ(trimmed_row(3), "> No previous pattern - Hit a key to continue");
  program_reset(1);
  // The x only dismisses the message and does not enter the pattern, which is why ab comes back
  // and not xab.
  BlockList r = prompt("<C-r>xab<Enter>");
  EXPECT_EQ(r.blocks, (Blocks{"ab"}));
  EXPECT_EQ(trimmed_row(3), "> ab");
}

TEST_F(PatternTest, AnyTypedKeyForgetsThePreviousPattern) {
  // A letter and Backspace: Ctrl-R then finds nothing.
  last_pattern = "abc";
  bool ended = false;
  // Backspace empties the entry again, but the x has already cleared last_pattern, so Ctrl-R has
  // nothing to offer.
  prompt("x<BS><C-r>", &ended);
  EXPECT_TRUE(ended);
  EXPECT_EQ(trimmed_row(3), "> No previous pattern - Hit a key to continue");
  // Ctrl-R after a character adds nothing.
  last_pattern = "abc";
  // Nothing is recalled here: the entry is not empty and the x has cleared the old pattern.
  EXPECT_EQ(prompt("x<C-r>y<Enter>").blocks, (Blocks{"xy"}));
  // Tab and Backspace on an empty entry are ignored but still forget it.
  last_pattern = "abc";
  prompt("<Tab>", &ended);
  EXPECT_EQ(last_pattern, "");
  last_pattern = "abc";
  prompt("<BS>", &ended);
  EXPECT_EQ(last_pattern, "");
}

TEST_F(PatternTest, EnterOnEmptyEntryGivesUpAndForgets) {
  last_pattern = "abc";
  bool ended = true;
  BlockList r = prompt("<Enter>", &ended);
  EXPECT_FALSE(ended);
  EXPECT_EQ(r.count(), 0);
  // Giving up also clears the old pattern, so the next Ctrl-R finds none.
  EXPECT_EQ(last_pattern, "");
  EXPECT_EQ(video.cursor_start, 0xFF);
}

TEST_F(PatternTest, EscClearsAndRedrawsThePrompt) {
  bool ended = false;
  prompt("hal<Esc>", &ended);
  EXPECT_TRUE(ended);
  EXPECT_EQ(trimmed_row(3), ">");
  EXPECT_EQ(video.cursor_start, kBlockCursorStart);
  // What was typed before Esc is gone; only the keys after it count.
  EXPECT_EQ(prompt("hal<Esc>full<Enter>").blocks, (Blocks{"full"}));
}

TEST_F(PatternTest, NonCharacterKeysRingAndKeepEverything) {
  last_pattern = "kept";
  // F1, Up and Alt-X each ring but, unlike Tab or a letter, leave last_pattern alone, so Ctrl-R
  // can still recall it.
  BlockList r = prompt("<F1><Up><A-x><C-r><Enter>");
  EXPECT_EQ(bells(), 3);
  EXPECT_EQ(r.blocks, (Blocks{"kept"}));
  EXPECT_EQ(prompt("a<Left><Tab>b<Enter>").blocks, (Blocks{"ab"}));
  // The bell count runs on from the first script: Left adds one, Tab stays silent.
  EXPECT_EQ(bells(), 4);
}

TEST_F(PatternTest, BackspaceErasesTheLastCharacter) {
  BlockList r = prompt("abc<BS><BS>x<Enter>");
  EXPECT_EQ(r.blocks, (Blocks{"ax"}));
  EXPECT_EQ(trimmed_row(3), "> ax");
}

TEST_F(PatternTest, CtrlBreakEndsTheProgram) {
  keys("ab<Break>");
  HeadlessExit e = run_until_end([] { prompt_pattern(); });
  // The program ended by itself with status 1, not because the keys ran out.
  EXPECT_FALSE(e.script_ended);
  EXPECT_EQ(e.status, 1);
}

TEST_F(PatternTest, EntryWithoutUsableWordGivesNothing) {
  BlockList r = prompt("* . *<Enter>");
  EXPECT_EQ(r.count(), 0);
  // The entry is remembered as typed although it gives no blocks; only an empty entry clears it.
  EXPECT_EQ(last_pattern, "* . *");
}
}  // namespace

namespace {

// Letters and digits outside ASCII belong to words; other characters are punctuation.
TEST_F(PatternTest, Utf8LettersAreWordLetters) {
  const Example kExamples[] = {
      {"R\xC3\xA9my", {"R\xC3\xA9my"}},
      {"F\xC5\x91tan\xC3\xBAs\xC3\xADtv\xC3\xA1ny", {"F\xC5\x91tan\xC3\xBAs\xC3\xADtv\xC3\xA1ny"}},
      {"caf\xC3\xA9! \xE2\x80\x94 \xE4\xB8\xAD\xE5\x9B\xBD",
       {"caf\xC3\xA9 \xE4\xB8\xAD\xE5\x9B\xBD"}},  // the dash goes
      {"\xE2\x80\x98x\xE2\x80\x99", {"x"}},        // quotes around a word
      {"\xC2\xA9", {}},                            // a lone symbol gives nothing
      {"\xD9\xA3\xD9\xA0", {"\xD9\xA3\xD9\xA0"}},  // Arabic-Indic digits
  };
  for (const Example& e : kExamples)
    EXPECT_EQ(normalise_pattern(e.entry).blocks, e.blocks) << e.entry;
}

TEST_F(PatternTest, TypedUtf8CharactersAreCharactersOfTheEntry) {
  BlockList r = prompt("R\xC3\xA9mx<BS>y<Enter>");
  EXPECT_EQ(r.blocks, (Blocks{"R\xC3\xA9my"}));
  EXPECT_EQ(cells_utf8(3, 0, 6), "> R\xC3\xA9my");
  // A wide character, then Backspace over it: both its cells are blank again.
  prompt("a\xE4\xB8\xAD<BS>b<Enter>");
  // The wide character covered columns 3 and 4. The b now stands in column 3, and column 4 must be
  // blank, not half a character.
  EXPECT_EQ(cells_utf8(3, 0, 6), "> ab  ");
  // The limit counts characters: 75 two-byte characters are accepted without Enter.
  std::string entry;
  // The entry is 150 bytes long, so a limit counted in bytes would cut it off halfway.
  for (size_t i = 0; i < kMaxPatternLength; ++i)
    entry += "\xC3\xA9";
  bool ended = true;
  r = prompt(entry, &ended);
  EXPECT_FALSE(ended);
  EXPECT_EQ(r.blocks, (Blocks{entry}));
}

// When every byte is a glyph, a typed character is the byte of its code page 437 glyph (é is
// 0x82, a letter of the word); one with no glyph rings the bell.
TEST_F(PatternTest, TypedCharactersAreTheirGlyphsBytesWhenEveryByteIsAGlyph) {
  settings.byte_glyphs = 1;
  const int before = bells();
  EXPECT_EQ(prompt("a\xC3\xA9<Enter>").blocks, (Blocks{"a\x82"}));
  EXPECT_EQ(bells(), before);
  EXPECT_EQ(prompt("a\xE4\xB8\xAD<Enter>").blocks, (Blocks{"a"}));
  EXPECT_EQ(bells(), before + 1);
}

}  // namespace
