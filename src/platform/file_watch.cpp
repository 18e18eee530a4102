// Watches on files by inotify: one non-blocking descriptor, each watch a flag set by its events.
#include "platform/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <map>

namespace {
constexpr uint32_t kWatchEvents = IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

int notify_fd = -1;
std::map<int, bool> fired;  // each watch (its inotify descriptor) and whether it fired

bool open_notify() {
  if (notify_fd < 0) notify_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  return notify_fd >= 0;
}

void close_if_unused() {
  if (!fired.empty() || notify_fd < 0) return;
  ::close(notify_fd);
  notify_fd = -1;
}

int add_watch(const std::string& path) {
  if (!open_notify()) return -1;
  const int wd = inotify_add_watch(notify_fd, path.c_str(), kWatchEvents);
  if (wd < 0) {
    close_if_unused();
    return -1;
  }
  fired[wd] = true;
  return wd;
}
}  // namespace

// The descriptor's link in /proc names the open file itself, even one deleted since.
int file_watch_fd(int fd) {
  return fd < 0 ? -1 : add_watch("/proc/self/fd/" + std::to_string(fd));
}

int file_watch_path(const std::string& path) { return add_watch(path); }

void file_watch_end(int id) {
  if (id < 0 || fired.erase(id) == 0) return;
  inotify_rm_watch(notify_fd, id);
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
      auto it = fired.find(event->wd);
      if (it != fired.end()) it->second = true;
      // An overflowed queue lost events: every watch may have fired.
      if (event->mask & IN_Q_OVERFLOW)
        for (auto& w : fired) w.second = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

bool file_watch_fired(int id) {
  auto it = fired.find(id);
  if (it == fired.end()) return false;
  file_watch_drain();
  const bool was = it->second;
  it->second = false;
  return was;
}

int file_watch_poll_fd() { return fired.empty() ? -1 : notify_fd; }
