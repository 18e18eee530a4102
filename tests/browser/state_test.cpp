// What a command gives back to the browse loop, and the loop putting it into the browse state.
#include "browser/state.h"

#include <gtest/gtest.h>

#include "app/browse_loop.h"
#include "support/harness.h"

namespace {

using Screen = After::Screen;

TEST(After, ALaterCommandWinsWhereItSaysSomething) {
  const struct {
    After first, next;
    Screen screen;
    std::optional<int64_t> top;
  } cases[] = {
      {kRepaint, kKeep, Screen::Repaint, std::nullopt},  // e.g. S from the menu, then Esc there
      {kRepaint, kDrawn, Screen::Drawn, std::nullopt},
      {kDrawn, kRepaint, Screen::Repaint, std::nullopt},
      {kKeep, kKeep, Screen::Keep, std::nullopt},
      {After{Screen::Repaint, 5}, kDrawn, Screen::Drawn, 5},  // the page stays where it went
      {After{Screen::Drawn, 5}, moved_to(9), Screen::Drawn, 9},
  };
  for (const auto& c : cases) {
    const After a = then(c.first, c.next);
    EXPECT_EQ(a.screen, c.screen);
    EXPECT_EQ(a.top_line, c.top);
  }
}

TEST(After, TheBrowseLoopPutsItIntoTheBrowseState) {
  program_reset(1);
  browse.screen_drawn = 1;
  browse.top_line = 3;
  browse_apply(kKeep);
  EXPECT_EQ(browse.screen_drawn, 1);
  EXPECT_EQ(browse.top_line, 3);
  browse_apply(kRepaint);
  EXPECT_EQ(browse.screen_drawn, 0);
  browse_apply(After{Screen::Drawn, 40});
  EXPECT_EQ(browse.screen_drawn, 1);
  EXPECT_EQ(browse.top_line, 40);
  browse_apply(moved_to(7));
  EXPECT_EQ(browse.screen_drawn, 1);
  EXPECT_EQ(browse.top_line, 7);
}

}  // namespace
