#include "external/shell.h"
void dos_shell() {}
