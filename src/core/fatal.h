// The fatal-error exit, shared by every layer.
#pragma once
#include <string_view>

// Puts the screen right for the last words (clears it and homes the cursor); start-up registers
// the console's, so that this module needs nothing above the platform. Until one is registered
// the screen is left as it is.
void fatal_set_screen_restore(void (*restore)());

// Runs the registered screen restore (the screen cleared in the current attribute, the cursor
// homed), restores the terminal, writes "ERROR : " and the message and a new line to standard
// output and ends with status 1.
[[noreturn]] void fatal_error(std::string_view message);
// A failure on a worker thread: there fatal_error throws this instead of ending the program
// (several threads ending it at once would write their messages over each other and tear the
// process down under the others' feet); the thread that joins the worker ends the program with
// the message.
struct HandedOnFailure {
  char message[160];
};
// While an object of this lives on a thread, fatal_error on that thread throws HandedOnFailure.
class FailuresHandedOn {
 public:
  FailuresHandedOn();
  ~FailuresHandedOn();
  FailuresHandedOn(const FailuresHandedOn&) = delete;
  FailuresHandedOn& operator=(const FailuresHandedOn&) = delete;

 private:
  bool was_;
};

// Keeps a reserve of memory for the way out and makes a std::bad_alloc that nothing catches end
// the program through fatal_error("Out of String Space") instead of an abort. The program's
// entry calls it first.
void fatal_install_memory_exit();
