// The help box: a fixed table of the browse keys drawn over rows 2-19, then taken away again.
#include "screen/help_box.h"

#include <memory>
#include <string>

#include "core/settings.h"
#include "screen/command_table.h"
#include "screen/console.h"
#include "screen/follow.h"
#include "screen/layout.h"
#include "screen/line_display.h"
#include "screen/palette.h"

namespace {
// Both ends are inclusive and count from 0, so the box covers 18 rows by 76 columns. The save, the
// blanking and the drawing use these same edges, and the literal rows and columns in draw_box and
// kCommands must stay inside them.
constexpr int kTop = 2, kBottom = 19, kLeft = 2, kRight = 77;
constexpr int kInnerWidth = kRight - kLeft - 1;  // 74 cells between the sides

constexpr char kDoubleV = '\xBA', kDoubleH = '\xCD';
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kSingleH = '\xC4', kTeeLeft = '\xC7', kTeeRight = '\xB6';

// Picks which of the four help colours a text is drawn in; BoxWriter::attr_of does the mapping.
enum class Role { Frame, Key, Text, Title };

struct BoxText {
  int row, col;
  Role role;
  const char* text;
};

// The command rows: where the keys and the description of a command go. The keys are the
// command table's keys of the default set, right-aligned up to the description. N is the
// previous hit, so the row of a notepad key has gone, and with it Alt-P's, which did nothing.
struct CommandCell {
  int row;
  int key_col;
  int text_col;
  CommandId command;
  const char* text;
};

constexpr int kRightTextCol = 53;
const CommandCell kCommands[] = {
    {5, 3, 15, CommandId::kHelp, " - This Key Summary"},
    {5, 50, kRightTextCol, CommandId::kPartsAgain, " - Next, Previous Hit   "},
    {6, 3, 17, CommandId::kLineDown, " - Scroll Ahead One Line"},
    {6, 50, kRightTextCol, CommandId::kQuitMenu, " - Quit Menu            "},
    {7, 3, 17, CommandId::kLineUp, " - Scroll Back One Line"},
    {7, 48, kRightTextCol, CommandId::kMainMenu, " - Main Menu            "},
    {8, 3, 17, CommandId::kNextMark, " - Scroll Ahead to Next Mark"},
    {8, 52, kRightTextCol, CommandId::kPrintFile, " - Print Block to File  "},
    {9, 3, 17, CommandId::kPrevMark, " - Scroll Back to Last Mark"},
    {9, 52, kRightTextCol, CommandId::kPrintPrinter, " - Print Block to LPT1: "},
    {10, 3, 17, CommandId::kPageDown, " - Scroll Ahead One Page"},
    {10, 52, kRightTextCol, CommandId::kFollow, " - Follow the End       "},
    {11, 3, 17, CommandId::kPageUp, " - Scroll Back One Page"},
    {11, 52, kRightTextCol, CommandId::kPartsSearch, " - Search for a String  "},
    {12, 3, 17, CommandId::kTop, " - Jump to Top of Buffer"},
    {12, 47, kRightTextCol, CommandId::kSearchMark, " - Search and Mark      "},
    {13, 3, 17, CommandId::kEnd, " - Jump to End of Buffer"},
    {13, 52, kRightTextCol, CommandId::kMark, " - Mark a Line of Text  "},
    {14, 3, 17, CommandId::kRedraw, " - Redraw Screen"},
    {14, 52, kRightTextCol, CommandId::kUnmark, " - Unmark All Lines     "},
    {15, 5, 6, CommandId::kContinuous, " - Scroll Continuously at Variable Speed"},
    {15, 52, kRightTextCol, CommandId::kShell, " - DOS Shell            "},
    {16, 5, 6, CommandId::kCounted, " - Scroll Ahead or Back by <N> Lines"},
    {16, 52, kRightTextCol, CommandId::kEditor, " - External Editor      "},
    {17, 3, 13, CommandId::kBackground, " - Toggle Text Background"},
    {17, 52, kRightTextCol, CommandId::kRegexForward, " - Regex Search Ahead   "},
    {18, 3, 13, CommandId::kForeground, " - Toggle Text Foreground"},
    {18, 52, kRightTextCol, CommandId::kQuitNow, " - Quit at Once, No Save"},
};

// The keys of a cell, right-aligned in the columns before its description.
std::string cell_keys(const CommandCell& c) {
  const std::string keys = binding_keys(c.command, kDefaultKeys);
  const size_t width = static_cast<size_t>(c.text_col - c.key_col);
  return keys.size() >= width ? keys : std::string(width - keys.size(), ' ') + keys;
}

struct Colours {
  int frame, key, text, title;
};

// Read from the palette each time the box opens, so a changed colour mode shows at the next
// opening.
Colours help_colours() {
  const Palette& p = palette();
  return {p.help_frame, p.help_key, p.help_text, p.help_title};
}

// Writes each text at its place, changing the attribute only when it differs from the last.
class BoxWriter {
 public:
  explicit BoxWriter(Colours c) : colours_(c) {}
  // The new line that con_puts adds does no harm here: the next put sets its own position, and row
  // 19 is above the last row of a 25-row screen, so nothing scrolls. The attribute cache holds
  // only while nothing else changes the current attribute between two puts.
  void put(int row, int col, Role role, std::string_view text) {
    const int attr = attr_of(role);
    if (attr != last_attr_) {
      swap_text_attr(attr);
      last_attr_ = attr;
    }
    set_cursor(row, col);
    con_puts(text);
  }

