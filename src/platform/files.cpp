// The program's temporary files and directories, exclusive creation and replace-by-rename.
#include "platform/files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/environment.h"

namespace {
// A few at a time at most: qs.out's replacement, a printed-to file, the printer's file, and the
// editor's script with its directory.
constexpr int kEntries = 8;
constexpr int kAttempts = 100;

struct Entry {
  char path[PATH_MAX];
  volatile sig_atomic_t kind;  // 0 free, 1 file, 2 directory
};
Entry entries[kEntries];
// The process that made them: a child between its fork and its exec removes nothing.
volatile pid_t owner = 0;

std::string dir_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return path.substr(0, slash + 1);  // with its slash ("/" for the root)
}

std::string base_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t current_umask() {
  const mode_t m = ::umask(0);
  ::umask(m);
  return m;
}
}  // namespace

int temp_track(const std::string& path, bool directory) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kEntries; ++i) {
    if (entries[i].kind != 0) continue;
    owner = ::getpid();
    std::memcpy(entries[i].path, path.c_str(), path.size() + 1);
    entries[i].kind = directory ? 2 : 1;  // set last: a handler sees the whole name or none
    return i;
  }
  return -1;
}

void temp_untrack(int entry) {
  if (entry >= 0 && entry < kEntries) entries[entry].kind = 0;
}

void temp_remove_all() {
  if (owner != ::getpid()) return;
  for (Entry& e : entries)
    if (e.kind == 1) {
      ::unlink(e.path);
      e.kind = 0;
    }
  for (Entry& e : entries)
    if (e.kind == 2) {
      ::rmdir(e.path);
      e.kind = 0;
    }
}

int create_new_file(const std::string& path, int mode) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                static_cast<mode_t>(mode));
}

namespace {
// Whether a directory, open as fd, may hold the program's private directory: no one but the
// user or root owns it, and if others may write it, the sticky bit keeps them from renaming or
// removing what they do not own. Empty when it may, else why not.
std::string parent_problem(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) return "not a directory";
  if (st.st_uid != ::geteuid() && st.st_uid != 0) return "owned by another user";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0)
    return "others may write it and it has no sticky bit";
  return "";
}

// A new directory of mode 0700 in the directory open as fd, named prefix and six random
// characters; the name, or "" when none could be made.
std::string make_dir_in(int fd, const std::string& prefix) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    unsigned char random[6];
    if (::getentropy(random, sizeof random) != 0) return "";
    std::string name = prefix;
    for (unsigned char r : random)
      name += kChars[r % (sizeof kChars - 1)];
    if (::mkdirat(fd, name.c_str(), 0700) == 0) return name;
    if (errno != EEXIST) return "";
  }
  return "";
}
}  // namespace

std::string make_private_dir(const std::string& prefix, std::string* why) {
  std::string reasons;
  std::vector<std::string> candidates;
  const char* tmp = env_value("TMPDIR");
  if (tmp && tmp[0] == '/') candidates.push_back(tmp);
  if (candidates.empty() || candidates.front() != "/tmp") candidates.push_back("/tmp");
  for (std::string base : candidates) {
    while (base.size() > 1 && base.back() == '/')
      base.pop_back();
    // The parent is checked through a descriptor, and the directory made in that very one.
    const int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string problem = fd < 0 ? std::strerror(errno) : parent_problem(fd);
    std::string name;
    if (problem.empty()) {
      name = make_dir_in(fd, prefix);
      if (name.empty()) problem = std::strerror(errno);
    }
    if (fd >= 0) ::close(fd);
    if (!problem.empty()) {
      reasons += (reasons.empty() ? "" : "; ") + base + ": " + problem;
      continue;
    }
    const std::string path = (base == "/" ? "" : base) + "/" + name;
    if (temp_track(path, true) < 0) {
      ::rmdir(path.c_str());
      reasons += (reasons.empty() ? "" : "; ") + base + ": too many temporary files";
      continue;
    }
    return path;
  }
  if (why) *why = reasons;
  return "";
}

bool replace_open(Replacement& r, const std::string& target, bool follow_links) {
  r = Replacement{};
  r.target = target;
  if (follow_links) {
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      r.target = real;
      std::free(real);
    }
  }
  struct stat old {};
  const bool had_old = ::lstat(r.target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  const std::string dir = dir_of(r.target);
  const std::string pid = std::to_string(::getpid());
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    r.temp = dir + "." + base_of(r.target) + "." + pid + "." + std::to_string(attempt);
    r.fd = create_new_file(r.temp, 0600);
    if (r.fd < 0 && errno == ENAMETOOLONG) {
      r.temp = dir + ".qs." + pid + "." + std::to_string(attempt);
      r.fd = create_new_file(r.temp, 0600);
    }
    if (r.fd >= 0 || errno != EEXIST) break;
  }
  if (r.fd < 0) {
    r.temp.clear();
    return false;
  }
  r.entry = temp_track(r.temp, false);
  // Private while it is written; the final permissions once the owner is right (a change of
  // owner clears the set-id bits).
  if (had_old) {
    if (::fchown(r.fd, old.st_uid, old.st_gid) != 0 &&
        ::fchown(r.fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    }
    ::fchmod(r.fd, old.st_mode & 07777);
  } else {
    ::fchmod(r.fd, 0666 & ~current_umask());
  }
  return true;
}

bool replace_commit(Replacement& r) {
  bool ok = ::fsync(r.fd) == 0;
  if (::close(r.fd) != 0) ok = false;
  r.fd = -1;
  if (ok) ok = std::rename(r.temp.c_str(), r.target.c_str()) == 0;
  if (!ok) ::unlink(r.temp.c_str());
  temp_untrack(r.entry);
  r.entry = -1;
  r.temp.clear();
  return ok;
}

void replace_abandon(Replacement& r) {
  if (r.fd >= 0) ::close(r.fd);
  r.fd = -1;
  if (!r.temp.empty()) ::unlink(r.temp.c_str());
  temp_untrack(r.entry);
  r.entry = -1;
  r.temp.clear();
}
