#include "output/collect.h"
int collect_lines() { return 0; }
