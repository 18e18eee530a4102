// Files opened, read, written and looked at: open, fstat, stat, read, write and their kin, and
// the names the system gives (/proc/self/exe, the current directory).
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>

namespace {
// Wraps the system's file calls so that callers get a bool, a count or an owning handle, with
// errno left to explain most failures. Descriptor, name and link lookups all pass through one
// conversion, so they classify a file alike. Reads and writes retry after a signal, and space can
// be reserved before writing begins, so that a lack of room shows before any byte is changed.
void fill(const struct stat& st, FileInfo& info) {
  if (S_ISREG(st.st_mode))
    info.kind = FileKind::kRegular;
  else if (S_ISDIR(st.st_mode))
    info.kind = FileKind::kDirectory;
  else if (S_ISFIFO(st.st_mode))
    info.kind = FileKind::kFifo;
  else
    info.kind = FileKind::kOther;
  info.size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  info.links = static_cast<uint64_t>(st.st_nlink);
}
}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  // Moving a handle onto itself would otherwise close the descriptor it is meant to keep.
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool FileHandle::close() {
  if (fd_ < 0) return false;
  const bool ok = ::close(fd_) == 0;
  // Cleared even when close fails: Linux has released the number by then, and a second close could
  // hit another file that was given it.
  fd_ = -1;
  return ok;
}

FileHandle open_for_reading(const std::string& path, OpenWait wait) {
  int flags = O_RDONLY | O_CLOEXEC;
  if (wait == OpenWait::kNoWait) flags |= O_NONBLOCK | O_NOCTTY;
  return FileHandle(::open(path.c_str(), flags));
}

FileHandle duplicate_descriptor(int fd) { return FileHandle(::fcntl(fd, F_DUPFD_CLOEXEC, 0)); }

int open_in_place(const std::string& path, bool append) {
  const int flags = O_WRONLY | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : 0);
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return -1;
  // O_NONBLOCK was wanted for the open alone; left on, writes to a full FIFO would fail with
  // EAGAIN instead of waiting.
  set_blocking(fd);
  return fd;
}

bool close_descriptor(int fd) { return ::close(fd) == 0; }

bool file_info(int fd, FileInfo& info) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  fill(st, info);
  return true;
}

bool name_info(const std::string& path, FileInfo& info) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  fill(st, info);
  return true;
}

bool link_info(const std::string& path, FileInfo& info) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return false;
  fill(st, info);
  return true;
}

bool name_exists(const std::string& path) {
  FileInfo info;
  return name_info(path, info);
}

// access judges by the real user and group, not the effective ones, and the answer can change
// before the file is used.
bool may_write(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }
bool may_run(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }
bool remove_name(const std::string& path) { return ::unlink(path.c_str()) == 0; }

void set_blocking(int fd) {
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
}

bool at_start(int fd) { return ::lseek(fd, 0, SEEK_CUR) == 0; }

int64_t read_some(int fd, void* buf, size_t n) {
  ssize_t got;
  do
    got = ::read(fd, buf, n);
  while (got < 0 && errno == EINTR);
  // A count below n is not the end of the file; only 0 is.
  return got;
}

int64_t read_at(int fd, uint64_t offset, void* buf, size_t n) {
  ssize_t got;
  do
    got = ::pread(fd, buf, n, static_cast<off_t>(offset));
  while (got < 0 && errno == EINTR);
  return got;
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    // A write may take only part: if 4 of 10 bytes go out, the next round offers the remaining 6.
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool truncate_file(int fd) { return ::ftruncate(fd, 0) == 0; }

bool reserve_space(int fd, uint64_t offset, uint64_t length) {
  if (length == 0) return true;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return true;
  // A write past the limit would fail (or end the program by SIGXFSZ) half done.
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      (offset > limit.rlim_cur || length > limit.rlim_cur - offset)) {
    errno = EFBIG;
    return false;
  }
  int r;
  do
    r = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset), static_cast<off_t>(length));
  while (r != 0 && errno == EINTR);
  if (r == 0) return true;
  // Only a lack of room counts as failure; other errors, such as EOPNOTSUPP, leave the answer to
  // the writes.
  return errno != ENOSPC && errno != EDQUOT && errno != EFBIG;
}

std::string program_file() {
  std::string buf(PATH_MAX, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  // readlink adds no terminator and cuts a long name silently, so a completely filled buffer is
  // treated as failure.
  if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return "";
  buf.resize(static_cast<size_t>(n));
  return buf;
}

std::string working_directory() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::current_path(ec);
  if (ec) return "";
  return p.string();
}
