// The browse commands in one table: a key, whether its case matters, the key sets it belongs
// to (the default keys, the keys of less), the command, and what it does for the key summary.
// Every command gives back its result (After) for the browse loop, which alone writes the
// browse state.
#pragma once
#include <cstdint>
#include <span>

#include "browser/state.h"
#include "screen/keys.h"

enum KeySet : uint8_t { kDefaultKeys = 1, kLessKeys = 2, kBothKeySets = 3 };

// What a command is given: its key, and the number typed before it in the keys of less (0:
// none).
struct CommandInput {
  KeyCode key = Key::None;
  int64_t count = 0;
};
// What it did: the browse state's change, and whether it left a message on the message row or
// the header, to be put back when the next key comes.
struct CommandResult {
  After after;
  bool message_left = false;
};

struct Command {
  KeyCode key;
  bool exact_case;  // only in the case shown; otherwise a letter acts in either case (the keys
                    // of less always go by case)
  uint8_t sets;
  const char* summary;  // what it does, for the key summary
  CommandResult (*run)(const CommandInput& in);
};

std::span<const Command> browse_commands();
// The command of key in the key set, or nullptr when the key does nothing there.
const Command* find_command(KeyCode key, KeySet set);
// The key set the settings ask for.
KeySet current_key_set();
