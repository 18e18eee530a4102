// The browser's entry point.
#include "core/fatal.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  fatal_install_memory_exit();
  return qs_main(argc, argv);
}
