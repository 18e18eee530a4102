// The browse commands, bound to the rows of the command table (screen/command_table.h: a key,
// whether its case matters, the key sets, the command, its summary). Every command gives back
// its result (After) for the browse loop, which alone writes the browse state.
#pragma once
#include <cstdint>

#include "browser/state.h"
#include "screen/command_table.h"
#include "screen/keys.h"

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

using CommandRun = CommandResult (*)(const CommandInput& in);

// The function of a browse command (nullptr for the main menu's entries, which the menu runs).
CommandRun command_run(CommandId command);
// The function of key in the key set, or nullptr when the key does nothing there.
CommandRun find_command(KeyCode key, KeySet set);
// The key set the settings ask for.
KeySet current_key_set();
