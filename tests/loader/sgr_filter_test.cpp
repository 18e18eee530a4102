// The colour filter: which escape sequences go and which stay, whole or split across reads.
#include "loader/sgr_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Runs the filter as the stream feed does: the input arrives in pieces of `step` bytes, an
// undecided tail is kept in front of the next piece.
std::string filtered(const std::string& in, size_t step) {
  std::vector<unsigned char> buf(in.size() + 1);
  size_t kept = 0, tail = 0, fed = 0;
  do {
    const size_t n = std::min(step, in.size() - fed);
    std::copy(in.begin() + static_cast<long>(fed), in.begin() + static_cast<long>(fed + n),
              buf.begin() + static_cast<long>(kept + tail));
    fed += n;
    kept += strip_sgr(buf.data() + kept, tail + n, fed == in.size(), tail);
  } while (fed < in.size());
  EXPECT_EQ(tail, 0u);
  return std::string(buf.begin(), buf.begin() + static_cast<long>(kept));
}
}  // namespace

TEST(SgrFilter, RemovesColourSequencesAndKeepsEveryOtherByte) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"plain text\n", "plain text\n"},
      {"\x1b[33mcommit 92ca\x1b[m\n", "commit 92ca\n"},         // git log
      {"a\x1b[01;31m\x1b[Kmatch\x1b[m\x1b[Kb\n", "amatchb\n"},  // grep --color=always
      {"\x1b[1;4;38;5;208;48;5;17mx\x1b[0m", "x"},              // 256 colours, bold, underline
      {"\x1b[0Kx\x1b[K", "x"},                                  // erase in line
      {"\x1b[;m\x1b[;;1m", ""},                                 // empty parameters
      {"\x1b[2Jx", "\x1b[2Jx"},                                 // other sequences stay
      {"\x1b[1;2Kx", "\x1b[1;2Kx"},                             // K takes no list
      {"\x1b[1Hx\x1b[?25lx", "\x1b[1Hx\x1b[?25lx"},
      {"\x1b[38:5:1mx", "\x1b[38:5:1mx"},          // colons are not parameters
      {"\x1b]0;title\x07x", "\x1b]0;title\x07x"},  // an OSC stays
      {"\x1bMx\x1b", "\x1bMx\x1b"},                // a lone ESC at the end stays
      {"\x1b[12;3", "\x1b[12;3"},                  // unfinished at the end
      {"\x1b\x1b[mx", "\x1bx"},
      {"_\b_a\x1b[mb", "_\b_ab"},  // overstrike untouched
  };
  for (const auto& c : cases) {
    const std::string in = c.in;
    for (size_t step : {in.size() + 1, size_t{1}, size_t{2}, size_t{3}})
      EXPECT_EQ(filtered(in, step), c.out)
          << "input " << testing::PrintToString(in) << " in pieces of " << step;
  }
}

TEST(SgrFilter, ALongRunOfParametersIsNoColourSequence) {
  const std::string lng = "\x1b[" + std::string(100, '1') + "mx";
  EXPECT_EQ(filtered(lng, lng.size()), lng);
  EXPECT_EQ(filtered(lng, 7), lng);
  const std::string ok = "\x1b[" + std::string(40, '1') + "mx";
  EXPECT_EQ(filtered(ok, 5), "x");
}
