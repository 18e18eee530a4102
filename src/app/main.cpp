// The browser's entry point.
#include "app/startup.h"
#include "core/fatal.h"

int main(int argc, char** argv) {
  fatal_install_memory_exit();
  return qs_main(argc, argv);
}
