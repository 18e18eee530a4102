// The external editor: a batch file, then the launcher that runs it and restarts the browser.
#pragma once
#include <string>

std::string write_edit_batch();
// Does not return when the launcher starts.
void edit_file();

// Built by write_edit_batch.
struct RestartArgs {
  std::string options, speed, editor;
};
extern RestartArgs restart_args;
