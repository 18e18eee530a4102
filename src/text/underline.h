// Underlining a run of a line's characters with underline sequences ("_", backspace, X), into a
// string or straight into a fixed buffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// The most bytes underlined() makes of a text of n bytes.
constexpr size_t underlined_room(size_t n) { return 3 * n; }

// Writes t with its characters start .. start + width - 1 underlined into out (room for
// underlined_room(t.size()) bytes): each character of the run (with the marks after it) gets
// "_" and a backspace in front, a line feed none; the run is bounded by the text. utf8: the
// text is read as UTF-8. Gives the bytes written.
size_t underlined(std::string_view t, int64_t start, int64_t width, bool utf8, char* out);
// The same into a string.
void underlined(std::string_view t, int64_t start, int64_t width, bool utf8, std::string& out);

}  // namespace text
