// The yes/no answer.
#include "screen/ask.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/system.h"
#include "screen/console.h"
#include "support/harness.h"

// Feeds scripted keys to the yes/no prompts and then checks the answer, the character left at the
// cursor, the bell count and the echo setting. ask_yes_no keeps reading until a key answers, while
// ask_yes_no_key reads one key and gives nullopt if it is refused.
class Ask : public ::testing::Test {
 protected:
  void SetUp() override { program_reset(1); }
};

// In the last row x, 1 and Esc are each refused with a bell, and n then ends the loop. A typed
// letter keeps its case; Enter writes the default as a capital.
TEST_F(Ask, LettersEitherCaseAndEnterForTheDefault) {
  struct Case {
    const char* keys;
    bool default_yes;
    bool answer;
    char written;
    int bells;
  } cases[] = {
      {"<Enter>", true, true, 'Y', 0},   {"<Enter>", false, false, 'N', 0},
      {"y", false, true, 'y', 0},        {"N", true, false, 'N', 0},
      {"x1<Esc>n", true, false, 'n', 3},
  };
  for (const Case& c : cases) {
    program_reset(1);
    set_cursor(5, 10);
    keys(c.keys);
    EXPECT_EQ(ask_yes_no(c.default_yes, nullptr), c.answer) << c.keys;
    EXPECT_EQ(cells_text(5, 10, 1), std::string(1, c.written)) << c.keys;
    EXPECT_EQ(bells(), c.bells) << c.keys;
    EXPECT_EQ(get_echo(), 1) << c.keys;
  }
}

TEST_F(Ask, OneKeyGivesTheAnswerOrNothingAfterTheBell) {
  struct Case {
    const char* keys;
    std::optional<bool> answer;
    const char* written;
    int bells;
  } cases[] = {
      {"<Enter>", true, "Y", 0},
      {"n", false, "n", 0},
      {"Y", true, "Y", 0},
      {"x", std::nullopt, " ", 1},
      {"<Break>", std::nullopt, " ", 1},  // no hook: only the bell
  };
  for (const Case& c : cases) {
    program_reset(1);
    set_cursor(5, 10);
    keys(c.keys);
    EXPECT_EQ(ask_yes_no_key(true, nullptr), c.answer) << c.keys;
    EXPECT_EQ(cells_text(5, 10, 1), c.written) << c.keys;
    EXPECT_EQ(bells(), c.bells) << c.keys;
    EXPECT_EQ(get_echo(), 1) << c.keys;
    EXPECT_TRUE(headless.keys.empty()) << "one key only: " << c.keys;
  }
  // Status 7 can only come from the hook, so it shows that the hook ran.
  keys("<Break>");
  HeadlessExit e = run_until_end([] { ask_yes_no_key(true, [] { platform_exit(7); }); });
  EXPECT_EQ(e.status, 7);
}

TEST_F(Ask, CtrlBreakEndsThroughTheHookOrRingsTheBell) {
  keys("<Break>y");
  EXPECT_TRUE(ask_yes_no(false, nullptr));
  EXPECT_EQ(bells(), 1);
  // The y stays queued: without the hook's exit it would answer the prompt and the status would
  // not be 7.
  keys("<Break>y");
  HeadlessExit e = run_until_end([] { ask_yes_no(false, [] { platform_exit(7); }); });
  EXPECT_EQ(e.status, 7);
}
