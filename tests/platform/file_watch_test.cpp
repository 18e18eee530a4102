// Watches on files: fired once when started, then only by a write, a cut, a change of
// attributes, a removal or a move; each watch on its own flag, the shared descriptor polled.
#include "platform/file_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "support/env_guard.h"
#include "support/harness.h"

namespace {
// The temporary stream is destroyed at the end of its statement, so the bytes are written and the
// file closed before the path is returned; a watch started afterwards has no pending write to see.
std::string write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

// The zero timeout makes this a look without waiting. With no watch the descriptor is -1, and the
// first test then gives false before poll is called.
bool poll_fd_ready() {
  pollfd fd{file_watch_poll_fd(), POLLIN, 0};
  return fd.fd >= 0 && ::poll(&fd, 1, 0) == 1 && (fd.revents & POLLIN);
}
}  // namespace

TEST(FileWatch, FiresOnEachKindOfChangeAndOnlyThen) {
  if (::access("/proc/self/fd", F_OK) != 0) GTEST_SKIP() << "no /proc: a watch by descriptor is not to be had";
  const std::string dir = scratch_dir(scratch_path("watch"));
  struct Case {
    const char* what;
    std::function<void(const std::string&)> change;
  };
  // An ASSERT that fails inside one of these lambdas leaves only the lambda; the checks after the
  // change still run.
  const Case cases[] = {
      {"appended", [](const std::string& f) { std::ofstream(f, std::ios::app) << "more\n"; }},
      {"cut", [](const std::string& f) { ASSERT_EQ(::truncate(f.c_str(), 2), 0); }},
      {"attributes", [](const std::string& f) { ASSERT_EQ(::chmod(f.c_str(), 0400), 0); }},
      {"removed", [](const std::string& f) { ASSERT_EQ(::unlink(f.c_str()), 0); }},
      {"moved", [&](const std::string& f) { ASSERT_EQ(::rename(f.c_str(), (f + ".old").c_str()), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has a file of its own, so a removal or rename cannot disturb the next one.
    const std::string file = write_file(dir + "/" + c.what, "12345\n");
    // Held open past the change: in the "removed" case the name goes while the file itself lives
    // on, and the watch must fire all the same.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const int watch = file_watch_fd(fd);
    ASSERT_GE(watch, 0);
    EXPECT_GE(file_watch_poll_fd(), 0);
    EXPECT_TRUE(file_watch_fired(watch));  // the first look is always made
    // Asking clears the flag, so a second call without a change gives false.
    EXPECT_FALSE(file_watch_fired(watch));
    EXPECT_FALSE(poll_fd_ready());
    c.change(file);
    EXPECT_TRUE(poll_fd_ready());
    // Draining empties the shared descriptor but keeps the watch's flag, which the next check
    // reads.
    file_watch_drain();
    EXPECT_FALSE(poll_fd_ready());
    EXPECT_TRUE(file_watch_fired(watch));
    EXPECT_FALSE(file_watch_fired(watch));
    file_watch_end(watch);
    EXPECT_FALSE(file_watch_fired(watch));
    EXPECT_EQ(file_watch_poll_fd(), -1);  // no watch left: nothing to poll
    ::close(fd);
  }
}

TEST(FileWatch, WatchesByPathKeepTheirOwnFlags) {
  const std::string dir = scratch_dir(scratch_path("watch2"));
  const std::string a = write_file(dir + "/a", "a\n");
  const std::string b = write_file(dir + "/b", "b\n");
  const int wa = file_watch_path(a);
  const int wb = file_watch_path(b);
  ASSERT_GE(wa, 0);
  ASSERT_GE(wb, 0);
  // Uses up the first firing of both watches, which would otherwise make the check on the
  // unchanged file fail.
  file_watch_fired(wa);
  file_watch_fired(wb);
  std::ofstream(b, std::ios::app) << "b\n";
  // No drain comes before this: asking must itself take in the waiting events and credit them to
  // the right watch.
  EXPECT_FALSE(file_watch_fired(wa));
  EXPECT_TRUE(file_watch_fired(wb));
  file_watch_end(wa);
  EXPECT_GE(file_watch_poll_fd(), 0);
  file_watch_end(wb);
  EXPECT_EQ(file_watch_poll_fd(), -1);
  EXPECT_EQ(file_watch_path(dir + "/none"), -1);
  EXPECT_EQ(file_watch_fd(-1), -1);
}
