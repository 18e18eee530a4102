// The command table: which key runs which command in which key set (the default keys, the keys
// of less, the main menu's letters), whether its case matters, and what the key summary says of
// it. The browse loop binds the commands to their functions, the main menu runs its entries,
// and the key summaries (F1, h) are drawn from the same rows.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "screen/keys.h"

enum KeySet : uint8_t { kDefaultKeys = 1, kLessKeys = 2, kBothKeySets = 3, kMenuKeys = 4 };

enum class CommandId : uint8_t {
  // The browse commands.
  kRedraw,
  kSearchMark,
  kQuitMenu,
  kContinuous,
  kCounted,
  kMainMenu,
  kShell,
  kEditor,
  kMark,
  kPrintPrinter,
  kPrintFile,
  kPartsSearch,
  kPartsAgain,
  kUnmark,
  kHelp,
  kBackground,
  kForeground,
  kTop,
  kEnd,
  kLineUp,
  kLineDown,
  kPageUp,
  kPageDown,
  kHalfUp,
  kHalfDown,
  kPrevMark,
  kNextMark,
  kQuitNow,
  kQuitZZ,
  kFilter,
  kWhere,
  kRegexForward,
  kRegexBackward,
  kRegexAgain,
  kLessTop,
  kLessEnd,
  kPercent,
  kFollow,
  // The main menu's entries, in the order of the menu bar.
  kMenuHelp,
  kMenuPrint,
  kMenuBrowse,
  kMenuSearch,
  kMenuMark,
  kMenuDos,
  kMenuEdit,
  kMenuQuit,
  kMenuInfo,
};

struct KeyBinding {
  KeyCode key;
  bool exact_case;  // only in the case shown; otherwise a letter acts in either case (the keys
                    // of less always go by case)
  uint8_t sets;     // the KeySets it belongs to
  CommandId command;
  const char* summary;  // what it does, for the key summary
};

std::span<const KeyBinding> key_bindings();
// The row of key in the key set, or nullptr when the key does nothing there.
const KeyBinding* find_binding(KeyCode key, KeySet set);
// The keys of the set that run the command, in the table's order, as the F1 box names them
// ("\"Down\" Arrow", "PgDn", "Space", "Ctrl-L", "j"), joined by commas.
std::string binding_keys(CommandId command, KeySet set);
