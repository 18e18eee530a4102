// File identities by fstat and lstat, and plain files opened with O_NOFOLLOW.
#include "platform/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Reduces stat results to device and inode pairs, so a file reached by name and one already open
// can be compared for equality. When opening, the type is checked on the descriptor obtained, so a
// name changed in between cannot make the check and the open disagree.
FileIdentity identity_of(const struct stat& st) {
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}
}  // namespace

bool descriptor_identity(int fd, FileIdentity& id, uint64_t& size, uint64_t& links) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  id = identity_of(st);
  size = static_cast<uint64_t>(st.st_size);
  links = static_cast<uint64_t>(st.st_nlink);
  return true;
}

NameKind name_identity(const std::string& path, bool through_link, FileIdentity& id) {
  struct stat st;
  if ((through_link ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0)
    return NameKind::kMissing;
  id = identity_of(st);
  if (S_ISREG(st.st_mode)) return NameKind::kRegular;
  if (S_ISLNK(st.st_mode)) return NameKind::kLink;
  if (S_ISFIFO(st.st_mode)) return NameKind::kFifo;
  return NameKind::kOther;
}

FileHandle open_plain_file(const std::string& path, bool through_link) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would hang before the type check below
  // could turn it down.
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (through_link ? 0 : O_NOFOLLOW);
  FileHandle file(::open(path.c_str(), flags));
  struct stat st;
  // Returning early also closes whatever was opened, through the handle's destructor.
  if (!file.is_open() || ::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode)) return FileHandle();
  return file;
}

std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/name" the slash is at 0, and the general case would give an empty string.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}
