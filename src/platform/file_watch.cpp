// Watches on files by inotify: one non-blocking descriptor, each watch a flag set by its events.
#include "platform/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <map>

namespace {
constexpr uint32_t kWatchEvents = IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
// A directory's watch: names made, moved in or out, or removed in it.
constexpr uint32_t kDirectoryEvents =
    IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF |
    IN_ONLYDIR;

int notify_fd = -1;
// Each watch (its id) with the inotify descriptor it listens to and whether it fired. Two
// watches on one file share the system's descriptor (inotify gives the same one again), and
// each keeps a flag of its own, so that neither takes the other's news.
struct Watch {
  int wd = -1;
  bool fired = true;
};
std::map<int, Watch> watches;
int next_id = 1;

bool open_notify() {
  if (notify_fd < 0) notify_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  return notify_fd >= 0;
}

void close_if_unused() {
  if (!watches.empty() || notify_fd < 0) return;
  ::close(notify_fd);
  notify_fd = -1;
}

bool wd_in_use(int wd) {
  for (const auto& w : watches)
    if (w.second.wd == wd) return true;
  return false;
}

int add_watch(const std::string& path, uint32_t events) {
  if (!open_notify()) return -1;
  // A file watched already keeps the events it had and gains these.
  const int wd = inotify_add_watch(notify_fd, path.c_str(), events | IN_MASK_ADD);
  if (wd < 0) {
    close_if_unused();
    return -1;
  }
  const int id = next_id++;
  watches[id] = Watch{wd, true};
  return id;
}
}  // namespace

// The descriptor's link in /proc names the open file itself, even one deleted since.
int file_watch_fd(int fd) {
  return fd < 0 ? -1 : add_watch("/proc/self/fd/" + std::to_string(fd), kWatchEvents);
}

int file_watch_path(const std::string& path) { return add_watch(path, kWatchEvents); }

int file_watch_directory(const std::string& path) { return add_watch(path, kDirectoryEvents); }

void file_watch_end(int id) {
  auto it = watches.find(id);
  if (id < 0 || it == watches.end()) return;
  const int wd = it->second.wd;
  watches.erase(it);
  if (!wd_in_use(wd)) inotify_rm_watch(notify_fd, wd);
  close_if_unused();
}

void file_watch_drain() {
  if (notify_fd < 0) return;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(notify_fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // An overflowed queue lost events: every watch may have fired.
      for (auto& w : watches)
        if (w.second.wd == event->wd || (event->mask & IN_Q_OVERFLOW)) w.second.fired = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

bool file_watch_fired(int id) {
  auto it = watches.find(id);
  if (it == watches.end()) return false;
  file_watch_drain();
  const bool was = it->second.fired;
  it->second.fired = false;
  return was;
}

int file_watch_poll_fd() { return watches.empty() ? -1 : notify_fd; }
