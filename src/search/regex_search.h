// Regular-expression search over the main buffer's file lines: whole file lines are matched (a
// match across the 79-column cut is found), forward or backward from a display line, and the
// matches of the line a display line belongs to are found for highlighting.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "containers/list.h"
#include "search/regex.h"

// The text of one file line as a search matches it, and where each of its display lines lies in
// it: the file's bytes when every display line of it is a plain view of them, else the display
// lines' texts joined (line feeds and underline sequences left out).
struct FileLineText {
  int64_t first_item = 0;  // the item the file line starts at
  std::string_view text;
  std::string copy;                 // the text when it is not the file's bytes
  std::vector<size_t> piece_start;  // [k]: where item first_item + k begins in text
  std::vector<size_t> piece_length;
};
// The item that item n's file line starts at.
int64_t file_line_start(List* list, int64_t n);
// The text of the file line that starts at item first_item.
void file_line_text(List* list, int64_t first_item, FileLineText& out);

enum class RegexFound { kNo, kYes, kRunaway };
struct RegexHit {
  RegexFound found = RegexFound::kNo;
  int64_t item = 0;  // the first item of the file line that matches
};
// The first file line starting at an item in [from, last] that matches (from starts one).
RegexHit regex_search_forward(List* list, const Regex& re, int64_t from, int64_t last);
// The last file line starting at an item before `before` that matches.
RegexHit regex_search_backward(List* list, const Regex& re, int64_t before);
// Every file line starting in [from, last] that matches, in order (from starts one); kRunaway
// when the match limit stopped the scan.
RegexFound regex_collect(List* list, const Regex& re, int64_t from, int64_t last,
                         std::vector<int64_t>& starts);
// The item of the file line starting at first_item that its first match starts on (first_item
// when the line does not match).
int64_t regex_match_item(List* list, const Regex& re, int64_t first_item);
// Whether the file line starting at first_item matches.
RegexFound regex_line_matches(List* list, const Regex& re, int64_t first_item);

// A run of highlighted cells on one display line.
struct CellRun {
  int from = 0, to = 0;  // columns [from, to)
};
// The cells of item n's display line that the matches of its file line cover (line is the file
// line's text, made by the caller for n's file line; it may be shared by its display lines).
std::vector<CellRun> match_cells(const Regex& re, const FileLineText& line, int64_t n,
                                 bool utf8);
