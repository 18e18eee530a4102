/*
 * load_file reports 0 without reading anything, and loader_reset changes nothing.
 */
#include "app/loader.h"
int load_file() { return 0; }
void loader_reset() {}
