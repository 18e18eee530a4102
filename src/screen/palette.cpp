// The palette: every colour the program draws with beyond the windows' own, one set for colour
// screens and one shared by black-and-white and monochrome screens.
#include "screen/palette.h"

#include "core/settings.h"

namespace {
// Attributes are {background, foreground, bright, blink}.
const Palette kColourPalette = {
    {4, 7, 1, 1}, {4, 7, 1, 0}, {2, 0, 1, 0}, {2, 1, 0, 0}, {2, 4, 0, 0}, {7, 4, 0, 0},
    {7, 4, 0, 0}, 0x06,         0x0C,         0x0B,         0x0E,         0x03,
};
const Palette kMonoPalette = {
    {0, 7, 1, 1}, {0, 7, 1, 1}, {7, 0, 0, 0}, {7, 0, 0, 0}, {7, 0, 0, 0}, {0, 7, 1, 0},
    {0, 7, 1, 1}, 0x70,         0x70,         0x0F,         0x07,         0x0F,
};
}  // namespace

const Palette& palette() { return settings.colour_mode == 1 ? kColourPalette : kMonoPalette; }
