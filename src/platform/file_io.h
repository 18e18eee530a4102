// Files opened to be read or written in place, what a name or an open file stands for, and the
// names the system gives: the running program's file and the current directory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class FileKind { kRegular, kDirectory, kFifo, kOther };
struct FileInfo {
  FileKind kind = FileKind::kOther;
  uint64_t size = 0;   // the bytes of a regular file
  uint64_t links = 0;  // the names it has
};

// An open descriptor, closed when it goes.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() { close(); }
  FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Closes it now; false when the system reports a failure (or it was not open).
  bool close();

 private:
  int fd_ = -1;
};

// How an open for reading treats a FIFO and a terminal.
enum class OpenWait {
  kBlock,   // an open FIFO waits for its writer
  kNoWait,  // a FIFO opens at once and its descriptor stays non-blocking (see set_blocking); a
            // terminal does not become the controlling one
};
// Opens path read-only (closed on exec); not open when it cannot be.
FileHandle open_for_reading(const std::string& path, OpenWait wait);
// A descriptor of its own for the open file fd (closed on exec): closing it leaves fd open.
FileHandle duplicate_descriptor(int fd);
// Opens an existing name write-only (appending or not) in place, nothing changed yet; a FIFO
// without a reader fails at once instead of holding the program. -1 when it cannot be opened.
int open_in_place(const std::string& path, bool append);
// False when the system reports a failure.
bool close_descriptor(int fd);

// What the open file fd is; false when the system does not say.
bool file_info(int fd, FileInfo& info);
// What path names, a link followed; false when nothing stands there (or it cannot be looked at).
bool name_info(const std::string& path, FileInfo& info);
// The same without following a link at path.
bool link_info(const std::string& path, FileInfo& info);
// True when something (a file, a directory, a device) exists under the name.
bool name_exists(const std::string& path);
// True when the program may write the file at path (or run it).
bool may_write(const std::string& path);
bool may_run(const std::string& path);
// Removes the name; false when it cannot.
bool remove_name(const std::string& path);

// Reads go on waiting for bytes (a descriptor opened with OpenWait::kNoWait).
void set_blocking(int fd);
// True when fd's next read is at the file's first byte (false where it cannot tell: a pipe).
bool at_start(int fd);
// Reads at most n bytes (a signal's interruption is tried again): the count, 0 at the end, -1
// when reading failed.
int64_t read_some(int fd, void* buf, size_t n);
// Reads at most n bytes from offset of a regular file, leaving its position: as read_some.
int64_t read_at(int fd, uint64_t offset, void* buf, size_t n);
// Writes all of text; false when any of it could not be written.
bool write_all(int fd, std::string_view text);
// Empties the open file; false when it cannot.
bool truncate_file(int fd);
// Makes sure the bytes [offset, offset + length) of the open file fd can be written before
// anything is: false (errno EFBIG) when they would pass the file-size limit, false (ENOSPC,
// EDQUOT) when the file system cannot give the room. The space is set aside without changing
// the file's size or bytes. True where it cannot be set aside (a device, a file system that
// does not reserve): the writes themselves tell then.
bool reserve_space(int fd, uint64_t offset, uint64_t length);

// The running program's own file (its full name), or "" when the system does not say.
std::string program_file();
// The current directory, or "" when it cannot be read.
std::string working_directory();
