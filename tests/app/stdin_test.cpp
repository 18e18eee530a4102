// Text from standard input: the command lines that read it, the name it is shown under, its
// errors, the colour filter on a pipe, the count of lines while it loads and the editor key.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <csignal>
#include <thread>

#include "app/startup.h"
#include "containers/list.h"
#include "core/cmdline.h"
#include "core/settings.h"
#include "document/document.h"
#include "loader/loader.h"
#include "loader/internal.h"
#include "support/env_guard.h"
#include "support/harness.h"

namespace {
CommandLine parse(const std::string& line, bool stdin_is_terminal) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;)
    words.push_back(w);
  std::vector<std::string_view> args(words.begin(), words.end());
  return parse_command_line(args, stdin_is_terminal);
}

HeadlessExit run_qs(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  return run_until_end([&] { qs_main(static_cast<int>(words.size()), argv.data()); });
}

// A pipe holding text, its writing end closed: the program's standard input.
class Stdin : public ::testing::Test {
 protected:
  std::string root = scratch_dir(scratch_path("root"));
  EnvGuard path{"PATH", root.c_str()};
  EnvGuard comspec{"COMSPEC", "/bin/sh"};
  int fds[2] = {-1, -1};

  void SetUp() override {
    program_reset();
    std::ofstream(root + "/help.qs") << "HELP page\n0\n";
  }
  void TearDown() override {
    for (int fd : fds)
      if (fd >= 0) ::close(fd);
    program_reset();
  }
  void pipe_with(const std::string& text) {
    if (fds[0] >= 0) ::close(fds[0]);
    ASSERT_EQ(0, ::pipe(fds));
    ASSERT_EQ(static_cast<ssize_t>(text.size()), ::write(fds[1], text.data(), text.size()));
    ::close(fds[1]);
    fds[1] = -1;
    loader::stdin_fd = fds[0];
    headless.stdin = StdinKind::kOther;
  }
};

std::string status_row(int64_t lines) { return make_status_line("(standard input)", lines); }
}  // namespace

TEST(StdinCommandLine, StandardInputIsReadWithoutAFileName) {
  const struct {
    const char* line;
    bool terminal;
    bool reads_stdin;
    const char* file;
  } cases[] = {
      {"", false, true, "(standard input)"},
      {"-q -t", false, true, "(standard input)"},
      {"-", true, true, "(standard input)"},
      {"-q -", true, true, "(standard input)"},
      {"- -q", false, true, "(standard input)"},
      {"- a.txt", false, false, "a.txt"},  // the lone "-" is ignored
      {"a.txt -", false, false, "a.txt"},
      {"- a.txt", true, false, "a.txt"},
  };
  for (const auto& c : cases) {
    CommandLine cl = parse(c.line, c.terminal);
    EXPECT_EQ(cl.status, CmdlineStatus::Ok) << c.line;
    EXPECT_EQ(cl.read_stdin, c.reads_stdin ? 1 : 0) << c.line;
    EXPECT_EQ(cl.file_name, c.file) << c.line;
    EXPECT_EQ(cl.colour_mode, 1) << c.line;
  }
  // On a terminal, with no "-" last: the plain usage, as with no file name at all.
  EXPECT_EQ(parse("", true).status, CmdlineStatus::PlainUsageClear);
  EXPECT_EQ(parse("- -q", true).status, CmdlineStatus::PlainUsageClear);
  // A colour letter is no usage error: no file name settled the colour before it.
  EXPECT_EQ(parse("- -b", false).colour_mode, 0);
}

