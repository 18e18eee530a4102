#include "browser/frame.h"
int draw_screen_frame() { return 1; }
void position_report() {}
int restore_header() { return 1; }
