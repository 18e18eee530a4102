// The yes/no question's answer, read the same way by every command that asks one.
#pragma once
#include <optional>

// Reads one key of the answer to a question already written: Y or N in either case (written as
// typed) or Enter for the default (written in capitals) give the answer; any other key rings the
// bell and gives nothing. Ctrl-Break calls on_break when one is given (which ends the program),
// otherwise it rings the bell like any other key. Echo is off while waiting and on afterwards.
std::optional<bool> ask_yes_no_key(bool default_yes, void (*on_break)());
// Reads the answer to a question already written: Y or N in either case (written as typed),
// Enter for the default (written in capitals); any other key rings the bell and the question
// waits on. Ctrl-Break calls on_break when one is given (which ends the program), otherwise it
// rings the bell like any other key. Echo is off while waiting and on afterwards.
bool ask_yes_no(bool default_yes, void (*on_break)());