TEST_F(Stdin, APipeIsBrowsedUnderItsNameItsColoursTakingNoColumns) {
  pipe_with("\x1b[33mcommit 92ca\x1b[m\nAuthor: \x1b[1mA U Thor\x1b[0m\n\x1b[2Jrest\n");
  keys("<Down>");
  HeadlessExit e = run_qs({"qs"});
  EXPECT_TRUE(e.script_ended);
  EXPECT_EQ(row_text(1).substr(0, 12), "commit 92ca ");
  EXPECT_EQ(row_text(2).substr(0, 17), "Author: A U Thor ");
  EXPECT_EQ(row_text(3).substr(0, 7), "[2Jrest");  // other sequences keep the loader's rules
  EXPECT_EQ(row_text(23), status_row(3));
  EXPECT_EQ(settings.file_name, "(standard input)");
  EXPECT_EQ(fil_path, nullptr);  // no full name is made for it
  EXPECT_EQ(headless.stdin_replaced, 1);
}

TEST_F(Stdin, AnEmptyPipeGivesAnEmptyBrowseScreen) {
  pipe_with("");
  keys("<Down>");
  HeadlessExit e = run_qs({"qs", "-q", "-"});
  EXPECT_TRUE(e.script_ended);
  EXPECT_EQ(row_text(23), status_row(0));
}

TEST_F(Stdin, BadStandardInputsEndWithItsName) {
  {
    headless.stdin = StdinKind::kClosed;
    HeadlessExit e = run_qs({"qs", "-"});
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(headless.out, "ERROR : (standard input) is closed: no text to read\n");
  }
  program_reset();
  int dir = ::open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  loader::stdin_fd = dir;
  headless.stdin = StdinKind::kOther;
  HeadlessExit e = run_qs({"qs", "-q"});
  ::close(dir);
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(headless.out, "ERROR : (standard input) is not a legal file\n");
}

// What the screen showed when the load began (its first look at the clock).
int flushes_at_load = -1;
std::string box_at_load;
int64_t clock_at_load_start() {
  if (flushes_at_load < 0) {
    flushes_at_load = headless.flushes;
    box_at_load = cells_text(5, 2, 27);
  }
  return 0;
}

TEST_F(Stdin, TheLoadingBoxIsOnTheTerminalBeforeTheInputIsRead) {
  pipe_with("one\n");
  keys("<Down>");
  loader::progress_clock = clock_at_load_start;
  flushes_at_load = -1;
  run_qs({"qs"});
  EXPECT_EQ(box_at_load, " LOADING FILE: PLEASE WAIT ");
  EXPECT_GT(flushes_at_load, 0);
}

