// The external editor: a shell script in a private directory that runs the editor, then the
// launcher qse that runs the script, removes it, and starts the browser again on the same file.
#pragma once
#include <string>

// The script's name: the first three characters of the browsed file's name padded with "0",
// "00000.bat". Ends the program with "Bad Data in fil_path" when the file has no absolute
// directory.
std::string edit_batch_name();
// Writes the script in a fresh private directory (under $TMPDIR, else /tmp), sets restart_args
// and gives the script's full name. Nothing is made beside the browsed file.
std::string write_edit_batch();
// Does not return: the launcher replaces the program, or the program ends with a fatal error.
// For text read from standard input it rings the bell, says on the message row that the editor
// needs a file until a key comes (the key is left for the caller) and returns.
void edit_file();

// The arguments the browser is started again with; built by write_edit_batch.
struct RestartArgs {
  std::string options, speed, editor;
};
extern RestartArgs restart_args;
// The editor command: the one named on the command line, else EDITOR without the blanks around
// it, else vi. An EDITOR of blanks only names no command and counts as unset.
std::string editor_command();
// The restart arguments for the settings and the editor used: the options (-c or -m, q, t, w, i,
// s, e), the speed, and that editor when the browser's command line takes it (else vi).
RestartArgs restart_arguments(const std::string& editor);
