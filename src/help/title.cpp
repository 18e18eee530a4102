// The title and information screens, drawn with the console's string output in one attribute.
#include "help/title.h"

#include <array>

#include "core/settings.h"
#include "platform/clock.h"
#include "screen/console.h"
#include "screen/follow.h"
#include "screen/palette.h"

namespace {
// Code page 437 bytes of the box and block characters.
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kHorizontal = '\xCD', kVertical = '\xBA', kTeeDown = '\xCB', kTeeUp = '\xCA';
constexpr char kRightAngle = '\xAF', kLeftAngle = '\xAE';  // » and «

constexpr int kTitleTop = 1, kTitleLeft = 3;
constexpr int kLeftPanel = 21, kRightPanel = 50;
constexpr int kRightPanelCol = 26;  // the screen column of the right panel's first cell
constexpr int kBannerRow = 4, kBannerCol = 36;
constexpr int kInfoTop = 0, kInfoLeft = 2, kInfoInner = 74;
constexpr int kTitlePausePasses = 1000;
constexpr std::string_view kRelease = "Quillscroll - Release 2.00";

// The logo, in the left panel's 21 columns (screen columns 4-24) of rows 3-9: a Q in screen
// columns 7-13 on rows 3-8 and an S in columns 14-22 on rows 5-9. In these templates # is a
// full block, [ a right half, ] a left half and ^ an upper half.
constexpr std::array<std::string_view, 7> kLogo = {
    "   [#####]           ", "   ##   ##           ", "   ##   ## [######]  ",
    "   ## ^### ##        ", "   [#####] ^#######  ", "        ^^       ##  ",
    "           #######^  ",
};
constexpr int kLogoTopRow = 3;

char logo_byte(char t) {
  switch (t) {
    case '#': return '\xDB';
    case '[': return '\xDE';
    case ']': return '\xDD';
    case '^': return '\xDF';
    default: return ' ';
  }
}

int frame_attr() { return palette().title_frame; }

std::string edge(char left, int first, char middle, int second, char right) {
  std::string s(1, left);
  s.append(static_cast<size_t>(first), kHorizontal);
  if (middle) s.push_back(middle);
  s.append(static_cast<size_t>(second), kHorizontal);
  s.push_back(right);
  return s;
}
}  // namespace

std::vector<std::string> title_box_rows() {
  std::vector<std::string> rows;
  rows.push_back(edge(kTopLeft, kLeftPanel, kTeeDown, kRightPanel, kTopRight));
  for (int row = kTitleTop + 1; row < kTitleTop + 10; ++row) {
    std::string left(kLeftPanel, ' ');
    int logo_row = row - kLogoTopRow;
    if (logo_row >= 0 && logo_row < static_cast<int>(kLogo.size()))
      for (int i = 0; i < kLeftPanel; ++i)
        left[i] = logo_byte(kLogo[logo_row][i]);
    std::string right(kRightPanel, ' ');
    if (row == kBannerRow) {
      // » at screen column 36, the name from column 39, « at column 68.
      std::string banner(1, kRightAngle);
      banner.append("  ");
      banner.append(kRelease);
      banner.append("   ");
      banner.push_back(kLeftAngle);
      right.replace(kBannerCol - kRightPanelCol, banner.size(), banner);
    }
    rows.push_back(std::string(1, kVertical) + left + kVertical + right + kVertical);
  }
  rows.push_back(edge(kBottomLeft, kLeftPanel, kTeeUp, kRightPanel, kBottomRight));
  return rows;
}

std::vector<std::string> info_box_rows() {
  std::vector<std::string> rows;
  rows.push_back(edge(kTopLeft, kInfoInner, 0, 0, kTopRight));
  std::string pad((kInfoInner - kRelease.size()) / 2, ' ');
  rows.push_back(std::string(1, kVertical) + pad + std::string(kRelease) + pad + kVertical);
  rows.push_back(std::string(1, kVertical) + std::string(kInfoInner, ' ') + kVertical);
  rows.push_back(edge(kBottomLeft, kInfoInner, 0, 0, kBottomRight));
  return rows;
}

void title_screen() {
  swap_text_attr(frame_attr());
  hide_cursor();
  clear_screen();
  cursor_home();
  int row = kTitleTop;
  for (const std::string& text : title_box_rows()) {
    set_cursor(row++, kTitleLeft);
    con_puts(text);
  }
  cursor_home();
  pause_passes(kTitlePausePasses);
  set_echo(1);
  set_cursor_shape(kNormalCursorStart, kNormalCursorEnd);
}

namespace {
void draw_info() {
  const int attr = swap_text_attr(frame_attr());
  clear_screen();
  int row = kInfoTop;
  for (const std::string& text : info_box_rows()) {
    set_cursor(row++, kInfoLeft);
    con_puts(text);
  }
  cursor_home();
  swap_text_attr(attr);
}
}  // namespace

void info_screen() {
  swap_text_attr(frame_attr());
  hide_cursor();
  draw_info();
  const ScreenLayer info(0, draw_info);  // drawn whole again at a new height
  set_echo(0);
  read_key();
  set_cursor_shape(kNormalCursorStart, kNormalCursorEnd);
}
