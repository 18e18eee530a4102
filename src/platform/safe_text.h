// Text from outside the program (file names, environment values, typed names) made safe to
// write to a terminal or the screen.
#pragma once
#include <string>
#include <string_view>

// The text with every control character shown as "?": the bytes 0x00-0x1F and 0x7F, a byte
// 0x80-0x9F that is not part of a UTF-8 character, and the UTF-8 characters U+0080-U+009F
// (one "?" each). Every other byte, other high bytes included, stays as it is.
std::string safe_text(std::string_view text);
