// The browse state.
#include "browser/state.h"

#include "core/settings.h"
#include "document/document.h"

BrowseState browse;

ListItem browse_top_item() { return list_item_at(doc.lines, browse.top_line); }

After then(const After& first, const After& next) {
  After a = first;
  if (next.screen != After::Screen::Keep) a.screen = next.screen;
  if (next.top_line) a.top_line = next.top_line;
  // Follow can only be added here: false in next does not cancel true from first.
  if (next.follow) a.follow = true;
  return a;
}

After moved_to(int64_t top) { return After{After::Screen::Keep, top}; }

// This also puts page_rows back to 22 until fit_screen_height sets it from the window again.
void browse_state_reset() { browse = BrowseState{}; }
