// The palette: every colour the program draws with, one set for colour screens and one shared by
// black-and-white and monochrome screens.
#include "screen/palette.h"

#include "core/settings.h"

namespace {
// Attributes are {background, foreground, bright, blink}.
const Palette kColourPalette = {
    .screen = {0, 6, 1, 0},
    .header = {4, 6, 1, 0},
    .text = {1, 7, 0, 0},
    .status = {7, 0, 0, 0},
    .message = {0, 7, 0, 0},
    .dialog = {6, 0, 0, 0},
    .page = {7, 4, 0, 0},
    .page_rule = {4, 6, 1, 0},
    .highlight = {7, 1, 0, 0},
    .text_toggles = true,
    .loading_box = {4, 7, 1, 1},
    .output_box = {4, 7, 1, 0},
    .popup_frame = {2, 0, 1, 0},
    .popup_choice = {2, 1, 0, 0},
    .popup_label = {2, 4, 0, 0},
    .popup_bar = {7, 4, 0, 0},
    .menu_highlight = {7, 4, 0, 0},
    .underline = 0x06,
    .help_frame = 0x0C,
    .help_key = 0x0B,
    .help_text = 0x0E,
    .help_blank = 0x00,
    .help_title = 0x0F,
    .title_frame = 0x03,
};
// Attributes fields are packed by attr_byte when used, while the int fields are finished bytes:
// {0, 7, 1, 1} packs to 0x8F, and 0x70 is foreground 0 on background 7. A field left out of either
// set becomes zero, black on black, so a new Palette member needs a value in both.
const Palette kMonoPalette = {
    .screen = {0, 6, 1, 0},
    .header = {7, 0, 0, 0},
    .text = {0, 7, 0, 0},
    .status = {7, 0, 0, 0},
    .message = {0, 7, 0, 0},
    .dialog = {7, 0, 0, 0},
    .page = {7, 0, 0, 0},
    .page_rule = {7, 0, 0, 0},
    .highlight = {7, 0, 0, 0},
    .text_toggles = false,
    .loading_box = {0, 7, 1, 1},
    .output_box = {0, 7, 1, 1},
    .popup_frame = {7, 0, 0, 0},
    .popup_choice = {7, 0, 0, 0},
    .popup_label = {7, 0, 0, 0},
    .popup_bar = {0, 7, 1, 0},
    .menu_highlight = {0, 7, 1, 1},
    .underline = 0x70,
    .help_frame = 0x70,
    .help_key = 0x0F,
    .help_text = 0x07,
    .help_blank = 0x00,
    .help_title = 0x0F,
    .title_frame = 0x0F,
};
}  // namespace

// The choice is made at each call, and any mode other than 1 gets the second set. The reference is
// to a constant that lasts for the whole run, but attributes already copied into windows do not
// follow a later change of mode.
const Palette& palette() { return settings.colour_mode == 1 ? kColourPalette : kMonoPalette; }
