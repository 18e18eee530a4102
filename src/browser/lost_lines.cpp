// Telling the user that the browsed file lost bytes: the lines past the cut show as empty lines
// (the page reads zeros there) and the message row says from where.
#include "browser/lost_lines.h"

#include <cinttypes>

#include "containers/list.h"
#include "core/settings.h"
#include "document/document.h"
#include "platform/mapping.h"
#include "screen/console.h"
#include "screen/layout.h"

int64_t last_whole_line(size_t cut) {
  for (ListItem item = list_tail(doc.lines); item; item = item_prev(item)) {
    if (!item_is_view(item)) continue;  // a marked line holds its own text
    if (static_cast<size_t>(item_view_offset(item)) + static_cast<size_t>(item_view_length(item)) <=
        cut)
      return item_number(item);
  }
  return 0;
}

bool tell_lost_lines() {
  mapping_check();
  if (!mapping_lost()) return false;
  const size_t cut = mapping_cut_size();
  const uint64_t failures = mapping_read_failures();
  if (cut < doc.lost.cut) {
    doc.lost.cut = cut;
    doc.lost.failures = failures;
    window_clear(message_window);
    con_printf("The file was cut short by another program: lines after %" PRId64 " are gone",
               last_whole_line(cut));
    return true;
  }
  if (failures > doc.lost.failures) {
    doc.lost.failures = failures;
    window_clear(message_window);
    con_write("Cannot read the browsed file");
    return true;
  }
  return false;
}

void lost_lines_reset() { doc.lost = LostLinesTold{}; }
