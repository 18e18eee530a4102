// The help box of F1: the browse keys in two columns over the text.
#pragma once

int help_screen();
void help_area_blank();
