// The layout's windows and colours, and the F3/F4 toggles.
#include "screen/layout.h"

#include <gtest/gtest.h>

#include "support/harness.h"

// Checks the window attributes and positions that program_reset sets up for each colour mode, then
// how the toggles step them. A toggle changes the shared text_window->attr and highlight_attr
// together and returns whether a repaint is needed, so each test resets first.
TEST(Layout, ColourAndMonochromeSets) {
  struct Case {
    int mode;
    int header, text, status, message, dialog, page, rule, high, menu;
  } cases[] = {
      {1, 0x4E, 0x17, 0x70, 0x07, 0x60, 0x74, 0x4E, 0x71, 0x74},
      {0, 0x70, 0x07, 0x70, 0x07, 0x70, 0x70, 0x70, 0x70, 0x8F},
  };
  for (const Case& c : cases) {
    program_reset(c.mode);
    EXPECT_EQ(screen_window->attr, 0x0E);
    EXPECT_EQ(header_window->attr, c.header);
    EXPECT_EQ(text_window->attr, c.text);
    EXPECT_EQ(status_window->attr, c.status);
    EXPECT_EQ(message_window->attr, c.message);
    EXPECT_EQ(dialog_window->attr, c.dialog);
    EXPECT_EQ(page_window->attr, c.page);
    EXPECT_EQ(page_rule_window->attr, c.rule);
    EXPECT_EQ(highlight_attr, c.high);
    EXPECT_EQ(menu_highlight_attr, c.menu);
    EXPECT_EQ(text_window->rect->top, 1);
    EXPECT_EQ(text_window->rect->bottom, 22);
    EXPECT_EQ(page_window->rect->bottom, 21);
    EXPECT_EQ(dialog_window->rect->bottom, 10);
    // A window that is not ready draws no lines; window_clear has to come first.
    EXPECT_EQ(text_window->ready, 0);
  }
}

TEST(Layout, ForegroundToggleSteps) {
  program_reset(1);
  EXPECT_EQ(toggle_text_foreground(), 1);  // the screen must be repainted
  EXPECT_EQ(text_window->attr, 0x18);
  // The highlight swaps the two colour halves but drops the intensity bit, which would mean blink
  // in a background: 0x18 gives 0x01, not 0x81.
  EXPECT_EQ(highlight_attr, 0x01);
  // Only the low half steps, and after 0x1F it wraps to 0x10 with the blue background kept.
  int expect[] = {0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x10};
  for (int e : expect) {
    toggle_text_foreground();
    EXPECT_EQ(text_window->attr, e);
  }
  EXPECT_EQ(highlight_attr, 0x01);  // foreground 0 over blue, reversed
}

TEST(Layout, BackgroundToggleSteps) {
  program_reset(1);
  toggle_text_background();
  EXPECT_EQ(text_window->attr, 0x27);
  EXPECT_EQ(highlight_attr, 0x72);
  // Background 7 is the last one: the next step wraps to 0, giving 0x07 and not 0x87, which would
  // set the blink bit.
  text_window->attr = 0x77;
  toggle_text_background();
  EXPECT_EQ(text_window->attr, 0x07);
  EXPECT_EQ(highlight_attr, 0x70);
}

TEST(Layout, MonochromeTogglesOnlyBeep) {
  program_reset(0);
  EXPECT_EQ(toggle_text_background(), 0);  // nothing to repaint
  EXPECT_EQ(toggle_text_foreground(), 0);
  EXPECT_EQ(bells(), 2);
  EXPECT_EQ(text_window->attr, 0x07);
  EXPECT_EQ(highlight_attr, 0x70);
}
