// A text extended as more of its bytes come (a followed file that grows): the lines after the
// last line end made again each time, with the loader's own rules, so that an unfinished last
// line shows as far as it goes and is replaced once it is complete.
#pragma once
#include <cstddef>
#include <cstdint>

#include "loader/bytes.h"
#include "loader/rules.h"

struct List;

namespace loader {

// Where a text being extended stands: the lines made from the bytes before `resume` (just after
// a line end, or the text's start) are final, st is the state of the line rules there, and the
// last `provisional` items of the list were made from the bytes after it (the unfinished last
// line, made again when more comes).
struct Extension {
  size_t resume = 0;
  State st;
  int64_t provisional = 0;
};

enum class Extended {
  kDone,      // every byte up to the end is in lines
  kMore,      // a step's worth was made: more complete lines wait
  kNotLegal,  // a byte that makes the text not legal: the lines before its line are kept
};

// Extends list (whose source is base) with the bytes of base up to end: the provisional lines
// go, the complete lines up to the last line end before end are made (at most about `most`
// bytes of them in one call), then, when all of those are made, the rest as provisional lines.
Extended extend_lines(List* list, const char* base, size_t end, Extension& ext, const Options& opt,
                      size_t most = SIZE_MAX);

// The extension of a text that the loader made whole from base[0, size) (from a piece start
// with State{}): where its last line end is, the state of the rules there, and how many of its
// lines come after it. The loader's lines themselves are not touched. Where the load told how
// it ended (end, for these size bytes), the state is made from there; else it is found from
// the bytes (when they may turn the underlining over, by making the text again from its start).
Extension extension_of_loaded(const char* base, size_t size, const Options& opt,
                              const LoadedEnd* end = nullptr);

// Just after the last line end in s[from, to), or from when there is none.
size_t after_last_line_end(const unsigned char* s, size_t from, size_t to, bool seven_bit);

}  // namespace loader
