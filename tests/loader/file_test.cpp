// load_file: what it opens and refuses, the main buffer it fills, its fatal errors and the
// progress bar of a long load.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "app/startup.h"
#include "containers/stack.h"
#include "core/settings.h"
#include "document/document.h"
#include "loader/loader.h"
#include "loader/internal.h"
#include "loader/support.h"
#include "platform/video.h"
#include "support/harness.h"

namespace {

// Binary mode keeps CR LF and control bytes as given. The stream closes as the function returns,
// so the bytes are in the file before the caller loads it.
std::string write_file(std::string_view name, std::string_view bytes) {
  std::string path = scratch_path(name);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

LoadedLines main_lines(int result) { return lines_of(doc.lines, result); }

// Lines of every kind, plain ones mostly, of about size bytes.
std::string mixed_text(size_t size) {
  std::string s;
  for (int i = 0; s.size() < size; ++i) {
    s += "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 97), 'x');
    if (i % 31 == 0) s += "\tafter a tab";
    if (i % 53 == 0) s += " _\bu_\bn_\bd_\be_\br";
    s += i % 5 ? "\n" : "\r\n";
  }
  return s;
}

class LoadFile : public ::testing::Test {
 protected:
  // The tests change globals, and load_file ends fatally on a main buffer with contents, so the
  // reset runs on both sides of a test.
  void SetUp() override { program_reset(); }
  void TearDown() override { program_reset(); }
};

TEST_F(LoadFile, FillsTheMainBufferAndCountsTheLines) {
  settings.file_name = write_file("a.txt", "one\r\ntwo  \nthree");
  ASSERT_EQ(1, load_file());
  LoadedLines l = main_lines(1);
  EXPECT_EQ((std::vector<std::string>{"one\n", "two\n", "three\n"}), l.texts);
  EXPECT_EQ(3, doc.line_count);
}

TEST_F(LoadFile, ABigFileEqualsTheByteByByteLoadWhilePagesAreGivenBack) {
  std::string text = mixed_text(3 << 20);
  settings.file_name = write_file("big.txt", text);
  loader::report_every = 8192;  // give pages back often
  ASSERT_EQ(1, load_file());
  LoadedLines fast = main_lines(1);
  int fd = ::open(settings.file_name.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  List* list = list_new();
  // Bit 7 kept and tabs expanded: this must match what load_file uses after program_reset, or the
  // tab lines differ.
  LoadedLines ref = lines_of(list, loader::load_reference_fd(fd, list, load_options(false, true)));
  ::close(fd);
  list_free(list);
  ASSERT_EQ(ref.texts.size(), fast.texts.size());
  EXPECT_TRUE(ref.texts == fast.texts);
  EXPECT_TRUE(ref.flags == fast.flags);
  size_t views = 0;
  for (bool v : fast.views)
    views += v;
  // One line in 31 has a tab and one in 53 underlining, about 5 percent together, so nine in ten
  // holds even if all of those need a text of their own.
  EXPECT_GT(views, fast.views.size() * 9 / 10) << "plain lines should be views of the mapped file";
  EXPECT_EQ(static_cast<int64_t>(ref.texts.size()), doc.line_count);
}

TEST_F(LoadFile, RefusesWhatCannotBeOpenedAndKeepsTheName) {
  settings.file_name = scratch_path("missing.txt");
  EXPECT_EQ(0, load_file());
  EXPECT_EQ(scratch_path("missing.txt"), settings.file_name);
  // Opening a directory read-only succeeds on POSIX systems, so a failed open alone would not
  // refuse it. A directory left by an earlier run does as well, so mkdir may fail.
  std::string dir = scratch_path("dir");
  ::mkdir(dir.c_str(), 0700);
  settings.file_name = dir;
  EXPECT_EQ(0, load_file());
  EXPECT_EQ(dir, settings.file_name);
}

TEST_F(LoadFile, RefusesAFileThatIsNotLegalKeepingTheLinesBefore) {
  settings.file_name = write_file("bin.dat", "good line\nbad\x1B\x80 line\nmore\n");
  std::string name = settings.file_name;
  EXPECT_EQ(0, load_file());
  EXPECT_EQ(name, settings.file_name);
  EXPECT_EQ((std::vector<std::string>{"good line\n"}), main_lines(0).texts);
}

TEST_F(LoadFile, EmptyInputsGiveAnEmptyBuffer) {
  // mmap refuses a length of 0, and /dev/null is not a regular file; both must count as loaded
  // with no lines, not as refused.
  for (std::string name : {write_file("empty.txt", ""), std::string("/dev/null")}) {
    program_reset();
    settings.file_name = name;
    EXPECT_EQ(1, load_file()) << name;
    EXPECT_EQ(0, doc.lines->count) << name;
    EXPECT_EQ(0, doc.line_count) << name;
  }
}

TEST_F(LoadFile, AFifoWithoutWriterDoesNotWait) {
  std::string fifo = scratch_path("fifo");
  ::unlink(fifo.c_str());
  // A blocking open for reading would wait for a writer and hang the test. Opened without
  // blocking, a FIFO with no writer reads as at its end, hence result 1 and no lines.
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  settings.file_name = fifo;
  EXPECT_EQ(1, load_file());
  EXPECT_EQ(0, doc.lines->count);
  ::unlink(fifo.c_str());
}

TEST_F(LoadFile, APipeIsReadToItsEnd) {
  int fds[2];
  ASSERT_EQ(0, ::pipe(fds));
  std::string text = mixed_text(30000);  // fits in the pipe
  ASSERT_EQ(static_cast<ssize_t>(text.size()), ::write(fds[1], text.data(), text.size()));
  ::close(fds[1]);
  // The write end is already closed; while it stayed open, the load would wait for more bytes
  // instead of seeing the end.
  settings.file_name = "/dev/fd/" + std::to_string(fds[0]);
  ASSERT_EQ(1, load_file());
  ::close(fds[0]);
  LoadedLines l = main_lines(1);
  LoadedLines want = load_with(text, load_options(false, true), true);
  EXPECT_TRUE(want.texts == l.texts);
  EXPECT_TRUE(want.flags == l.flags);
}

TEST_F(LoadFile, AProcFileOfSizeZeroIsRead) {
  // Files under /proc report a size of 0 yet have contents, so taking the size at its word would
  // give an empty buffer.
  settings.file_name = "/proc/self/status";
  ASSERT_EQ(1, load_file());
  EXPECT_GT(doc.lines->count, 5);
  LineBuffer buf;
  EXPECT_EQ(0u, item_text(list_head(doc.lines), buf).rfind("Name:", 0));
}

TEST_F(LoadFile, AFilledBufferOrBlockStackIsFatal) {
  settings.file_name = write_file("a.txt", "abc\n");
  // Round 0 leaves a line in the main buffer, round 1 an entry on the block stack; both must give
  // the same message.
  for (int which = 0; which < 2; ++which) {
    program_reset();
    settings.file_name = scratch_path("a.txt");
    if (which == 0)
      list_append(arg_new_str("left over\n"), 0, doc.lines);
    else
      stack_push_str("left over", block_stack);
    HeadlessExit e = run_until_end([] { load_file(); });
    EXPECT_EQ(1, e.status);
    EXPECT_NE(std::string::npos,
              headless.out.find("ERROR : FATAL: Main Buffer has unexpected contents\n"));
  }
}

TEST_F(LoadFile, NoMemoryForALineIsFatal) {
  settings.file_name = write_file("tabs.txt", "plain\nwith\ttab\n");
  // With 0 the first copy fails. The plain line can be a view, so it is the expanded tab that
  // needs memory.
  loader::copies_until_failure = 0;
  HeadlessExit e = run_until_end([] { load_file(); });
  EXPECT_EQ(1, e.status);
  EXPECT_NE(std::string::npos, headless.out.find("ERROR : Out of String Space\n"));
}

int64_t fake_now = 0;
int64_t slow_clock() { return fake_now += 100'000; }  // every look at the clock takes 0.1 s

std::string bar_row() { return cells_text(7, 2, 27); }

TEST_F(LoadFile, ALongLoadFillsTheBar) {
  settings.file_name = write_file("long.txt", mixed_text(2 << 20));
  loader::progress_clock = slow_clock;
  // 2 MiB at 64 KiB a report gives about 32 reports, more than the 27 cells, so redrawing at each
  // report would break the upper limit on flushes below.
  loader::report_every = 64 << 10;
  int flushes = headless.flushes;
  ASSERT_EQ(1, load_file(start_progress()));
  EXPECT_EQ(std::string(27, '\xDB'), bar_row());
  EXPECT_EQ(' ', static_cast<char>(video_get_byte(7, 29)));
  EXPECT_GT(headless.flushes, flushes + 3) << "the bar must reach the terminal as it grows";
  EXPECT_LT(headless.flushes, flushes + 28) << "at most one update for each cell";
}

TEST_F(LoadFile, NoBarForAQuickLoadOrAQuietStart) {
  settings.file_name = write_file("long.txt", mixed_text(2 << 20));
  loader::report_every = 64 << 10;
  ASSERT_EQ(1, load_file(start_progress()));  // the headless clock stands still: a quick load
  EXPECT_EQ(std::string(27, ' '), bar_row());

  program_reset();
  settings.file_name = scratch_path("long.txt");
  settings.quiet_start = 1;
  // The same clock and report size fill the bar in ALongLoadFillsTheBar, so only quiet_start can
  // keep it away here.
  loader::progress_clock = slow_clock;
  loader::report_every = 64 << 10;
  ASSERT_EQ(1, load_file(start_progress()));
  EXPECT_EQ(std::string(27, ' '), bar_row());
}

}  // namespace
