// The browse state.
#include "browser/state.h"

#include "core/settings.h"

BrowseState browse;

ListItem browse_top_item() { return list_item_at(main_buffer, browse.top_line); }

void browse_state_reset() { browse = BrowseState{}; }
