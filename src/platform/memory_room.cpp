// How much more memory the program may take before the system would refuse it or end the
// program: the memory available, the address-space limit and the control group's limit.
#include "platform/memory_room.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace {
constexpr size_t kKiB = 1024;

// "MemAvailable:" of /proc/meminfo in bytes, 0 when not there.
size_t memory_available() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  size_t kib = 0;
  while (in >> key) {
    if (key == "MemAvailable:" && in >> kib) return kib * kKiB;
    in.ignore(SIZE_MAX, '\n');
  }
  return 0;
}

// The whole number in a file (as a control group's memory.max or memory.current); false for
// "max" or when it cannot be read.
bool read_number(const std::string& path, size_t& n) {
  std::ifstream in(path);
  std::string word;
  if (!(in >> word) || word.empty() || word.find_first_not_of("0123456789") != std::string::npos)
    return false;
  n = std::stoull(word);
  return true;
}

// What the process's control group (version 2) may still take, SIZE_MAX when it sets no limit.
size_t cgroup_room() {
  std::ifstream in("/proc/self/cgroup");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("0::", 0) != 0) continue;
    std::string dir = "/sys/fs/cgroup" + line.substr(3);
    size_t room = SIZE_MAX;
    // Every group up to the root may set a limit of its own.
    for (;;) {
      size_t max = 0, current = 0;
      if (read_number(dir + "/memory.max", max) && read_number(dir + "/memory.current", current))
        room = std::min(room, max > current ? max - current : 0);
      if (dir == "/sys/fs/cgroup") break;
      const size_t slash = dir.rfind('/');
      if (slash == std::string::npos || slash < 14) break;
      dir.resize(slash);
    }
    return room;
  }
  return SIZE_MAX;
}

// What RLIMIT_AS leaves of the address space, SIZE_MAX when it sets no limit.
size_t address_room() {
  rlimit lim{};
  if (getrlimit(RLIMIT_AS, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  std::ifstream in("/proc/self/statm");
  size_t pages = 0;
  in >> pages;
  const long page = sysconf(_SC_PAGESIZE);
  const size_t used = pages * static_cast<size_t>(page > 0 ? page : 4096);
  return lim.rlim_cur > used ? static_cast<size_t>(lim.rlim_cur) - used : 0;
}
}  // namespace

size_t memory_room_bytes() {
  size_t room = SIZE_MAX;
  if (const size_t avail = memory_available(); avail > 0) room = avail;
  return std::min({room, cgroup_room(), address_room()});
}

size_t address_space_room_bytes() { return address_room(); }
