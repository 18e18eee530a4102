// Rectangles, attributes and windows.
#include "screen/window.h"

#include <cstdlib>
#include <new>

#include "core/fatal.h"
#include "platform/video.h"
#include "screen/console.h"

namespace {
// Code page 437 numbers for put_char, the same double-line glyphs the help box writes as
// hexadecimal bytes.
constexpr int kDoubleTopLeft = 201, kDoubleTopRight = 187, kDoubleBottomLeft = 200;
constexpr int kDoubleBottomRight = 188, kDoubleHorizontal = 205, kDoubleVertical = 186;

// Memory comes from malloc and is released with free, so no destructor runs: use it only for types
// that need none, and never delete the result. fatal_error must not return, or the value would be
// built at a null address.
template <typename T>
T* make(const T& value, const char* message) {
  void* mem = std::malloc(sizeof(T));
  if (!mem) fatal_error(message);
  return new (mem) T(value);
}
}  // namespace

// Note the order: right comes before bottom, and both are inclusive.
Rectangle* rect_new(int top, int left, int right, int bottom) {
  return make(Rectangle{top, left, right, bottom}, "Can't instantiate Rectangle");
}

void rect_free(Rectangle* r) { std::free(r); }

Attributes* attr_new(int background, int foreground, int bright, int blink) {
  return make(Attributes{background, foreground, bright, blink}, "Can't instantiate Attributes");
}

void attr_free(Attributes* a) { std::free(a); }

// Nothing is masked, so background and foreground must be 0-7 and bright and blink 0 or 1, or they
// spill into other fields. {4, 7, 1, 0} gives 64 + 8 + 7 = 79, or 0x4F.
int attr_byte(const Attributes* a) {
  return a->blink * 128 + a->background * 16 + a->bright * 8 + a->foreground;
}

// Shared edges count as inside, so a window may fill the whole screen.
int rect_inside(const Rectangle* inner, const Rectangle* outer) {
  if (inner == outer) return 1;
  return inner->top >= outer->top && inner->left >= outer->left && inner->right <= outer->right &&
         inner->bottom <= outer->bottom;
}

// The window takes over rect, which window_free releases; attrs is only read, so the caller keeps
// it. ready starts at 0, and window_show_line draws nothing until window_clear sets it.
Window* window_new(Rectangle* rect, const Attributes* attrs) {
  return make(Window{0, 0, 0, rect, attr_byte(attrs)}, "Can't instantiate Window");
}

Window* window_open(int top, int left, int width, int height, int background, int foreground,
                    int bright, int blink) {
  Rectangle* screen = rect_new(0, 0, kScreenCols - 1, video_rows() - 1);
  // A size becomes inclusive edges: 80 by 25 at 0, 0 ends at column 79, row 24.
  Rectangle* rect = rect_new(top, left, left + width - 1, top + height - 1);
  if (!rect_inside(rect, screen)) {
    rect_free(screen);
    rect_free(rect);
    fatal_error("Window won't fit on Screen");
  }
  Attributes* attrs = attr_new(background, foreground, bright, blink);
  Window* w = window_new(rect, attrs);
  attr_free(attrs);
  rect_free(screen);
  return w;
}

// Besides blanking the area, it leaves the window's attribute current and the cursor at its top
// left; window_frame and the line prompt draw straight on from that state.
void window_clear(Window* w) {
  const Rectangle* r = w->rect;
  scroll_area(true, 0, w->attr, r->top, r->left, r->bottom, r->right);
  swap_text_attr(w->attr);
  set_cursor(r->top, r->left);
  w->cursor_col = 0;
  w->cursor_row = 0;
  w->ready = 1;
}

void window_frame(Window* w) {
  const Rectangle* r = w->rect;
  int width = r->right - r->left + 1;
  int height = r->bottom - r->top + 1;
  window_clear(w);
  put_char(kDoubleTopLeft);
  // The corners take two cells of the width, so a 10-wide frame has 8 between them.
  for (int i = 0; i < width - 2; ++i)
    put_char(kDoubleHorizontal);
  put_char(kDoubleTopRight);
  for (int row = r->top + 1; row <= r->bottom - 1; ++row) {
    set_cursor(row, r->left);
    put_char(kDoubleVertical);
    set_cursor(row, r->right);
    put_char(kDoubleVertical);
  }
  // A one-row window has only its top edge; without this return the bottom edge would overwrite
  // it.
  if (height < 2) return;
  set_cursor(r->bottom, r->left);
  put_char(kDoubleBottomLeft);
  for (int i = 0; i < width - 2; ++i)
    put_char(kDoubleHorizontal);
  put_char(kDoubleBottomRight);
}

// The frame lies one cell outside the given area: 20 by 4 at row 5, column 10 is framed from row
// 4, column 9, as 22 by 6. That ring must fit on the screen too, or window_open ends in the fatal
// error. What lies beneath is not saved here.
Window* popup_open(const Attributes* frame, const Attributes* inner, int top, int left, int width,
                   int height) {
  Window* f = window_open(top - 1, left - 1, width + 2, height + 2, frame->background,
                          frame->foreground, frame->bright, frame->blink);
  window_clear(f);
  window_frame(f);
  // Only the record goes; the drawn frame stays on the screen. The inner window is returned for
  // the caller to free.
  window_free(f);
  Window* w = window_open(top, left, width, height, inner->background, inner->foreground,
                          inner->bright, inner->blink);
  window_clear(w);
  return w;
}

// Frees the rectangle with the window, so a rectangle must not be shared between two. The caller's
// pointer is left dangling and has to be nulled if kept.
void window_free(Window* w) {
  if (!w) return;
  rect_free(w->rect);
  std::free(w);
}
