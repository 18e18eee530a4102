// The command table's rows, and the look-ups of a key and of a command's keys.
#include "screen/command_table.h"

namespace {
// A control code is the letter's place in the alphabet: B is the second letter, so 0x02, and Y the
// twenty-fifth, so 0x19. box_name turns the code back into the letter for the key summary.
constexpr KeyCode kCtrlB = 0x02, kCtrlD = 0x04, kCtrlE = 0x05, kCtrlF = 0x06, kCtrlG = 0x07;
constexpr KeyCode kCtrlN = 0x0E, kCtrlP = 0x10, kCtrlU = 0x15, kCtrlV = 0x16, kCtrlY = 0x19;
// The sets are bits: kB is 3, both 1 and 2, so its rows answer in either browse set, while kMenu
// is 4 and shares no bit with them. That lets P print in browsing and open the print entry in the
// main menu.
constexpr uint8_t kD = kDefaultKeys, kL = kLessKeys, kB = kBothKeySets, kMenu = kMenuKeys;
using C = CommandId;

// The order of rows counts. find_binding takes the first row that fits, and binding_keys lists
// keys in this order. In the default set a row that ignores case also answers the small letter, so
// an exact row for 'd' placed after the 'D' row would never be reached there.
const KeyBinding kBindings[] = {
    // Both key sets.
    {Key::CtrlL, true, kB, C::kRedraw, "Redraw the screen"},
    {Key::CtrlS, true, kB, C::kSearchMark, "Search and mark"},
    {Key::Esc, true, kB, C::kQuitMenu, "Quit menu"},
    {Key::Star, true, kB, C::kContinuous, "Scroll continuously at a chosen speed"},
    {Key::Plus, true, kB, C::kCounted, "Scroll ahead or back by <N> lines"},
    {Key::Ins, true, kB, C::kMainMenu, "Main menu"},
    {'D', false, kB, C::kShell, "Shell"},
    {'E', false, kB, C::kEditor, "External editor"},
    {'M', false, kB, C::kMark, "Mark a line of text"},
    {'P', false, kB, C::kPrintPrinter, "Print block to the printer"},
    {'S', false, kB, C::kPartsSearch, "Search for words"},
    {'U', false, kB, C::kUnmark, "Unmark all lines"},
    {Key::F1, true, kB, C::kHelp, "This key summary"},
    {'h', true, kB, C::kHelp, "This key summary"},
    {Key::F3, true, kB, C::kBackground, "Toggle text background"},
    {Key::F4, true, kB, C::kForeground, "Toggle text foreground"},
    {Key::Home, true, kB, C::kTop, "Top of the buffer"},
    {Key::End, true, kB, C::kEnd, "End of the buffer"},
    {Key::Up, true, kB, C::kLineUp, "Back one line"},
    {Key::Down, true, kB, C::kLineDown, "Ahead one line"},
    {Key::PgUp, true, kB, C::kPageUp, "Back one page"},
    {Key::PgDn, true, kB, C::kPageDown, "Ahead one page"},
    {Key::Left, true, kB, C::kPrevMark, "Back to the last mark"},
    {Key::Right, true, kB, C::kNextMark, "Ahead to the next mark"},
    {' ', true, kB, C::kPageDown, "Ahead one page"},
    {'b', true, kB, C::kPageUp, "Back one page"},
    {'j', true, kB, C::kLineDown, "Ahead one line"},
    {'k', true, kB, C::kLineUp, "Back one line"},
    {'q', true, kB, C::kQuitNow, "Quit, nothing saved"},
    {'&', true, kB, C::kFilter, "Lines that match"},
    {'=', true, kB, C::kWhere, "File name, lines"},
    // The default keys.
    {Key::Slash, true, kD, C::kMainMenu, "Main menu"},
    {'F', false, kD, C::kPrintFile, "Print block to a file"},
    {'g', true, kD, C::kTop, "Top of the buffer"},
    {'G', true, kD, C::kEnd, "End of the buffer"},
    {'n', true, kD, C::kPartsAgain, "Next hit of S"},
    {'N', true, kD, C::kPartsAgain, "Previous hit of S"},
    {'?', true, kD, C::kRegexForward, "Regular-expression search ahead"},
    {'t', true, kD, C::kFollow, "Follow the end of a growing text"},
    // The keys of less.
    {Key::Slash, true, kL, C::kRegexForward, "Regex search ahead"},
    {'?', true, kL, C::kRegexBackward, "Regex search back"},
    {'n', true, kL, C::kRegexAgain, "Next match, same way"},
    {'N', true, kL, C::kRegexAgain, "Match the other way"},
    {'f', true, kL, C::kPageDown, "Ahead one page"},
    {kCtrlF, true, kL, C::kPageDown, "Ahead one page"},
    {kCtrlV, true, kL, C::kPageDown, "Ahead one page"},
    {kCtrlB, true, kL, C::kPageUp, "Back one page"},
    {'d', true, kL, C::kHalfDown, "Ahead half a page"},
    {kCtrlD, true, kL, C::kHalfDown, "Ahead half a page"},
    {'u', true, kL, C::kHalfUp, "Back half a page"},
    {kCtrlU, true, kL, C::kHalfUp, "Back half a page"},
    {'e', true, kL, C::kLineDown, "Ahead one line"},
    {kCtrlE, true, kL, C::kLineDown, "Ahead one line"},
    {kCtrlN, true, kL, C::kLineDown, "Ahead one line"},
    {Key::Enter, true, kL, C::kLineDown, "Ahead one line"},
    {'y', true, kL, C::kLineUp, "Back one line"},
    {kCtrlY, true, kL, C::kLineUp, "Back one line"},
    {kCtrlP, true, kL, C::kLineUp, "Back one line"},
    {'g', true, kL, C::kLessTop, "Top, or file line N"},
    {'<', true, kL, C::kLessTop, "Top, or file line N"},
    {'G', true, kL, C::kLessEnd, "End, or file line N"},
    {'>', true, kL, C::kLessEnd, "End, or file line N"},
    {'%', true, kL, C::kPercent, "N percent into file"},
    {'p', true, kL, C::kPercent, "N percent into file"},
    {'F', true, kL, C::kFollow, "Follow growing file"},
    {'v', true, kL, C::kEditor, "External editor"},
    {'!', true, kL, C::kShell, "Shell"},
    {kCtrlG, true, kL, C::kWhere, "File name, lines"},
    {'Q', true, kL, C::kQuitNow, "Quit, nothing saved"},
    {'Z', true, kL, C::kQuitZZ, "Quit, nothing saved"},
    // The main menu's letters.
    {'H', false, kMenu, C::kMenuHelp, "Help pages"},
    {'P', false, kMenu, C::kMenuPrint, "Print a block to the printer or a file"},
    {'B', false, kMenu, C::kMenuBrowse, "Back to browsing"},
    {'S', false, kMenu, C::kMenuSearch, "Search, or search and mark"},
    {'M', false, kMenu, C::kMenuMark, "Mark lines, or unmark all"},
    {'D', false, kMenu, C::kMenuDos, "Shell"},
    {'E', false, kMenu, C::kMenuEdit, "External editor"},
    {'Q', false, kMenu, C::kMenuQuit, "Quit menu"},
    {'I', false, kMenu, C::kMenuInfo, "About the program"},
};

// A key as the F1 box names it.
std::string box_name(KeyCode k) {
  // Named keys come before the range tests, so that one whose code lies among the control codes
  // shows its name and not a Ctrl- form. Keys without a character arrive from map_bios_key as 0x80
  // or more, beyond both ranges, and have a name only through a case here.
  switch (k) {
    case Key::Up: return "\"Up\" Arrow";
    case Key::Down: return "\"Down\" Arrow";
    case Key::Left: return "\"Left\" Arrow";
    case Key::Right: return "\"Right\" Arrow";
    case Key::PgUp: return "PgUp";
    case Key::PgDn: return "PgDn";
    case Key::Home: return "Home";
    case Key::End: return "End";
    case Key::Ins: return "Ins";
    case Key::Esc: return "Esc";
    case Key::Enter: return "Enter";
    case Key::F1: return "F1";
    case Key::F3: return "F3";
    case Key::F4: return "F4";
    // Space (0x20) lies between the two ranges tested below, and would otherwise get no name.
    case ' ': return "Space";
    default: break;
  }
  // Adding the code to '@' (0x40) gives the letter: 0x02 becomes 0x42, shown as Ctrl-B.
  if (k >= 1 && k < 0x20) return std::string("Ctrl-") + static_cast<char>('@' + k);
  if (k > 0x20 && k < 0x7F) return std::string(1, static_cast<char>(k));
  // binding_keys joins whatever comes back, so a key bound in the table needs a name here: an
  // empty one would leave a gap between two commas.
  return {};
}
}  // namespace

