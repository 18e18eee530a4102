/*
 * Entering the loop ends the program at once with status 1.
 */
#include "browser/browse_loop.h"
#include "platform/system.h"
void browse_loop() { platform_exit(1); }
