// How the colours and attributes of a text's colour sequences show on the screen: as PC
// attribute bytes over the text window's colours, and finer colours where the cell can carry them.
#pragma once
#include <cstdint>

#include "platform/video.h"
#include "text/sgr.h"

struct TextLook {
  int attr;
  CellColour colour;
};

// The look of text in state s, drawn in a window of attribute base: the window's colours where
// s sets none (so F3 and F4 still change them), bold as the bright colour, underline in the
// underline attribute, reverse with the colours swapped. On a black-and-white or monochrome
// screen (colour false) only bold, underline, reverse and blink show.
TextLook text_look(const text::Sgr& s, int base, int underline, bool colour);

// The PC colour (0-15) nearest to a colour of a sequence (a palette index or a direct colour).
int nearest_pc_colour(int32_t colour);
