// The screen layout: its windows in the palette's colours, and the colour toggles.
#include "screen/layout.h"

#include "platform/video.h"
#include "screen/console.h"
#include "screen/palette.h"

// These pointers own their windows. They are null until layout_init and again after layout_reset,
// so code that dereferences them, such as layout_fit_height and the toggles, must run in between.
Window* screen_window = nullptr;
Window* header_window = nullptr;
Window* text_window = nullptr;
Window* status_window = nullptr;
Window* message_window = nullptr;
Window* dialog_window = nullptr;
Window* page_window = nullptr;
Window* page_rule_window = nullptr;

namespace {
// The highlights before the layout is made.
constexpr int kResetHighlight = 0x70, kResetMenuHighlight = 0x8F;
}  // namespace
int highlight_attr = kResetHighlight;
int menu_highlight_attr = kResetMenuHighlight;

namespace {
// Ties a window pointer to its inclusive rows and to the Palette member that colours it.
struct WindowSpec {
  Window** window;
  int top, bottom;
  Attributes Palette::*colours;
};

// Drives both making and freeing, so a window added here is handled in both. The dialog and page
// windows share rows with the text window. screen_window is not listed and is handled by hand.
const WindowSpec kWindows[] = {
    {&header_window, 0, 0, &Palette::header},         {&text_window, 1, 22, &Palette::text},
    {&status_window, 23, 23, &Palette::status},       {&message_window, 24, 24, &Palette::message},
    {&dialog_window, 1, 10, &Palette::dialog},        {&page_window, 1, 21, &Palette::page},
    {&page_rule_window, 22, 22, &Palette::page_rule},
};
int byte_of(const Attributes& a) { return attr_byte(&a); }
}  // namespace

// Can be called twice or before any layout exists, since window_free ignores null and each pointer
// is nulled once freed.
void layout_reset() {
  window_free(screen_window);
  screen_window = nullptr;
  for (const WindowSpec& entry : kWindows) {
    window_free(*entry.window);
    *entry.window = nullptr;
  }
  highlight_attr = kResetHighlight;
  menu_highlight_attr = kResetMenuHighlight;
}

// Frees an earlier layout first, so it can be run again. The windows keep a computed attribute
// byte, not a link to the palette, so a new colour mode reaches them only through another call.
void layout_init() {
  layout_reset();
  const Palette& p = palette();
  const Attributes& s = p.screen;
  screen_window = window_open(0, 0, 80, 25, s.background, s.foreground, s.bright, s.blink);
  for (const WindowSpec& entry : kWindows) {
    *entry.window = window_new(rect_new(entry.top, 0, 79, entry.bottom), &(p.*entry.colours));
  }
  menu_highlight_attr = byte_of(p.menu_highlight);
  highlight_attr = byte_of(p.highlight);
  layout_fit_height();
}

// With 50 rows, last is 49: text takes rows 1-47, status 48 and message 49.
void layout_fit_height() {
  const int last = video_rows() - 1;
  screen_window->rect->bottom = last;
  text_window->rect->bottom = last - 2;
  status_window->rect->top = status_window->rect->bottom = last - 1;
  message_window->rect->top = message_window->rect->bottom = last;
  for (Window* w : {text_window, status_window, message_window}) {
    const int height = w->rect->bottom - w->rect->top + 1;
    // A shorter window could leave its cursor below the bottom: row 46 of a 47-row text window
    // becomes 21 when the height drops to 22.
    if (w->cursor_row >= height) w->cursor_row = height - 1;
  }
}

namespace {
int toggle_text(bool background) {
  if (!palette().text_toggles) {
    beep();
    return 0;
  }
  // The low four bits are the foreground with its bright bit, the next three the background; the
  // blink bit is dropped. Each colour wraps to 0 after its last.
  int a = text_window->attr;
  int f = a & 0x0F;
  int b = (a & 0x70) >> 4;
  if (background)
    b = (b + 1) % 8;
  else
    f = (f + 1) % 16;
  text_window->attr = f | (b << 4);
  // The highlight swaps the two colours, losing the bright bit because a background has three
  // bits. From 0x17, F3 gives text 0x27 and highlight 0x72; F4 gives 0x18 and 0x01.
  highlight_attr = ((f & 7) << 4) | b;
  return 1;
}
}  // namespace

int toggle_text_background() { return toggle_text(true); }
int toggle_text_foreground() { return toggle_text(false); }
