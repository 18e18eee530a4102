// Files opened, looked at, read and written: the kinds a name stands for, a FIFO that must not
// hold the program, descriptors closed by their owner, and the names the system gives.
#include "platform/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "support/env_guard.h"
#include "support/harness.h"

namespace {
namespace fs = std::filesystem;

// F_GETFD changes nothing and fails on a closed descriptor. Ask before anything else is opened, as
// the system may give the same number out again.
bool is_open_fd(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// Earlier contents are replaced. The stream is closed before the path is returned, so the caller
// can open the file at once.
std::string write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

// Stream buffer iterators copy the bytes without skipping blanks. A file that cannot be opened
// reads as an empty string, the same as an empty file.
std::string read_whole(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(FileInfo, TellsWhatANameStandsFor) {
  const std::string dir = scratch_dir(scratch_path("kinds"));
  const std::string file = write_file(dir + "/f", "12345");
  ASSERT_EQ(::link(file.c_str(), (dir + "/second").c_str()), 0);
  // The target "f" is relative to the directory the link lies in, so it resolves wherever the test
  // runs.
  ASSERT_EQ(::symlink("f", (dir + "/link").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);

  FileInfo info;
  ASSERT_TRUE(name_info(file, info));
  EXPECT_EQ(info.kind, FileKind::kRegular);
  EXPECT_EQ(info.size, 5u);
  // "f" and "second" are two names for one file; the symbolic link does not add to the count.
  EXPECT_EQ(info.links, 2u);
  ASSERT_TRUE(name_info(dir + "/link", info));  // followed
  EXPECT_EQ(info.kind, FileKind::kRegular);
  ASSERT_TRUE(link_info(dir + "/link", info));  // not followed
  EXPECT_EQ(info.kind, FileKind::kOther);
  ASSERT_TRUE(name_info(dir, info));
  EXPECT_EQ(info.kind, FileKind::kDirectory);
  ASSERT_TRUE(name_info(dir + "/fifo", info));
  EXPECT_EQ(info.kind, FileKind::kFifo);
  EXPECT_FALSE(name_info(dir + "/missing", info));
  EXPECT_FALSE(link_info(dir + "/missing", info));

  EXPECT_TRUE(name_exists(dir));
  EXPECT_FALSE(name_exists(dir + "/missing"));
  EXPECT_TRUE(remove_name(dir + "/second"));
  EXPECT_FALSE(remove_name(dir + "/second"));
}

TEST(FileHandle, ClosesWhenItGoesAndMovesItsDescriptor) {
  const std::string file = write_file(scratch_path("h"), "abc");
  // Declared outside the block so that the number can still be tested after both handles are gone.
  int fd;
  {
    FileHandle a = open_for_reading(file, OpenWait::kBlock);
    ASSERT_TRUE(a.is_open());
    fd = a.fd();
    // After the move b alone owns the descriptor. If a kept it too, it would be closed twice.
    FileHandle b = std::move(a);
    EXPECT_FALSE(a.is_open());
    EXPECT_EQ(b.fd(), fd);
    EXPECT_TRUE(is_open_fd(fd));
    FileInfo info;
    ASSERT_TRUE(file_info(fd, info));
    EXPECT_EQ(info.size, 3u);
  }
  EXPECT_FALSE(is_open_fd(fd));

  FileHandle c = open_for_reading(file, OpenWait::kBlock);
  EXPECT_TRUE(c.close());
  EXPECT_FALSE(c.close());  // once only
  EXPECT_FALSE(open_for_reading(file + ".missing", OpenWait::kBlock).is_open());
}

TEST(FileHandle, ADuplicateClosesWithoutTheOriginal) {
  const std::string file = write_file(scratch_path("d"), "abc");
  FileHandle original = open_for_reading(file, OpenWait::kBlock);
  int copy;
  {
    // The copy has its own number and its own close, but shares the file position with the
    // original.
    FileHandle dup = duplicate_descriptor(original.fd());
    ASSERT_TRUE(dup.is_open());
    copy = dup.fd();
    EXPECT_NE(copy, original.fd());
    // A plain dup() would leave this flag off, and programs started later would inherit the
    // descriptor.
    EXPECT_TRUE(::fcntl(copy, F_GETFD) & FD_CLOEXEC);
  }
  EXPECT_FALSE(is_open_fd(copy));
  EXPECT_TRUE(is_open_fd(original.fd()));
  // The position is 0 until the one-byte read below moves it to 1.
  EXPECT_TRUE(at_start(original.fd()));
  char c;
  EXPECT_EQ(read_some(original.fd(), &c, 1), 1);
  EXPECT_FALSE(at_start(original.fd()));
}

TEST(OpenForReading, AFifoWithoutAWriterDoesNotHoldTheProgram) {
  const std::string fifo = scratch_path("fifo");
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // With kBlock this open would wait for a writer that never comes.
  FileHandle f = open_for_reading(fifo, OpenWait::kNoWait);
  ASSERT_TRUE(f.is_open());
  EXPECT_TRUE(::fcntl(f.fd(), F_GETFL) & O_NONBLOCK);
  char buf[4];
  EXPECT_EQ(read_some(f.fd(), buf, sizeof buf), 0);  // no writer: the end at once
  FileInfo info;
  ASSERT_TRUE(file_info(f.fd(), info));
  EXPECT_EQ(info.kind, FileKind::kFifo);

  const std::string file = write_file(scratch_path("plain"), "x");
  FileHandle g = open_for_reading(file, OpenWait::kNoWait);
  // A kNoWait handle still carries O_NONBLOCK after the open, as the FIFO above shows; this call
  // clears it for later reads.
  set_blocking(g.fd());
  EXPECT_FALSE(::fcntl(g.fd(), F_GETFL) & O_NONBLOCK);
}

TEST(OpenInPlace, AppendsOrOverwritesWithoutTruncatingAndRefusesALonelyFifo) {
  const std::string file = write_file(scratch_path("out"), "old bytes");
  // This returns a bare descriptor rather than a FileHandle, so the test has to close it itself on
  // success.
  int fd = open_in_place(file, /*append=*/true);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(::fcntl(fd, F_GETFL) & O_NONBLOCK);
  EXPECT_TRUE(write_all(fd, "+more"));
  EXPECT_TRUE(close_descriptor(fd));
  EXPECT_EQ(read_whole(file), "old bytes+more");

  fd = open_in_place(file, /*append=*/false);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(read_whole(file), "old bytes+more");  // nothing changed by the open
  // The open keeps the old bytes, so emptying the file is a step of its own. Without it, writing
  // "new" at the start would leave "new bytes+more".
  EXPECT_TRUE(truncate_file(fd));
  EXPECT_TRUE(write_all(fd, "new"));
  EXPECT_TRUE(close_descriptor(fd));
  EXPECT_EQ(read_whole(file), "new");

  EXPECT_EQ(open_in_place(file + ".missing", false), -1);  // never created
  EXPECT_FALSE(name_exists(file + ".missing"));
  const std::string fifo = scratch_path("out.fifo");
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing without waiting fails with ENXIO when nobody reads it. errno is
  // checked straight after, before another call can change it.
  EXPECT_EQ(open_in_place(fifo, false), -1);
  EXPECT_EQ(errno, ENXIO);
}

TEST(WriteAll, FailsOnADescriptorThatTakesNoBytes) {
  const std::string file = write_file(scratch_path("ro"), "x");
  FileHandle ro = open_for_reading(file, OpenWait::kBlock);
  EXPECT_FALSE(write_all(ro.fd(), "abc"));
  EXPECT_TRUE(write_all(ro.fd(), ""));  // nothing to write
  // Truncating needs a descriptor open for writing, just as write_all does.
  EXPECT_FALSE(truncate_file(ro.fd()));
  EXPECT_EQ(read_some(-1, nullptr, 0), -1);
}

TEST(SystemNames, TheProgramsOwnFileAndTheCurrentDirectory) {
  EXPECT_EQ(program_file(), fs::read_symlink("/proc/self/exe").string());
  EXPECT_EQ(working_directory(), fs::current_path().string());
  const std::string dir = scratch_dir(scratch_path("cwd"));
  // The name is asked for again after the move, so an answer remembered from the first call would
  // fail here.
  CwdGuard here(dir);
  EXPECT_EQ(working_directory(), dir);
}

TEST(MayWrite, FollowsThePermissions) {
  const std::string file = write_file(scratch_path("perm"), "x");
  EXPECT_TRUE(may_write(file));
  // A new file gets no execute bit, and without one even root may not run it.
  EXPECT_FALSE(may_run(file));
  // 0500 lets the owner read and run the file but not write it.
  ASSERT_EQ(::chmod(file.c_str(), 0500), 0);
  EXPECT_TRUE(may_run(file));
  if (::geteuid() != 0) {
    EXPECT_FALSE(may_write(file));  // root may write anything
  }
  EXPECT_FALSE(may_write(file + ".missing"));
}

}  // namespace
