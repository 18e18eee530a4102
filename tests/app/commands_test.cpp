// The browse commands bound to the command table: every browse row has its function, the main
// menu's rows have none (the menu runs them), and a key finds its set's function.
#include "app/commands.h"

#include <gtest/gtest.h>

namespace {

TEST(Commands, EveryBrowseRowIsBoundAndNoMenuRow) {
  for (const KeyBinding& b : key_bindings()) {
    if (b.sets & kBothKeySets) {
      EXPECT_NE(command_run(b.command), nullptr) << b.key;
    } else {
      EXPECT_EQ(command_run(b.command), nullptr) << b.key;
    }
  }
}

TEST(Commands, AKeyFindsTheFunctionOfItsSet) {
  EXPECT_EQ(find_command('g', kDefaultKeys), command_run(CommandId::kTop));
  EXPECT_EQ(find_command('g', kLessKeys), command_run(CommandId::kLessTop));
  EXPECT_EQ(find_command('e', kDefaultKeys), command_run(CommandId::kEditor));  // either case
  EXPECT_EQ(find_command('e', kLessKeys), command_run(CommandId::kLineDown));
  EXPECT_EQ(find_command('x', kDefaultKeys), nullptr);
  EXPECT_EQ(find_command('H', kMenuKeys), nullptr);  // the menu's letters are not browse keys
}

}  // namespace
