// Browse-screen test support: a main buffer built in memory, the browse state set up as
// start-up leaves it, the browse loop run over a key script, and screen snapshots.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/browse_loop.h"
#include "browser/state.h"
#include "containers/list.h"
#include "core/settings.h"
#include "document/document.h"
#include "help/shared_strings.h"
#include "platform/video.h"
#include "support/harness.h"

inline const std::string kHintLine =
    "== Press \"Ins\" for Menu, \"Esc\" to Quit, \"F1\" for Help " + std::string(26, '=');
inline const std::string kStatusLine = "  test.txt" + std::string(70, ' ');

// A fresh program whose main buffer holds the given lines (each with its own line end, or
// none), with the browse state at the top of the file.
inline void browse_lines(const std::vector<std::string>& lines, int colour_mode = 1) {
  program_reset(colour_mode);
  shared.hint_line = kHintLine;
  for (const std::string& line : lines)
    list_append(arg_new_str(line), 0, doc.lines);
  doc.line_count = doc.lines->count;
  doc.loaded = 1;
  doc.short_file = doc.lines->count < 23 ? 1 : 0;
  doc.status_line = kStatusLine;
  browse.top_line = 1;
}

inline std::string numbered_line(int64_t n) { return "line " + std::to_string(n) + "\n"; }

// "line 1\n" ... "line n\n".
inline void browse_numbered(int64_t n, int colour_mode = 1) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(n));
  for (int64_t i = 1; i <= n; ++i)
    lines.push_back(numbered_line(i));
  browse_lines(lines, colour_mode);
}

// Runs the browse loop over the script until it ends (the script running out, normally).
inline HeadlessExit browse_keys(std::string_view script) {
  keys(script);
  return run_until_end([] { browse_loop(); });
}

// A row's text without its trailing blanks.
inline std::string shown(int row) {
  std::string s = row_text(row);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

inline std::string report(int64_t top, int64_t page_rows = 22) {
  return "Top Line = " + std::to_string(top) +
         ", Bottom Line = " + std::to_string(top + page_rows - 1);
}

// Every cell's glyph byte and attribute, for comparing whole screens.
inline std::string snapshot() {
  std::string s;
  for (int r = 0; r < video_rows(); ++r)
    for (int c = 0; c < kScreenCols; ++c) {
      s.push_back(static_cast<char>(video_get_byte(r, c)));
      s.push_back(static_cast<char>(attr_at(r, c)));
    }
  return s;
}

// "" when the screens are the same, else the first cell that differs.
inline std::string screen_difference(const std::string& before, const std::string& after) {
  for (size_t i = 0; i < before.size() && i < after.size(); ++i)
    if (before[i] != after[i]) {
      const size_t cell = i / 2;
      return "row " + std::to_string(cell / kScreenCols) + " col " +
             std::to_string(cell % kScreenCols);
    }
  return before.size() == after.size() ? "" : "size";
}

// The text of an item of the main buffer.
inline std::string line_text(int64_t n) {
  LineBuffer buf;
  return std::string(item_text(list_item_at(doc.lines, n), buf));
}
