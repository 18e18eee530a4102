// Outside text made safe for the terminal: control characters as "?", everything else kept.
#include "platform/safe_text.h"

#include <gtest/gtest.h>

TEST(SafeText, ControlCharactersShowAsQuestionMarks) {
  struct Case {
    std::string in, want;
  };
  const Case table[] = {
      {"plain name.txt", "plain name.txt"},
      {std::string("a\0b", 3), "a?b"},
      {"c\x1b]2;PWNED\a\x1b[2J\x1b[HFAKE PROMPT$ .txt", "c?]2;PWNED??[2J?[HFAKE PROMPT$ .txt"},
      {"tab\there\r\n", "tab?here??"},
      {"del\x7f", "del?"},
      {"\x80\x9b\x9f", "???"},  // C1 bytes on their own (0x9B is CSI)
      {"\xc2\x9b"
       "1m",
       "?1m"},  // C1 written as UTF-8: one character, one "?"
      {"\xc2\xa0\xc3\xa9\xa0\xff", "\xc2\xa0\xc3\xa9\xa0\xff"},  // other high bytes stay
      {"\xd0\x91\xd0\x96", "\xd0\x91\xd0\x96"},  // UTF-8 letters whose second byte is 0x80-0x9F
      {"\xe2\x80\x9c"
       "q"
       "\xe2\x80\x9d",
       "\xe2\x80\x9c"
       "q"
       "\xe2\x80\x9d"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"\xe2\x80", "\xe2?"},          // cut short: the lone 0x80 is a control
      {"\xc0\x9b", "\xc0?"},          // an overlong form is no character
      {"\xed\xa0\x80", "\xed\xa0?"},  // nor is a surrogate
  };
  for (const Case& c : table)
    EXPECT_EQ(safe_text(c.in), c.want) << c.in;
}
