// Telling the user that the browsed file lost bytes: the lines past the cut show as empty lines
// (the page reads zeros there) and the message row says from where.
#include "browser/lost_lines.h"

#include <cinttypes>

#include "browser/page.h"
#include "browser/state.h"
#include "containers/list.h"
#include "core/settings.h"
#include "document/document.h"
#include "platform/mapping.h"
#include "screen/console.h"
#include "screen/layout.h"

namespace {
// The page on the screen drawn again as the buffer now reads: the lost lines empty.
void redraw_text() {
  if (!doc.loaded || !doc.lines) return;
  window_clear(text_window);
  draw_page(browse.top_line);
}
}  // namespace

int64_t last_whole_line(size_t cut) {
  // The lines lie in the file in their order. A line whose source bytes are known (a view, or a
  // marked line made from one) and end by the cut is whole, and so is every line before it; a
  // line the loader changed (its bytes not known) is whole when a known line after it still
  // begins before the cut.
  int64_t next_known = 0;  // the known line after the one looked at, when it begins before the cut
  for (ListItem item = list_tail(doc.lines); item; item = item_prev(item)) {
    int64_t offset = 0;
    int length = 0;
    if (!item_source_range(item, offset, length)) continue;
    if (static_cast<uint64_t>(offset) + static_cast<uint64_t>(length) <= cut)
      return next_known ? next_known - 1 : item_number(item);
    next_known = static_cast<uint64_t>(offset) < cut ? item_number(item) : 0;
  }
  return next_known ? next_known - 1 : 0;
}

bool tell_lost_lines() {
  mapping_check();
  if (!mapping_lost()) return false;
  const size_t cut = mapping_cut_size();
  const uint64_t failures = mapping_read_failures();
  if (cut < doc.lost.cut) {
    doc.lost.cut = cut;
    doc.lost.failures = failures;
    redraw_text();
    window_clear(message_window);
    con_printf("The file was cut short by another program: lines after %" PRId64 " are gone",
               last_whole_line(cut));
    return true;
  }
  if (failures > doc.lost.failures) {
    doc.lost.failures = failures;
    redraw_text();
    window_clear(message_window);
    con_write("Cannot read the browsed file");
    return true;
  }
  return false;
}

void lost_lines_reset() { doc.lost = LostLinesTold{}; }
