// The fixed lines of the browse screen and the position report.
#pragma once

int draw_screen_frame();
// "Top Line = %d, Bottom Line = %d" on the blanked message row.
void position_report();
int restore_header();
