// The help box of F1: the browse keys in two columns over the text.
#pragma once

// Shows the box, waits for a key other than Ctrl-2 and puts back what it covered (the caller
// rewrites the position report). Returns 1.
int help_screen();
// Blanks rows 2-19, columns 2-77 in attribute 0x00.
void help_area_blank();
