/*
 * Both screen functions return at once and draw nothing.
 */
#include "app/title.h"
void title_screen() {}
void info_screen() {}
