// Nothing is lost: the browsed file is only ever read, and a file the program cannot write
// (a read-only directory, a full disk) ends in a message with every older file whole. Real
// files, the headless platform. A full disk is a small tmpfs where this process may mount one
// (in a mount namespace of its own, so nothing shows outside the test); elsewhere a file-size
// limit stands in for it, as a full disk fails the same writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "browser/page.h"
#include "browser/state.h"
#include "containers/list.h"
#include "core/settings.h"
#include "document/document.h"
#include "loader/loader.h"
#include "output/print_file.h"
#include "output/print_printer.h"
#include "quit/quit.h"
#include "screen/layout.h"
#include "support/env_guard.h"
#include "reliability/small_disk.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

std::string file_text(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

// The names and contents of the regular files in dir.
std::map<std::string, std::string> contents(const std::string& dir) {
  std::map<std::string, std::string> all;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) all[e.path().filename().string()] = file_text(e.path().string());
  return all;
}

// A fresh directory with a short name (names typed at the file prompt hold at most 50
// characters); removed afterwards.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    char tmpl[] = "/tmp/qsr.XXXXXX";
    path = mkdtemp(tmpl) ? tmpl : "";
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// A disk that takes only `room` more bytes: the tmpfs on dir filled up, or, where this process
// may not mount, a file-size limit (with SIGXFSZ ignored, so a write past it fails as on a full
// disk). Files put in dir before full() are kept whole by both.
class FullDisk {
 public:
  FullDisk(const std::string& dir, size_t room) : disk_(dir, 64 * 1024), room_(room) {}
  ~FullDisk() { lift(); }
  bool real() const { return disk_.mounted(); }
  void full() {
    if (real()) {
      disk_.fill(room_);
      return;
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old_action_);
    getrlimit(RLIMIT_FSIZE, &old_limit_);
    rlimit small = old_limit_;
    small.rlim_cur = room_;
    setrlimit(RLIMIT_FSIZE, &small);
    limited_ = true;
  }
  void lift() {
    if (!limited_) return;
    setrlimit(RLIMIT_FSIZE, &old_limit_);
    sigaction(SIGXFSZ, &old_action_, nullptr);
    limited_ = false;
  }
  // Says which stand-in the test ran on.
  void note() const {
    ::testing::Test::RecordProperty("full_disk", real() ? "tmpfs" : "RLIMIT_FSIZE");
    if (!real()) std::printf("  (no mount here: a file-size limit stands in for the full disk)\n");
  }

 private:
  SmallDisk disk_;
  size_t room_;
  bool limited_ = false;
  rlimit old_limit_{};
  struct sigaction old_action_ {};
};

std::vector<std::string> long_lines(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i)
    lines.push_back("line " + std::to_string(i) + " " + std::string(64, 'x') + "\n");
  return lines;
}

void fill_buffer(const std::vector<std::string>& lines) {
  for (const std::string& l : lines)
    list_append(arg_new_str(l), 0, doc.lines);
  doc.line_count = doc.lines->count;
  doc.short_file = doc.lines->count < 23 ? 1 : 0;
  doc.loaded = 1;
  doc.status_line = std::string(80, '=');
  browse.top_line = 1;
  window_clear(text_window);  // the browse screen as the browse loop leaves it
  browse.top_line = draw_page(browse.top_line);
}

class NothingLost : public ::testing::Test {
 protected:
  void SetUp() override { program_reset(1); }
  ScratchDir dir;
};

// A whole session on a read-only file: marking, printing to a file and to the printer, and
// quitting with the buffer saved. The file is opened only for reading (inotify sees no write,
// no change of its attributes) and its bytes, size, mode and times stay as they were.
TEST_F(NothingLost, TheBrowsedFileIsOnlyRead) {
  const std::string tools = dir / "tools", tmp = dir / "tmp";
  fs::create_directories(tools);
  fs::create_directories(tmp);
  std::ofstream(tools + "/help.qs") << "HELP page\n0\n";
  EnvGuard path("PATH", tools.c_str());
  EnvGuard comspec("COMSPEC", "/bin/sh");
  EnvGuard qst("QST", tmp.c_str());
  CwdGuard cwd(dir.path);

  std::string text;
  for (int i = 1; i <= 40; ++i)
    text += "line " + std::to_string(i) + "  \t\r\n";  // not as stored
  const std::string book = dir / "book.txt";
  write_text(book, text);
  ASSERT_EQ(::chmod(book.c_str(), 0444), 0);
  struct stat before {};
  ASSERT_EQ(::stat(book.c_str(), &before), 0);

  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, book.c_str(),
                              IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE |
                                  IN_MOVE_SELF | IN_DELETE_SELF),
            0);

  // Mark three characters of line 1; print lines 1-3 to a file; print lines 1-2; save and quit.
  keys("M<Right><Enter><Right><Right><Enter>");
  keys("F" + (dir / "block.txt") + "<Enter><Down><Down><Enter>");
  keys("P<Down><Enter>");
  keys("<Esc>S");
  std::vector<std::string> words = {"qs", "-q", "book.txt"};
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  HeadlessExit end = run_until_end([&] { qs_main(3, argv.data()); });
  ASSERT_EQ(end.status, 0) << headless.out;
  ASSERT_FALSE(end.script_ended);

  loader_reset();  // the mapping goes: the file is closed now
  uint32_t seen = 0;
  alignas(inotify_event) char buf[4096];
  for (ssize_t n; (n = ::read(watch, buf, sizeof buf)) > 0;)
    for (char* p = buf; p < buf + n;) {
      auto* e = reinterpret_cast<inotify_event*>(p);
      seen |= e->mask;
      p += sizeof(inotify_event) + e->len;
    }
  ::close(watch);
  EXPECT_TRUE(seen & IN_CLOSE_NOWRITE) << "the watch saw the file read and closed";
  EXPECT_FALSE(seen & (IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF))
      << std::hex << seen;

  struct stat after {};
  ASSERT_EQ(::stat(book.c_str(), &after), 0);
  EXPECT_EQ(file_text(book), text);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
  EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);

  // What the session made went elsewhere: the marked buffer in qs.out, the block in its file.
  std::string stored;
  for (int i = 2; i <= 40; ++i)
    stored += "line " + std::to_string(i) + "\n";
  const std::string first = "l_\bi_\bn_\be 1\n";
  EXPECT_EQ(file_text(dir / "qs.out"), first + stored);
  EXPECT_EQ(file_text(dir / "block.txt"), first + "line 2\nline 3\n");
  ASSERT_EQ(headless.calls.size(), 1u);  // the printer's command
  EXPECT_FALSE(fs::exists(tmp + "/qst000.t"));
}

