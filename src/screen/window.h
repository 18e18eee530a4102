// Rectangles, colour Attributes and Windows: the program's drawing places.
#pragma once

struct Rectangle {
  int top, left, right, bottom;  // inclusive; note the right column comes before the bottom row
};

struct Attributes {
  int background, foreground, bright, blink;
};

struct Window {
  int cursor_col;   // relative to the window's left column
  int cursor_row;   // relative to the window's top row
  int ready;        // set by the first window_clear
  Rectangle* rect;  // owned
  int attr;
};

Rectangle* rect_new(int top, int left, int right, int bottom);
void rect_free(Rectangle* r);
Attributes* attr_new(int background, int foreground, int bright, int blink);
void attr_free(Attributes* a);
// blink x 128 + background x 16 + bright x 8 + foreground, a sum (no masking).
int attr_byte(const Attributes* a);
int rect_inside(const Rectangle* inner, const Rectangle* outer);
// Takes the rectangle over; reads the attributes.
Window* window_new(Rectangle* rect, const Attributes* attrs);
// Ends the program with "Window won't fit on Screen" when the window leaves the screen.
Window* window_open(int top, int left, int width, int height, int background, int foreground,
                    int bright, int blink);
void window_clear(Window* w);
void window_frame(Window* w);
Window* popup_open(const Attributes* frame, const Attributes* inner, int top, int left, int width,
                   int height);
void window_free(Window* w);
