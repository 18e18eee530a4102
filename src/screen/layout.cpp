// The screen layout and its two colour sets.
#include "screen/layout.h"

#include "core/settings.h"
#include "platform/video.h"
#include "screen/console.h"
#include "screen/palette.h"

Window* screen_window = nullptr;
Window* header_window = nullptr;
Window* text_window = nullptr;
Window* status_window = nullptr;
Window* message_window = nullptr;
Window* dialog_window = nullptr;
Window* page_window = nullptr;
Window* page_rule_window = nullptr;
int highlight_attr = 0x70;
int menu_highlight_attr = 0x8F;

namespace {
struct WindowSpec {
  Window** window;
  int top, bottom;
  Attributes colour, mono;
};

const WindowSpec kWindows[] = {
    {&header_window, 0, 0, {4, 6, 1, 0}, {7, 0, 0, 0}},
    {&text_window, 1, 22, {1, 7, 0, 0}, {0, 7, 0, 0}},
    {&status_window, 23, 23, {7, 0, 0, 0}, {7, 0, 0, 0}},
    {&message_window, 24, 24, {0, 7, 0, 0}, {0, 7, 0, 0}},
    {&dialog_window, 1, 10, {6, 0, 0, 0}, {7, 0, 0, 0}},
    {&page_window, 1, 21, {7, 4, 0, 0}, {7, 0, 0, 0}},
    {&page_rule_window, 22, 22, {4, 6, 1, 0}, {7, 0, 0, 0}},
};
constexpr int kMonoHighlight = 0x70;
}  // namespace

void layout_reset() {
  window_free(screen_window);
  screen_window = nullptr;
  for (const WindowSpec& entry : kWindows) {
    window_free(*entry.window);
    *entry.window = nullptr;
  }
  highlight_attr = kMonoHighlight;
  menu_highlight_attr = 0x8F;
}

void layout_init() {
  layout_reset();
  const bool colour = settings.colour_mode == 1;
  screen_window = window_open(0, 0, 80, 25, 0, 6, 1, 0);
  for (const WindowSpec& entry : kWindows) {
    const Attributes& a = colour ? entry.colour : entry.mono;
    Attributes* attrs = attr_new(a.background, a.foreground, a.bright, a.blink);
    *entry.window = window_new(rect_new(entry.top, 0, 79, entry.bottom), attrs);
    attr_free(attrs);
  }
  const Attributes& m = palette().menu_highlight;
  Attributes* menu = attr_new(m.background, m.foreground, m.bright, m.blink);
  menu_highlight_attr = attr_byte(menu);
  attr_free(menu);
  if (colour) {
    Attributes* high = attr_new(7, 1, 0, 0);
    highlight_attr = attr_byte(high);
    attr_free(high);
  } else {
    highlight_attr = kMonoHighlight;
  }
  layout_fit_height();
}

void layout_fit_height() {
  const int last = video_rows() - 1;
  screen_window->rect->bottom = last;
  text_window->rect->bottom = last - 2;
  status_window->rect->top = status_window->rect->bottom = last - 1;
  message_window->rect->top = message_window->rect->bottom = last;
  for (Window* w : {text_window, status_window, message_window}) {
    const int height = w->rect->bottom - w->rect->top + 1;
    if (w->cursor_row >= height) w->cursor_row = height - 1;
  }
}

namespace {
int toggle_text(bool background) {
  if (settings.colour_mode != 1) {
    beep();
    return 0;
  }
  int a = text_window->attr;
  int f = a & 0x0F;
  int b = (a & 0x70) >> 4;
  if (background)
    b = (b + 1) % 8;
  else
    f = (f + 1) % 16;
  text_window->attr = f | (b << 4);
  highlight_attr = ((f & 7) << 4) | b;
  return 1;
}
}  // namespace

int toggle_text_background() { return toggle_text(true); }
int toggle_text_foreground() { return toggle_text(false); }
