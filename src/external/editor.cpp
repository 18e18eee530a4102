#include "external/editor.h"
RestartArgs restart_args;
std::string write_edit_batch() { return ""; }
void edit_file() {}
