#include "app/startup.h"
Path* fil_path = nullptr;
Path* cur_dir_path = nullptr;
int qs_main(int, char**) { return 1; }
void startup_reset() {}
