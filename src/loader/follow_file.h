// Following a plain file as it grows: its new bytes mapped in place after the old ones and made
// into lines that join the open document; the file followed by its name, as `tail -F` does, when
// another file takes the name (log rotation) or the file is cut back to its start (copytruncate).
//
// When following begins, the file is mapped again at the start of a room of address space
// larger than it (the lines' offsets stay; the first mapping goes), so that it can be mapped
// further where it ends (no byte already mapped is mapped or copied again) and a new file
// under the name can be laid after it: every line stays a view of one source. Plain browsing
// keeps the file mapped alone.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace loader {
struct LoadedEnd;
}

// Maps size bytes of the plain file open on fd for the loader (as file_map does) and keeps what
// following it needs; name is what it was opened by ("" for standard input: followed through its descriptor
// alone). The bytes are kept until the document is reset. nullptr when it cannot be mapped.
const char* follow_file_map(int fd, size_t size, const std::string& name);
// The load of that mapping read it to its end and found it legal: where its last stretch began,
// so that following it on needs no second pass over the whole file.
void follow_file_loaded_end(const loader::LoadedEnd& end);

// What a step of following did.
struct FollowNews {
  int64_t changed_from = 0;  // the first line that came or changed (0: none)
  bool dropped = false;      // lines went (the file was cut back and read again from its start)
  std::string note;          // a word for the message row ("" when none)
  bool busy = false;         // more is there to read at once: the caller is not to wait
};

// Following begins (t, -l) or ends; while it is on, the file and its name are watched.
void follow_file_begin();
void follow_file_end();
// Takes what changed in the followed file since the last step into the document (nothing when
// the text is not a plain file, or while its first load runs). Costs nothing when no watch fired.
FollowNews follow_file_step();
// Forgets the followed file (the document is reset).
void follow_file_reset();