 private:
  int attr_of(Role role) const {
    switch (role) {
      case Role::Frame: return colours_.frame;
      case Role::Key: return colours_.key;
      case Role::Text: return colours_.text;
      case Role::Title: return colours_.title;
    }
    return colours_.frame;
  }
  Colours colours_;
  // No attribute byte is -1, so the first put sets its colour whatever was current before.
  int last_attr_ = -1;
};

// One corner or tee, 74 fill cells and the other end make 76 cells, columns 2 to 77.
std::string edge(char left, char fill, char right) {
  return std::string(1, left) + std::string(kInnerWidth, fill) + std::string(1, right);
}

// Waits for a key other than Ctrl-2 without echo.
void wait_key() {
  const int echo = get_echo();
  set_echo(0);
  while (read_key() == Key::Ctrl2) {
  }
  set_echo(echo);
}

// The frame with the title centred on row 3, the rule on row 4 and the sides of rows 5-18.
void draw_frame(BoxWriter& w, std::string_view title) {
  const std::string side(1, kDoubleV);
  w.put(2, kLeft, Role::Frame, edge(kTopLeft, kDoubleH, kTopRight));
  const int before = (kInnerWidth - static_cast<int>(title.size())) / 2;
  w.put(3, kLeft, Role::Frame, side + std::string(static_cast<size_t>(before), ' '));
  w.put(3, kLeft + 1 + before, Role::Title, title);
  const int after = kInnerWidth - before - static_cast<int>(title.size());
  w.put(3, kRight - after, Role::Frame, std::string(static_cast<size_t>(after), ' ') + side);
  w.put(4, kLeft, Role::Frame, edge(kTeeLeft, kSingleH, kTeeRight));
  for (int row = 5; row <= 18; ++row) {
    w.put(row, kLeft, Role::Frame, side);
    w.put(row, kRight, Role::Frame, side);
  }
  w.put(19, kLeft, Role::Frame, edge(kBottomLeft, kDoubleH, kBottomRight));
}

void draw_box(BoxWriter& w) {
  const std::string side(1, kDoubleV);
  w.put(2, kLeft, Role::Frame, edge(kTopLeft, kDoubleH, kTopRight));
  w.put(3, kLeft, Role::Frame, side + std::string(28, ' '));
  w.put(3, 29, Role::Title, " Quillscroll Commands");
  w.put(3, 51, Role::Frame, std::string(26, ' ') + side);
  w.put(4, kLeft, Role::Frame, edge(kTeeLeft, kSingleH, kTeeRight));
  for (int row = 5; row <= 18; ++row) {
    w.put(row, kLeft, Role::Frame, side);
    w.put(row, kRight, Role::Frame, side);
  }
  for (const CommandCell& c : kCommands) {
    w.put(c.row, c.key_col, Role::Key, cell_keys(c));
    w.put(c.row, c.text_col, Role::Text, c.text);
  }
  w.put(19, kLeft, Role::Frame, edge(kBottomLeft, kDoubleH, kBottomRight));
}
}  // namespace

// A scroll by 0 lines blanks the whole area instead of moving it.
void help_area_blank() { scroll_area(true, 0, palette().help_blank, kTop, kLeft, kBottom, kRight); }

int help_screen() {
  BoxWriter writer(help_colours());
  // Owned here until it is put back, so that nothing is lost if the wait is cut short.
  std::unique_ptr<SavedArea> saved(screen_save(kTop, kLeft, kRight, kBottom));
  help_area_blank();
  draw_box(writer);
  const ScreenLayer box(kBottom + 1);  // the box keeps its rows; the screen below follows

  wait_key();
  screen_restore(saved.release());
  return 1;
}

int help_list_screen(std::string_view title, const std::vector<HelpRow>& rows,
                     std::string_view last_line) {
  constexpr int kFirstRow = 5, kRows = 13;  // rows 5-17; row 18 holds the last line
  constexpr int kColumns[2] = {kLeft + 2, 40};
  constexpr size_t kKeyWidth = 13, kCellWidth = 36;
  BoxWriter writer(help_colours());
  std::unique_ptr<SavedArea> saved(screen_save(kTop, kLeft, kRight, kBottom));
  help_area_blank();
  draw_frame(writer, title);
  for (size_t i = 0; i < rows.size() && i < 2 * kRows; ++i) {
    const int row = kFirstRow + static_cast<int>(i % kRows);
    const int col = kColumns[i / kRows];
    const std::string keys = rows[i].keys.substr(0, kKeyWidth);
    writer.put(row, col, Role::Key, keys);
    const std::string text = " - " + rows[i].text;
    writer.put(row, col + static_cast<int>(kKeyWidth), Role::Text,
               text.substr(0, kCellWidth - kKeyWidth));
  }
  writer.put(18, kLeft + 2, Role::Text, std::string(last_line.substr(0, kInnerWidth - 2)));
  const ScreenLayer box(kBottom + 1);  // the box keeps its rows; the screen below follows
  wait_key();
  screen_restore(saved.release());
  return 1;
}
