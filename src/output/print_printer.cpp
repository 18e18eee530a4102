#include "output/print_printer.h"
int print_to_printer() { return 0; }
