// The help box: a fixed table of the browse keys drawn over rows 2-19, then taken away again.
#include "screen/help_box.h"

#include <memory>
#include <string>

#include "core/settings.h"
#include "screen/console.h"
#include "screen/layout.h"
#include "screen/line_display.h"
#include "screen/palette.h"

namespace {
constexpr int kTop = 2, kBottom = 19, kLeft = 2, kRight = 77;
constexpr int kInnerWidth = kRight - kLeft - 1;  // 74 cells between the sides

constexpr char kDoubleV = '\xBA', kDoubleH = '\xCD';
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kSingleH = '\xC4', kTeeLeft = '\xC7', kTeeRight = '\xB6';

enum class Role { Frame, Key, Text, Title };

struct BoxText {
  int row, col;
  Role role;
  const char* text;
};

// The command rows: left key, left description, right key, right description. N is the
// previous hit, so the row of a notepad key has gone, and with it Alt-P's, which did nothing.
struct CommandRow {
  int row;
  const char* left_key;
  int left_key_col;
  const char* left_text;
  int left_text_col;
  const char* right_key;  // nullptr when the row has none
  int right_key_col;
  const char* right_text;
};

constexpr int kRightTextCol = 53;
const CommandRow kCommands[] = {
    {5, "        F1,h", 3, " - This Key Summary", 15, "n,N", 50, " - Next, Previous Hit   "},
    {6, "\"Down\" Arrow,j", 3, " - Scroll Ahead One Line", 17, "Esc", 50,
     " - Quit Menu            "},
    {7, "  \"Up\" Arrow,k", 3, " - Scroll Back One Line", 17, "Ins,/", 48,
     " - Main Menu            "},
    {8, " \"Right\" Arrow", 3, " - Scroll Ahead to Next Mark", 17, "F", 52,
     " - Print Block to File  "},
    {9, "  \"Left\" Arrow", 3, " - Scroll Back to Last Mark", 17, "P", 52,
     " - Print Block to LPT1: "},
    {10, "    PgDn,Space", 3, " - Scroll Ahead One Page", 17, nullptr, 0, nullptr},
    {11, "        PgUp,b", 3, " - Scroll Back One Page", 17, "S", 52, " - Search for a String  "},
    {12, "        Home,g", 3, " - Jump to Top of Buffer", 17, "Ctrl-S", 47,
     " - Search and Mark      "},
    {13, "         End,G", 3, " - Jump to End of Buffer", 17, "M", 52, " - Mark a Line of Text  "},
    {14, "        Ctrl-L", 3, " - Redraw Screen", 17, "U", 52, " - Unmark All Lines     "},
    {15, "*", 5, " - Scroll Continuously at Variable Speed", 6, "D", 52,
     " - DOS Shell            "},
    {16, "+", 5, " - Scroll Ahead or Back by <N> Lines", 6, "E", 52, " - External Editor      "},
    {17, "        F3", 3, " - Toggle Text Background", 13, nullptr, 0, nullptr},
    {18, "        F4", 3, " - Toggle Text Foreground", 13, "q", 52, " - Quit at Once, No Save"},
};

struct Colours {
  int frame, key, text, title;
};

Colours help_colours() {
  const Palette& p = palette();
  return {p.help_frame, p.help_key, p.help_text, p.help_title};
}

// Writes each text at its place, changing the attribute only when it differs from the last.
class BoxWriter {
 public:
  explicit BoxWriter(Colours c) : colours_(c) {}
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
  int last_attr_ = -1;
};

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
  for (const CommandRow& c : kCommands) {
    w.put(c.row, kLeft, Role::Frame, side);
    w.put(c.row, c.left_key_col, Role::Key, c.left_key);
    w.put(c.row, c.left_text_col, Role::Text, c.left_text);
    if (c.right_key) {
      w.put(c.row, c.right_key_col, Role::Key, c.right_key);
      w.put(c.row, kRightTextCol, Role::Text, c.right_text);
    }
    w.put(c.row, kRight, Role::Frame, side);
  }
  w.put(19, kLeft, Role::Frame, edge(kBottomLeft, kDoubleH, kBottomRight));
}
}  // namespace

void help_area_blank() { scroll_area(true, 0, palette().help_blank, kTop, kLeft, kBottom, kRight); }

int help_screen() {
  BoxWriter writer(help_colours());
  // Owned here until it is put back, so that nothing is lost if the wait is cut short.
  std::unique_ptr<SavedArea> saved(screen_save(kTop, kLeft, kRight, kBottom));
  help_area_blank();
  draw_box(writer);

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
  wait_key();
  screen_restore(saved.release());
  return 1;
}
