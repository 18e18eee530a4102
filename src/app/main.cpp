// The browser's entry point.
#include "app/startup.h"

int main(int argc, char** argv) { return qs_main(argc, argv); }
