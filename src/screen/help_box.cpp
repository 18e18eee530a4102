#include "screen/help_box.h"
int help_screen() { return 1; }
void help_area_blank() {}
