// What the benchmark tools that run the program's own code share: the file loaded as start-up
// loads it, on the headless platform, with the browse screen's state set, and a search typed in.
#pragma once
#include <string>

#include "browser/state.h"
#include "containers/list.h"
#include "containers/program_lists.h"
#include "core/settings.h"
#include "document/document.h"
#include "help/shared_strings.h"
#include "loader/loader.h"
#include "platform/headless/headless.h"
#include "screen/layout.h"
#include "search/search.h"

// Loads file quietly and puts the page at its first line; false when it cannot be loaded.
inline bool load_session(const char* file) {
  headless_reset();
  settings_reset();
  program_lists_reset();
  loader_reset();
  settings.file_name = file;
  settings.quiet_start = 1;
  settings.colour_mode = 1;
  if (!load_file()) return false;
  doc.loaded = 1;
  doc.short_file = doc.lines->count < 23;
  shared.hint_line = std::string(80, '=');
  layout_init();
  browse.top_line = 1;
  return true;
}

// Runs S (or Ctrl-S with no pause between hits, for mark) with word typed at the prompt.
inline void run_search(const char* word, bool mark) {
  for (const char* p = word; *p; ++p)
    headless_push_word(static_cast<unsigned char>(*p));
  headless_push_word(13);             // Enter: the pattern
  headless_push_word(13);             // Enter: "Is this OK? [Y/n]"
  if (mark) headless_push_word('N');  // "Pause between Hits? [Y/n]": no
  for (int i = 0; i < 4; ++i)
    headless_push_word(' ');  // "Pattern not found - Hit any key"
  try {
    search_command(mark ? 1 : 0);
  } catch (const HeadlessExit&) {
  }
  headless.keys.clear();
}
