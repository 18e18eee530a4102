// The palette: every colour the program draws with, one set for colour screens and one shared by
// black-and-white and monochrome screens, chosen by the colour mode in one place.
#pragma once
#include "screen/window.h"

struct Palette {
  // The windows of the layout.
  Attributes screen, header, text, status, message, dialog, page, page_rule;
  Attributes highlight;    // the cursor line and chosen lines over the text
  bool text_toggles;       // F3 and F4 change the text window's colours
  Attributes loading_box;  // start-up's " LOADING FILE" box and its bar
  Attributes output_box;   // the boxes of PRINT to file and printer
  Attributes popup_frame, popup_choice, popup_label, popup_bar;  // the pop-up menus
  Attributes menu_highlight;                                     // the chosen word of the menu bar
  int underline;                                                 // a marked stretch in the text
  int help_frame, help_key, help_text;                           // the F1 help box
  int help_blank, help_title;  // the help box's blanked area and its title
  int title_frame;             // the title and information boxes
};

// The set colour_mode calls for (1 colour, otherwise black-and-white).
const Palette& palette();
