// Whether a text's high bytes read as UTF-8: the rule that tells an 8-bit file (code page 437,
// Latin-1, ...) from a UTF-8 one, decided on samples of it.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace text {

// The bytes 0x80-0xFF of a sample: those that are part of a valid UTF-8 character, and the
// others. A sample taken from inside the text may begin or end inside a character: unless it
// is the text's start, continuation bytes at its start are not counted, and unless it reaches
// the text's end, neither is a character cut off at its end.
struct HighBytes {
  uint64_t in_utf8 = 0;
  uint64_t other = 0;
};
HighBytes count_high_bytes(std::string_view sample, bool at_start = true, bool at_end = true);

// The samples are in order through the text, the first from its start and the last to its
// end. The text is UTF-8 unless, over all of them, the high bytes that are not part of a valid
// UTF-8 character outnumber those that are; samples with no high byte say UTF-8.
bool looks_like_utf8(const std::vector<std::string_view>& samples);

}  // namespace text
