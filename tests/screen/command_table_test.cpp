// The command table: one row for a key in each key set, the main menu's letters in the bar's
// order, and the keys of a command as the F1 box names them.
#include "screen/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(CommandTable, AKeyHasOneRowInEachKeySet) {
  for (KeySet set : {kDefaultKeys, kLessKeys, kMenuKeys}) {
    std::set<KeyCode> seen;
    for (const KeyBinding& b : key_bindings()) {
      if (!(b.sets & set)) continue;
      // Outside the keys of less a letter whose case does not matter stands for both cases.
      const bool folded = set != kLessKeys && !b.exact_case;
      EXPECT_TRUE(seen.insert(b.key).second) << set << " " << b.key;
      if (folded) {
        EXPECT_TRUE(seen.insert(b.key - 'A' + 'a').second) << set << " " << b.key;
      }
      EXPECT_EQ(find_binding(b.key, set), &b) << set << " " << b.key;
    }
  }
}

TEST(CommandTable, TheMainMenuLettersInTheOrderOfTheBar) {
  std::string letters;
  int entry = 0;
  for (const KeyBinding& b : key_bindings()) {
    if (!(b.sets & kMenuKeys)) continue;
    letters.push_back(static_cast<char>(b.key));
    EXPECT_EQ(static_cast<int>(b.command), static_cast<int>(CommandId::kMenuHelp) + entry++);
  }
  EXPECT_EQ(letters, "HPBSMDEQI");
  EXPECT_EQ(find_binding('d', kMenuKeys)->command, CommandId::kMenuDos);
  EXPECT_EQ(find_binding('x', kMenuKeys), nullptr);
  EXPECT_EQ(find_binding('j', kMenuKeys), nullptr);  // a browse key is no menu letter
}

TEST(CommandTable, TheKeysOfACommandAsTheBoxNamesThem) {
  const struct {
    CommandId command;
    KeySet set;
    const char* keys;
  } cases[] = {
      {CommandId::kLineDown, kDefaultKeys, "\"Down\" Arrow,j"},
      {CommandId::kLineDown, kLessKeys, "\"Down\" Arrow,j,e,Ctrl-E,Ctrl-N,Enter"},
      {CommandId::kPageDown, kDefaultKeys, "PgDn,Space"},
      {CommandId::kMainMenu, kDefaultKeys, "Ins,/"},
      {CommandId::kMainMenu, kLessKeys, "Ins"},
      {CommandId::kSearchMark, kDefaultKeys, "Ctrl-S"},
      {CommandId::kPartsAgain, kLessKeys, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(binding_keys(c.command, c.set), c.keys) << c.keys;
}

}  // namespace
