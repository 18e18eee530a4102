// The help box of F1: its texts and colours, the keys that close it, and the area put back.
#include "screen/help_box.h"

#include <gtest/gtest.h>

#include "browser/fixture.h"
#include "document/document.h"
#include "marks/marks.h"
#include "platform/video.h"
#include "screen/layout.h"

namespace {

// Rows 2-19, columns 2-77 as they must look, in code page 437 bytes.
std::vector<std::string> expected_box() {
  const std::string side = "\xBA";
  // Builds one box row from pairs of screen column and text. The string starts at screen column 2,
  // so a part goes to index col - 2: {77, side} lands at index 75, the last of the 76. Parts
  // overwrite blanks in place, so the row keeps its length only while each text ends by column 77.
  auto row = [](std::initializer_list<std::pair<int, std::string>> parts) {
    std::string r(76, ' ');
    for (const auto& [col, text] : parts)
      r.replace(static_cast<size_t>(col - 2), text.size(), text);
    return r;
  };
  std::vector<std::string> box;
  box.push_back("\xC9" + std::string(74, '\xCD') + "\xBB");
  box.push_back(row({{2, side}, {29, " Quillscroll Commands"}, {77, side}}));
  // The rule under the title, on row 4: its end pieces join the double sides to a single line.
  box.push_back("\xC7" + std::string(74, '\xC4') + "\xB6");
  // Left key and description, right key and description, then the screen columns of the first
  // three. The right description is fixed at column 53, so a right key's column is 53 less its
  // length: "Ctrl-S" has six characters and starts at 47.
  const struct {
    const char *lk, *ld, *rk, *rd;
    int lkc, ldc, rkc;
  } rows[] = {
      {"        F1,h", " - This Key Summary", "n,N", " - Next, Previous Hit", 3, 15, 50},
      {"\"Down\" Arrow,j", " - Scroll Ahead One Line", "Esc", " - Quit Menu", 3, 17, 50},
      {"  \"Up\" Arrow,k", " - Scroll Back One Line", "Ins,/", " - Main Menu", 3, 17, 48},
      {" \"Right\" Arrow", " - Scroll Ahead to Next Mark", "F", " - Print Block to File", 3, 17,
       52},
      {"  \"Left\" Arrow", " - Scroll Back to Last Mark", "P", " - Print Block to LPT1:", 3, 17,
       52},
      {"    PgDn,Space", " - Scroll Ahead One Page", "t", " - Follow the End", 3, 17, 52},
      {"        PgUp,b", " - Scroll Back One Page", "S", " - Search for a String", 3, 17, 52},
      {"        Home,g", " - Jump to Top of Buffer", "Ctrl-S", " - Search and Mark", 3, 17, 47},
      {"         End,G", " - Jump to End of Buffer", "M", " - Mark a Line of Text", 3, 17, 52},
      {"        Ctrl-L", " - Redraw Screen", "U", " - Unmark All Lines", 3, 17, 52},
      {"*", " - Scroll Continuously at Variable Speed", "D", " - DOS Shell", 5, 6, 52},
      {"+", " - Scroll Ahead or Back by <N> Lines", "E", " - External Editor", 5, 6, 52},
      {"        F3", " - Toggle Text Background", "?", " - Regex Search Ahead", 3, 13, 52},
      {"        F4", " - Toggle Text Foreground", "q", " - Quit at Once, No Save", 3, 13, 52},
  };
  // Fourteen key rows fill screen rows 5-18; with the three rows above and the bottom edge they
  // make the 18 rows of 2-19.
  for (const auto& r : rows)
    box.push_back(
        row({{2, side}, {r.lkc, r.lk}, {r.ldc, r.ld}, {r.rkc, r.rk}, {53, r.rd}, {77, side}}));
  box.push_back("\xC8" + std::string(74, '\xCD') + "\xBC");
  return box;
}

TEST(HelpBox, ShowsTheKeysInTheColourSet) {
  const struct {
    int colour_mode, frame, key, text, outside;
  } sets[] = {{1, 0x0C, 0x0B, 0x0E, 0x17}, {0, 0x70, 0x0F, 0x07, 0x07}};
  for (const auto& s : sets) {
    SCOPED_TRACE(s.colour_mode);
    browse_numbered(100, s.colour_mode);
    EXPECT_TRUE(browse_keys("<F1>").script_ended);  // waiting for the key that closes it
    const std::vector<std::string> box = expected_box();
    for (int r = 2; r <= 19; ++r)
      EXPECT_EQ(cells_text(r, 2, 76), box[static_cast<size_t>(r - 2)]) << r;

    // Cells picked around the colour changes. The title's 21 characters fill columns 29-49, so 50
    // is already black. On row 6 the left description ends at 40 and 41 is black, while the right
    // description's colour runs on to 76, past its text.
    const struct {
      int row, col, attr;
    } cells[] = {
        {2, 2, s.frame},    {2, 77, s.frame},  {3, 2, s.frame},  {3, 28, s.frame},
        {3, 29, 0x0F},      {3, 49, 0x0F},     {3, 50, 0x00},    {3, 51, s.frame},
        {3, 77, s.frame},   {4, 40, s.frame},  {5, 3, s.key},    {5, 11, s.key},
        {5, 15, s.text},    {5, 77, s.frame},  {6, 3, s.key},    {6, 16, s.key},
        {6, 17, s.text},    {6, 40, s.text},   {6, 41, 0x00},    {6, 50, s.key},
        {6, 53, s.text},    {6, 76, s.text},   {12, 47, s.key},  {15, 5, s.key},
        {15, 6, s.text},    {17, 12, s.key},   {17, 13, s.text}, {18, 52, s.key},
        {18, 53, s.text},   {18, 77, s.frame}, {19, 2, s.frame}, {19, 77, s.frame},
        {10, 1, s.outside},
    };
    for (const auto& c : cells)
      EXPECT_EQ(attr_at(c.row, c.col), c.attr) << c.row << "," << c.col;
    EXPECT_EQ(shown(20), "line 20");
  }
}

TEST(HelpBox, CtrlTwoDoesNotCloseIt) {
  browse_numbered(100);
  // The script runs out with the box still waiting, so neither key closed it.
  EXPECT_TRUE(browse_keys("<F1><Ctrl2><Ctrl2>").script_ended);
  EXPECT_EQ(cells_text(3, 29, 21), " Quillscroll Commands");
}

TEST(HelpBox, AnyOtherKeyClosesItAndPutsTheAreaBack) {
  for (const char* key : {"<Esc>", "<F1>", "<PgDn>", "<Down>", "x"}) {
    SCOPED_TRACE(key);
    browse_numbered(100);
    underline_range(list_item_at(doc.lines, 5), 2, 3);  // a marked line
    browse_keys("");
    // Row 9 is highlighted from column 0 to 29, across the box's left edge at column 2. The colour
    // is put straight on the screen and not in the document, so the comparison needs the cells
    // themselves put back.
    for (int col = 0; col < 30; ++col)
      video_put_attr(9, col, 0x71);  // a highlight on screen
    const std::string before = snapshot();
    // Blanked after the snapshot was taken, so the comparison holds only if the message row is
    // written again too.
    window_clear(message_window);
    browse_keys(std::string("<F1><Ctrl2>") + key);
    EXPECT_EQ(screen_difference(before, snapshot()), "");  // the key had no further effect
    // Column 2 of row 5 lay under the box, so the underline colour came back with the area.
    EXPECT_EQ(attr_at(5, 2), 0x06);
    EXPECT_EQ(shown(24), report(1));
    EXPECT_TRUE(headless.keys.empty());
  }
}

TEST(HelpBox, BlankingTheAreaUsesBlackCellsOnly) {
  browse_numbered(100);
  browse_keys("");
  help_area_blank();
  EXPECT_EQ(cells_text(2, 2, 76), std::string(76, ' '));
  EXPECT_EQ(attr_at(2, 2), 0x00);
  EXPECT_EQ(attr_at(19, 77), 0x00);
  // The nearest cells outside the left, right and bottom edges keep the page's colour.
  EXPECT_EQ(attr_at(2, 1), 0x17);
  EXPECT_EQ(attr_at(2, 78), 0x17);
  EXPECT_EQ(attr_at(20, 2), 0x17);
  EXPECT_EQ(shown(1), "line 1");
}

}  // namespace

TEST(HelpBox, EachKeyHasOneMeaning) {
  // N is the previous hit: no notepad row, and no Alt-P row that did nothing.
  browse_numbered(100, 1);
  browse_keys("<F1>");
  for (int r = 5; r <= 18; ++r) {
    const std::string text = cells_text(r, 2, 76);
    EXPECT_EQ(text.find("Notepad"), std::string::npos) << r;
    EXPECT_EQ(text.find("Alt-P"), std::string::npos) << r;
  }
}
