// The colour filter for text from a pipe: removes the terminal's colour and attribute
// sequences that programs write when told to colour their output.
#pragma once
#include <cstddef>

// Removes from buf[0, n) every sequence ESC "[" (digits and ";")* "m" (select graphic
// rendition) and ESC "[" digits* "K" (erase in line, which grep writes after each colour).
// The bytes kept are moved to the front: the result is how many. A sequence that could still
// be completed by the next bytes is not decided: unless at_end, it is moved just after the
// kept bytes and its length is left in tail, for the caller to put in front of what comes next.
// Any other escape sequence is kept as it is.
size_t strip_sgr(unsigned char* buf, size_t n, bool at_end, size_t& tail);
