// The fixed lines of the browse screen, the mode banners and the position report.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "browser/state.h"

// Blanks the screen, writes the hint line and the status line, blanks the text window and
// leaves it current. Returns 1.
int draw_screen_frame();
// Fits the browse screen to the video buffer's height: the windows' rows, page_rows (the text
// window's height) and short_file (fewer lines than a page and one). The caller repaints the
// whole screen, from the same top line.
void fit_screen_height();
// The browse screen laid out at the screen's height now and drawn whole from the top line: the
// frame, the page and the report (what a mode on the screen is drawn over after a resize).
void redraw_browse_screen();
// "Top Line = %d, Bottom Line = %d" on the blanked message row, for the page at top.
void position_report(int64_t top);
// The same for the page on the screen (browse.top_line).
void position_report();
// The hint line back on the header row and the report on the message row; the text rows are
// not touched. Gives kDrawn: the screen needs no repaint.
After restore_header();
// The header row blanked and given text (the hint line, a banner, a notice).
void write_header(std::string_view text);
// A mode banner: start ("== MARK Mode Active ") followed by "=" up to column 79.
std::string mode_banner(std::string_view start);
