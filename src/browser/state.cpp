// The browse state.
#include "browser/state.h"

BrowseState browse;

void browse_state_reset() { browse = BrowseState{}; }