int64_t fake_now = 0;
int64_t slow_clock() { return fake_now += 100'000; }  // every look at the clock takes 0.1 s

TEST_F(Stdin, InputOfUnknownSizeShowsTheLinesReadInsteadOfABar) {
  std::string text;
  for (int i = 0; i < 20000; ++i)
    text += "line " + std::to_string(i) + "\n";
  ASSERT_EQ(0, ::pipe(fds));
  ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
  ASSERT_EQ(static_cast<ssize_t>(text.size()), ::write(fds[1], text.data(), text.size()));
  ::close(fds[1]);
  fds[1] = -1;
  loader::stdin_fd = fds[0];
  loader::progress_clock = slow_clock;
  loader::report_every = 4096;
  settings.read_stdin = 1;
  loading_box();
  ASSERT_EQ(1, load_file(start_progress()));
  EXPECT_EQ(cells_text(7, 2, 27), " 20000 lines read          ");
}

TEST_F(Stdin, TheEditorKeySaysItNeedsAFileUntilTheNextKey) {
  pipe_with("one\ntwo\n");
  keys("E");
  HeadlessExit e = run_qs({"qs", "-q"});
  EXPECT_TRUE(e.script_ended);  // waiting for the key that ends the message
  EXPECT_EQ(bells(), 1);
  EXPECT_EQ(row_text(24).substr(0, 52), "The editor needs a file: this text came from a pipe ");
  EXPECT_TRUE(headless.calls.empty());  // nothing run, no script written

  // The next key ends the message and is taken as a browse key of its own.
  program_reset();
  pipe_with(std::string(30, '\n') + "end\n");
  keys("E<PgDn>");
  e = run_qs({"qs", "-q"});
  EXPECT_TRUE(e.script_ended);
  EXPECT_EQ(row_text(24).substr(0, 31), "Top Line = 10, Bottom Line = 31");
}

TEST_F(Stdin, AColourSequenceSplitAcrossWritesIsKeptWhole) {
  ASSERT_EQ(0, ::pipe(fds));
  loader::stdin_fd = fds[0];
  settings.read_stdin = 1;
  std::thread writer([w = fds[1]] {
    for (const char* part : {"\x1b[3", "3mred\x1b", "[mtext\n\x1b", "[1", "mbold\n"}) {
      if (::write(w, part, std::strlen(part)) < 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(w);
  });
  const int ok = load_file();
  writer.join();
  fds[1] = -1;
  ASSERT_EQ(1, ok);
  LineBuffer buf;
  ASSERT_EQ(doc.lines->count, 2);
  EXPECT_EQ(item_text(list_head(doc.lines), buf), "\x1b[33mred\x1b[mtext\n");
  EXPECT_EQ(item_text(list_tail(doc.lines), buf), "\x1b[1mbold\n");
}

// At the memory budget the text ends with what was read: browsed, with a word on the message row
// until the next key; the writer's end of the pipe is then closed for it.
TEST_F(Stdin, PipedTextPastTheMemoryBudgetIsBrowsedAsFarAsItWasRead) {
  ASSERT_EQ(0, ::pipe(fds));
  loader::stdin_fd = fds[0];
  loader::read_budget = size_t{1} << 20;
  headless.stdin = StdinKind::kOther;
  const auto old_pipe = std::signal(SIGPIPE, SIG_IGN);  // the writer's write fails instead
  std::thread writer([w = fds[1]] {
    const std::string block(64 * 1024, 'y');
    std::string lines;
    for (size_t i = 0; i + 2 <= block.size(); i += 2)
      lines += "y\n";
    // Far more than the budget; the write fails once the reader is gone.
    for (int i = 0; i < 2000; ++i)
      if (::write(w, lines.data(), lines.size()) < 0) break;
    ::close(w);
  });
  keys("<Down>");
  HeadlessExit e = run_qs({"qs", "-q"});
  ::close(fds[0]);
  fds[0] = -1;
  writer.join();
  fds[1] = -1;
  std::signal(SIGPIPE, old_pipe);
  EXPECT_TRUE(e.script_ended);
  EXPECT_GT(doc.line_count, 1000);
  EXPECT_LT(doc.line_count, 200000);  // 1 MiB of two-byte lines and their records
  EXPECT_EQ(row_text(23), status_row(doc.line_count));
  EXPECT_EQ(row_text(1).substr(0, 2), "y ");
}

TEST_F(Stdin, TheMemoryBudgetNoteShowsUntilTheNextKey) {
  ASSERT_EQ(0, ::pipe(fds));
  loader::stdin_fd = fds[0];
  loader::read_budget = size_t{1} << 20;
  headless.stdin = StdinKind::kOther;
  const auto old_pipe = std::signal(SIGPIPE, SIG_IGN);  // the writer's write fails instead
  std::thread writer([w = fds[1]] {
    const std::string lines(64 * 1024, '\n');
    for (int i = 0; i < 2000; ++i)
      if (::write(w, lines.data(), lines.size()) < 0) break;
    ::close(w);
  });
  HeadlessExit e = run_qs({"qs", "-q"});
  ::close(fds[0]);
  fds[0] = -1;
  writer.join();
  fds[1] = -1;
  std::signal(SIGPIPE, old_pipe);
  EXPECT_TRUE(e.script_ended);
  const std::string want = "Not enough memory for the whole text: the rest after line " +
                           std::to_string(doc.line_count) + " was not read";
  EXPECT_EQ(row_text(24).substr(0, want.size()), want);
}
