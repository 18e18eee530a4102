// The keys a pager user brings: each does what its browse key does, in its own case only (q is
// tested with the quit command).
#include <gtest/gtest.h>

#include "browser/fixture.h"

namespace {

struct Outcome {
  std::string screen;
  int64_t top;
  int bells;
  bool waiting;  // the program waits for a key (the script ran out)
};

Outcome run(int64_t lines, const std::string& script) {
  browse_numbered(lines);
  const HeadlessExit end = browse_keys(script);
  return {snapshot(), browse.top_line, bells(), end.script_ended};
}

TEST(PagerKeys, EachActsAsItsBrowseKeyOnALongAndAShortFile) {
  const struct {
    const char* key;
    const char* same_as;
  } cases[] = {
      {" ", "<PgDn>"}, {"b", "<PgUp>"}, {"j", "<Down>"}, {"k", "<Up>"},
      {"g", "<Home>"}, {"G", "<End>"},  {"h", "<F1>"},
  };
  // From the middle of the long file every one of them moves the page (or opens the box).
  const struct {
    int64_t lines;
    const char* before;
  } files[] = {{100, "<PgDn><PgDn>"}, {10, ""}};
  for (const auto& f : files)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(f.lines) + " lines, key [" + c.key + "]");
      const Outcome want = run(f.lines, std::string(f.before) + c.same_as);
      const Outcome got = run(f.lines, std::string(f.before) + c.key);
      EXPECT_EQ(screen_difference(want.screen, got.screen), "");
      EXPECT_EQ(got.top, want.top);
      EXPECT_EQ(got.bells, want.bells);
      EXPECT_TRUE(got.waiting);
      const bool moves = f.lines == 100 && c.key[0] != 'h';
      EXPECT_EQ(got.top != (f.lines == 100 ? 43 : 1), moves)
          << "the page moves on the long file only";
    }
}

TEST(PagerKeys, TheirCaseMatters) {
  const Outcome before = run(100, "<PgDn>");
  const Outcome got = run(100, "<PgDn>BJKHQ");
  EXPECT_EQ(screen_difference(before.screen, got.screen), "");
  EXPECT_EQ(got.top, 22);
  EXPECT_EQ(got.bells, 0);
}

}  // namespace
