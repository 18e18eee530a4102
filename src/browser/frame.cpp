// The browse screen's fixed lines: the header row, the status row and the position report.
#include "browser/frame.h"

#include <cinttypes>

#include "browser/page.h"
#include "browser/state.h"
#include "containers/list.h"
#include "core/settings.h"
#include "document/document.h"
#include "help/shared_strings.h"
#include "platform/video.h"
#include "screen/console.h"
#include "screen/layout.h"
#include "text/utf8.h"

namespace {
// Full-width lines are written without a new line: one after the 80th column of the status
// row would carry the cursor past the message row and scroll the whole screen.
void write_row(Window* w, std::string_view text) {
  window_clear(w);
  con_write_text(text::prefix_columns(text, kScreenCols, utf8_text()));
}
}  // namespace

int draw_screen_frame() {
  window_clear(screen_window);
  write_row(header_window, shared.hint_line);
  write_row(status_window, doc.status_line);
  window_clear(text_window);
  return 1;
}

void fit_screen_height() {
  layout_fit_height();
  browse.page_rows = text_window->rect->bottom - text_window->rect->top + 1;
  doc.short_file = doc.lines && doc.lines->count < browse.page_rows + 1 ? 1 : 0;
}

void redraw_browse_screen() {
  fit_screen_height();
  draw_screen_frame();
  if (doc.loaded == 1 && doc.lines) draw_page(browse.top_line);
  position_report();
}

void position_report(int64_t top) {
  window_clear(message_window);
  con_printf("Top Line = %" PRId64 ", Bottom Line = %" PRId64, top, top + browse.page_rows - 1);
}

void position_report() { position_report(browse.top_line); }

void write_header(std::string_view text) { write_row(header_window, text); }

After restore_header() {
  write_header(shared.hint_line);
  position_report();
  return kDrawn;
}

std::string mode_banner(std::string_view start) {
  std::string banner(start);
  if (banner.size() < static_cast<size_t>(kScreenCols))
    banner.append(kScreenCols - banner.size(), '=');
  return banner;
}