// qs.out in a directory that may not be written: the fatal message, and the directory as it was.
TEST_F(NothingLost, QsOutInAReadOnlyDirectory) {
  std::optional<SmallDisk> disk;
  if (geteuid() == 0) {
    // Root writes any directory whatever its mode: a file system mounted read-only is the
    // directory that may not be written.
    disk.emplace(dir.path, 64 * 1024);
    if (!disk->mounted()) GTEST_SKIP() << "root, and no mount here";
  }
  write_text(dir / "qs.out", "the old qs.out\n");
  write_text(dir / "other.txt", "another file\n");
  const auto before = contents(dir.path);
  if (disk)
    ASSERT_TRUE(disk->make_read_only());
  else
    ASSERT_EQ(::chmod(dir.path.c_str(), 0555), 0);
  fill_buffer(long_lines(30));
  HeadlessExit end;
  {
    CwdGuard cwd(dir.path);
    end = run_until_end(save_buffer);
  }
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(headless.out, "ERROR : FATAL: Unknown File IO Error\n");
  EXPECT_EQ(contents(dir.path), before);
}

// The disk fills while qs.out is written: the fatal message, the old qs.out whole, the
// unfinished file gone.
TEST_F(NothingLost, AFullDiskForQsOut) {
  FullDisk disk(dir.path, 4096);
  disk.note();
  write_text(dir / "qs.out", "the old qs.out\n");
  write_text(dir / "other.txt", "another file\n");
  disk.full();
  const auto before = contents(dir.path);
  fill_buffer(long_lines(300));  // about 22 KB
  HeadlessExit end;
  {
    CwdGuard cwd(dir.path);
    end = run_until_end(save_buffer);
  }
  disk.lift();
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(headless.out, "ERROR : FATAL: Unknown File IO Error\n");
  EXPECT_EQ(contents(dir.path), before);
}

// The disk fills while a block is appended to a file: the write error box, and the file's old
// bytes whole in front of whatever part of the block found room.
TEST_F(NothingLost, AFullDiskForABlockPrintedToAFile) {
  FullDisk disk(dir.path, 4096);
  disk.note();
  const std::string notes = dir / "notes.txt";
  write_text(notes, "my own notes\n");
  write_text(dir / "other.txt", "another file\n");
  disk.full();
  fill_buffer(long_lines(200));
  std::string script = notes + "<Enter>A";
  for (int i = 0; i < 150; ++i)
    script += "<Down>";
  keys(script + "<Enter>");
  HeadlessExit end = run_until_end([] { print_to_file(); });  // the box waits for its key
  disk.lift();
  EXPECT_TRUE(end.script_ended);
  EXPECT_EQ(cells_text(6, 11, 24), "     CANNOT WRITE FILE !");
  const std::string now = file_text(notes);
  EXPECT_EQ(now.substr(0, 13), "my own notes\n");
  EXPECT_LT(now.size(), 13 + 151 * long_lines(1)[0].size()) << "the block did not fit";
  EXPECT_EQ(file_text(dir / "other.txt"), "another file\n");
}

// The disk fills while the printer's temporary file is written: the write error box, nothing
// printed, the temporary file gone and the other files whole.
TEST_F(NothingLost, AFullDiskForThePrintersTemporaryFile) {
  FullDisk disk(dir.path, 4096);
  disk.note();
  write_text(dir / "other.txt", "another file\n");
  disk.full();
  const auto before = contents(dir.path);
  settings.temp_file = dir / "qst000.t";
  fill_buffer(long_lines(200));
  std::string script;
  for (int i = 0; i < 150; ++i)
    script += "<Down>";
  keys(script + "<Enter>");
  HeadlessExit end = run_until_end([] { print_to_printer(); });  // the box waits for its key
  disk.lift();
  EXPECT_TRUE(end.script_ended);
  EXPECT_EQ(cells_text(6, 11, 24), "     CANNOT WRITE FILE !");
  EXPECT_TRUE(headless.calls.empty());
  EXPECT_FALSE(fs::exists(settings.temp_file));
  EXPECT_EQ(contents(dir.path), before);
}

}  // namespace
