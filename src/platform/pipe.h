// A pipe inside the program: one thread writes what another reads as if it were standard input.
#pragma once

#include "platform/file_io.h"

struct PipeEnds {
  FileHandle read;   // the end the text is read from
  FileHandle write;  // the end the text is written to
};

// Opens a pipe (both ends closed on exec, its buffer made as large as the system lets it);
// false when the system gives none.
bool pipe_open(PipeEnds& ends);
// On the calling thread from now on: a write to a pipe whose reader has gone fails (write_all
// gives false) instead of ending the program with SIGPIPE.
void pipe_writer_thread();
