// Which file a name or an open descriptor stands for (its device and inode), what kind of
// thing a name is now, and a name opened without being taken through a link: what following a
// file by its name needs to see that the name was given to another file.
#pragma once
#include <cstdint>
#include <string>

#include "platform/file_io.h"

struct FileIdentity {
  uint64_t device = 0, inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What a name is now: nothing, a plain file, a symbolic link (not looked through), a FIFO, or
// anything else (a directory, a device, a socket).
enum class NameKind { kMissing, kRegular, kLink, kFifo, kOther };

// The open file's identity, size and number of names; false when the system does not say.
bool descriptor_identity(int fd, FileIdentity& id, uint64_t& size, uint64_t& links);
// What path is; through_link looks through a symbolic link at path (the kind and identity are
// then the linked file's). id is set for every kind but kMissing.
NameKind name_identity(const std::string& path, bool through_link, FileIdentity& id);
// Opens the plain file path to read (closed on exec, never waiting), through a link at path
// only when through_link; not open when it cannot be, or when it is not a plain file.
FileHandle open_plain_file(const std::string& path, bool through_link);
// The directory part of path ("." when it has none).
std::string directory_of(const std::string& path);
