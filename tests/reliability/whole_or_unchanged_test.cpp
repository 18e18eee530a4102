// F's overwrite with a block that does not fit, in place (a file with other names) and through a
// new file renamed over the old one: the write error box, the old file byte for byte, no file of
// the program's left. The block does not fit a full tmpfs (as root, in a mount namespace of the
// test's own) or the file-size limit (with SIGXFSZ ignored, so a write past it fails).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "output/output_support.h"
#include "output/print_file.h"
#include "reliability/small_disk.h"
#include "support/env_guard.h"

namespace fs = std::filesystem;

namespace {

// The file-size limit at `bytes`, SIGXFSZ ignored, while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old_action_);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit small = old_;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    sigaction(SIGXFSZ, &old_action_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  struct sigaction old_action_ {};
};

std::string old_text() {
  std::string s;
  for (int i = 1; i <= 60; ++i)
    s += "old line " + std::to_string(i) + " of text that must survive\n";
  return s;  // about 2.2 KB
}

std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

// A main buffer of n lines of about 80 bytes.
void make_long_buffer(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i)
    lines.push_back("line " + std::to_string(i) + " " + std::string(70, 'x') + "\n");
  make_buffer(lines);
}

enum class Path { kInPlace, kRename };

// F onto target.txt, overwriting, with 150 lines of about 80 bytes chosen (12 KB).
void overwrite_with_a_big_block(const std::string& dir, Path path) {
  const CwdGuard cwd(dir);
  make_long_buffer(200);
  if (path == Path::kInPlace) {
    ASSERT_EQ(::link("target.txt", "second.txt"), 0);
  }
  std::string script = "target.txt<Enter>OY";
  for (int i = 0; i < 150; ++i)
    script += "<Down>";
  keys(script + "<Enter>");
  HeadlessExit end = run_until_end([] { print_to_file(); });  // the box waits for its key
  EXPECT_TRUE(end.script_ended);
  EXPECT_EQ(cells_text(6, 11, 24), "     CANNOT WRITE FILE !");
}

void expect_unchanged(const std::string& dir, Path path, const std::set<std::string>& before) {
  EXPECT_EQ(file_text(dir + "/target.txt"), old_text()) << "byte for byte";
  std::set<std::string> want = before;
  if (path == Path::kInPlace) {
    EXPECT_EQ(file_text(dir + "/second.txt"), old_text());
    want.insert("second.txt");
  }
  EXPECT_EQ(names_in(dir), want) << "no file of the program's is left";
}

class WholeOrUnchanged : public ::testing::TestWithParam<Path> {
 protected:
  void SetUp() override { program_reset(1); }
  ScratchDir dir;
};

TEST_P(WholeOrUnchanged, AFileSizeLimit) {
  write_text(dir / "target.txt", old_text());
  const std::set<std::string> before = names_in(dir.path);
  {
    const FileSizeLimit limit(4096);
    overwrite_with_a_big_block(dir.path, GetParam());
  }
  expect_unchanged(dir.path, GetParam(), before);
}

TEST_P(WholeOrUnchanged, AFullFileSystem) {
  SmallDisk disk(dir.path, 64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
  write_text(dir / "target.txt", old_text());
  disk.fill(4096);
  const std::set<std::string> before = names_in(dir.path);
  overwrite_with_a_big_block(dir.path, GetParam());
  expect_unchanged(dir.path, GetParam(), before);
}

INSTANTIATE_TEST_SUITE_P(Paths, WholeOrUnchanged, ::testing::Values(Path::kInPlace, Path::kRename),
                         [](const auto& p) {
                           return p.param == Path::kInPlace ? std::string("in_place")
                                                            : std::string("rename");
                         });

// The room is found before anything: a block that fits is written whole in place.
TEST(WholeOrUnchangedFits, ABlockThatFitsIsWrittenInPlace) {
  program_reset(1);
  ScratchDir dir;
  write_text(dir / "target.txt", old_text());
  const CwdGuard cwd(dir.path);
  make_long_buffer(200);
  ASSERT_EQ(::link("target.txt", "second.txt"), 0);
  keys("target.txt<Enter>OY<Down><Enter>");
  run_until_end([] { print_to_file(); });
  EXPECT_EQ(file_text(dir / "second.txt"), file_text(dir / "target.txt"));
  EXPECT_EQ(file_text(dir / "target.txt").substr(0, 7), "line 1 ");
  struct stat a {}, b {};
  ASSERT_EQ(::stat("target.txt", &a), 0);
  ASSERT_EQ(::stat("second.txt", &b), 0);
  EXPECT_EQ(a.st_ino, b.st_ino) << "overwritten in place";
}

}  // namespace