// The table is constant and lives as long as the program, so the span and pointers to its rows
// stay valid.
std::span<const KeyBinding> key_bindings() { return kBindings; }

const KeyBinding* find_binding(KeyCode key, KeySet set) {
  for (const KeyBinding& b : kBindings) {
    if (!(b.sets & set)) continue;
    if (b.key == key) return &b;
    // Only the typed key is raised to a capital, so a row that ignores case must hold the capital
    // letter. In the default set 'd' finds the 'D' row and runs the shell; in the less set this
    // test is skipped, and 'd' goes on to its own row, half a page ahead.
    if (set != kLessKeys && !b.exact_case && b.key == key_upper(key)) return &b;
  }
  return nullptr;
}

// Gathers one name per matching row, so a command with several keys lists them all: kPageDown in
// the less set gives "PgDn,Space,f,Ctrl-F,Ctrl-V", in the default set "PgDn,Space". Rows are
// matched by command, not by effect: in the less set kTop lists Home but not g, which runs
// kLessTop.
std::string binding_keys(CommandId command, KeySet set) {
  std::string keys;
  for (const KeyBinding& b : kBindings) {
    if (b.command != command || !(b.sets & set)) continue;
    if (!keys.empty()) keys += ",";
    keys += box_name(b.key);
  }
  // Empty when the set has no key for the command, as for kHalfDown in the default set.
  return keys;
}
