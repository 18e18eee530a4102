// The quit command: the quit menu's answers, qs.out, and the ways the program ends.
#include "quit/quit.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/browse_loop.h"
#include "document/document.h"
#include "menus/fixture.h"
#include "paths/find_on_path.h"

using namespace menus_test;
namespace fs = std::filesystem;

namespace {

// Runs a test in a directory of its own (qs.out lies in the current directory) with PATH set to
// an empty directory, and puts both back afterwards.
class QuitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_path("cwd");
    fs::remove_all(dir_);
    fs::create_directories(dir_ + "/bin");
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
    const char* path = std::getenv("PATH");
    // Copied before setenv below, which may invalidate the pointer from getenv. An unset PATH is
    // kept as an empty one.
    old_path_ = path ? path : "";
    setenv("PATH", (dir_ + "/bin").c_str(), 1);
    menu_setup(1, 0);
  }
  void TearDown() override {
    // Leaves the directory before it is removed, so the process is not left in one that no longer
    // exists.
    fs::current_path(old_cwd_);
    setenv("PATH", old_path_.c_str(), 1);
    fs::remove_all(dir_);
  }

  // Appends the lines to the document, flagging those that hold a backspace, the sign of
  // overstruck text. The document's own count is then set from the list, because appending to the
  // list is not relied on to update it.
  void add_lines(const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
      list_append(arg_new_str(l), l.find('\b') != std::string::npos, doc.lines);
    doc.line_count = doc.lines->count;
  }
  static std::string read(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // The stream closes on return, so the text is on disk before the code under test looks at it.
  static void write(const std::string& name, const std::string& text) {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f << text;
  }
  // The names in the directory, apart from bin.
  std::vector<std::string> files() const {
    // The iterator gives names in no set order. That does no harm while tests expect at most one
    // name; a longer list would need sorting.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename() != "bin") names.push_back(e.path().filename().string());
    return names;
  }

  std::string dir_;
  fs::path old_cwd_;
  std::string old_path_;
};

// One line of each kind a save could spoil: plain, underlined by overstriking, tabbed, empty, and
// with bytes above 0x7F. Each ends in a line feed, so joined() gives exactly the bytes expected in
// qs.out.
const std::vector<std::string> kLines = {"plain line\n", "_\bm_\ba_\br_\bked in place\n",
                                         "a\ttab kept\n", "\n", "bytes \xB0\xDB\xFF end\n"};

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines)
    all += l;
  return all;
}

TEST_F(QuitTest, EscInTheQuitMenuGoesBackToBrowsing) {
  add_lines(kLines);
  draw_pattern();
  Screenshot before = screen_now();
  keys("<Esc>");
  // Esc makes quit_command return 0 instead of ending the program, so it is called directly here
  // and not through run_until_end.
  EXPECT_EQ(quit_command(), 0);
  EXPECT_EQ(doc.lines->count, 5);
  EXPECT_EQ(first_difference(before, screen_now(), 0, 24), "");
  EXPECT_TRUE(files().empty());
  EXPECT_EQ(headless.out, "");
}

TEST_F(QuitTest, SaveWritesEveryLineAsTheBufferHoldsIt) {
  add_lines(kLines);
  // Longer than the new text's first lines, and different from them, so old bytes left in the
  // result would show in the comparison.
  write("qs.out", "an older qs.out that is longer than the new one will be, by far\n");
  keys("S");
  HeadlessExit end = run_until_end(quit_command);
  EXPECT_EQ(end.status, 0);
  EXPECT_FALSE(end.script_ended);
  EXPECT_EQ(read("qs.out"), joined(kLines)) << "LF line ends, underlining and tabs as stored";
  EXPECT_EQ(files(), std::vector<std::string>{"qs.out"}) << "no work file left behind";
  EXPECT_EQ(doc.lines->count, 0);
  EXPECT_EQ(headless.out, "Quillscroll is finished\n");
  EXPECT_EQ(row_text(0), std::string(80, ' ')) << "the screen is cleared";
  EXPECT_EQ(video.cursor_start, 6);
  EXPECT_EQ(video.cursor_end, 7);
}

// Lines that are the file's bytes, marked by runs beside them (one with its line feed added, one
// a last line without one), are saved as their marked texts, byte for byte.
TEST_F(QuitTest, SaveWritesMarkedViewsAsTheirMarkedTexts) {
  // The list is given a bare pointer to these bytes and its views are offsets into them. Being
  // static, they outlive the test body.
  static const std::string source = "first view\nsecond\r\nthird one\nlast";
  list_set_source(doc.lines, source.data());
  // Each view is an offset and a length. The first covers 11 bytes with its line feed; the second
  // starts at 11 and stops after the 6 letters of "second", before the CR LF, so the next begins
  // at 19. The flag is true for the two views whose bytes hold no line feed, and the saved file
  // has one after each.
  list_append_view(doc.lines, 0, 11, false, 0);
  list_append_view(doc.lines, 11, 6, true, 0);
  list_append_view(doc.lines, 19, 10, false, 0);
  list_append_view(doc.lines, 29, 4, true, 0);
  doc.line_count = doc.lines->count;
  // Items count from 1 and columns from 0: column 6, length 4 marks "view" in "first view". The
  // length of 99 below is cut to the six letters of "second", leaving its line feed unmarked, and
  // the last run marks only the "t" of "last". The third item stays plain.
  ASSERT_TRUE(item_mark_run(list_item_at(doc.lines, 1), 6, 4, true));
  ASSERT_TRUE(item_mark_run(list_item_at(doc.lines, 2), 0, 99, true));
  ASSERT_TRUE(item_mark_run(list_item_at(doc.lines, 4), 3, 1, true));
  keys("S");
  HeadlessExit end = run_until_end(quit_command);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(read("qs.out"),
            "first _\bv_\bi_\be_\bw\n_\bs_\be_\bc_\bo_\bn_\bd\nthird one\nlas_\bt\n");
}

TEST_F(QuitTest, TheWaitTextReachesTheTerminalBeforeTheSave) {
  add_lines(kLines);
  bool shown_before = false;
  // Called at each flush. The directory starts without qs.out, so one flush with the text on
  // screen and no such file yet proves the order. The flag is only ever set, so later flushes
  // cannot undo it.
  headless.on_flush = [&] {
    bool on_screen = false;
    for (int r = 0; r < 25; ++r)
      on_screen |= row_text(r).find("Please Wait - Processing Command") != std::string::npos;
    if (on_screen && !fs::exists("qs.out")) shown_before = true;
  };
  keys("S");
  run_until_end(quit_command);
  EXPECT_TRUE(shown_before);
  EXPECT_EQ(read("qs.out"), joined(kLines));
}

TEST_F(QuitTest, TheNewQsOutKeepsTheOldOnesPermissions) {
  add_lines(kLines);
  write("qs.out", "old\n");
  // A mode that a new file would not get under the common umask of 022, which gives 0644, so it
  // must come from the old file.
  chmod("qs.out", 0640);
  EXPECT_EQ(save_buffer(), 0);
  struct stat st {};
  ASSERT_EQ(stat("qs.out", &st), 0);
  // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(read("qs.out"), joined(kLines));
}

TEST_F(QuitTest, AQsOutThatMayNotBeWrittenIsLeftAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  add_lines(kLines);
  write("qs.out", "old\n");
  // The directory stays writable, and a rename needs no more than that, so the file's own mode has
  // to be what stops the save.
  chmod("qs.out", 0444);
  HeadlessExit end = run_until_end(save_buffer);
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(headless.out, "ERROR : FATAL: Unknown File IO Error\n");
  EXPECT_EQ(read("qs.out"), "old\n");
}

TEST_F(QuitTest, SaveWithAnEmptyBufferWritesNoFile) {
  keys("s");
  HeadlessExit end = run_until_end(quit_command);
  EXPECT_EQ(end.status, 0);
  EXPECT_TRUE(files().empty());
  EXPECT_EQ(headless.out, "Quillscroll is finished\n");
}

TEST_F(QuitTest, QuitWithoutSavingEmptiesTheBufferAndWritesNothing) {
  // Q in the quit menu, and q in browse mode, which quits at once in the same way.
  for (bool at_once : {false, true}) {
    SCOPED_TRACE(at_once ? "q" : "Q");
    // Each pass needs a fresh start, since the first one ends the program's run and leaves its
    // message in headless.out.
    menu_setup(1, 0);
    add_lines(kLines);
    keys(at_once ? "<PgDn>q" : "Q");
    HeadlessExit end = at_once ? run_until_end([] { browse_loop(); }) : run_until_end(quit_command);
    EXPECT_FALSE(end.script_ended);
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(doc.lines->count, 0);
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(headless.out, "Quillscroll is finished\n");
  }
}

TEST_F(QuitTest, AFailedWriteKeepsTheOldFileWhole) {
  // A file-size limit makes the writes fail as a full disk would.
  std::vector<std::string> many(200, std::string(70, 'x') + "\n");
  // 200 lines of 71 bytes are 14200 bytes, well past the limit of 4096 set below, so the save must
  // fail partway.
  add_lines(many);
  const std::string old = "the old qs.out\n";
  write("qs.out", old);
  struct sigaction ignore {
  }, before_sig{};
  // Going over the limit raises SIGXFSZ, which by default kills the process. Ignored, it lets the
  // write fail with an error instead, so it must be in place before the limit drops.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &before_sig);
  rlimit before_limit{};
  getrlimit(RLIMIT_FSIZE, &before_limit);
  rlimit small = before_limit;
  // Only the soft limit is lowered. The hard one stays, so an ordinary user can raise the soft
  // limit again afterwards.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  keys("S");
  HeadlessExit end = run_until_end(save_buffer);
  // Restored before the checks, so that the limit cannot touch the test program's own output, and
  // before the signal's old action returns.
  setrlimit(RLIMIT_FSIZE, &before_limit);
  sigaction(SIGXFSZ, &before_sig, nullptr);

  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(headless.out, "ERROR : FATAL: Unknown File IO Error\n");
  EXPECT_EQ(read("qs.out"), old);
  EXPECT_EQ(files(), std::vector<std::string>{"qs.out"}) << "the unfinished file is removed";
}

TEST_F(QuitTest, AQsOutThatCannotBeReplacedIsAnError) {
  // A directory in qs.out's place: the finished file cannot be renamed over it.
  add_lines(kLines);
  fs::create_directory("qs.out");
  HeadlessExit end = run_until_end(save_buffer);
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(headless.out, "ERROR : FATAL: Unknown File IO Error\n");
  EXPECT_TRUE(fs::is_directory("qs.out"));
  EXPECT_EQ(files(), std::vector<std::string>{"qs.out"});
}

// A rename acts on the name qs.out itself, so the link gives way to a regular file and its target
// keeps its text.
TEST_F(QuitTest, SaveReplacesALinkRatherThanWritingThroughIt) {
  add_lines(kLines);
  write("target", "kept\n");
  fs::create_symlink("target", "qs.out");
  EXPECT_EQ(save_buffer(), 0);
  EXPECT_EQ(read("target"), "kept\n");
  EXPECT_FALSE(fs::is_symlink("qs.out"));
  EXPECT_EQ(read("qs.out"), joined(kLines));
}

TEST_F(QuitTest, ChainOnExitHandsOverToZu) {
  struct Case {
    int colour;
    const char* key;
    const char* option;
  };
  const std::string zu = dir_ + "/bin/zu";
  write(zu, "#!/bin/sh\n");
  chmod(zu.c_str(), 0755);
  // The first value goes to menu_setup and decides the option expected: 1 gives -cq, 0 gives -mq.
  // The keys differ too, so the hand-over is checked both with a save and without.
  for (const Case c : {Case{1, "S", "-cq"}, Case{0, "Q", "-mq"}}) {
    SCOPED_TRACE(c.option);
    menu_setup(c.colour, 0);
    add_lines(kLines);
    settings.chain_on_exit = 1;
    headless.exec_fails = false;
    keys(c.key);
    HeadlessExit end = run_until_end(quit_command);
    EXPECT_EQ(end.status, 0);
    // Stops the test here if no call was recorded, since the lines below index the first one.
    ASSERT_EQ(headless.calls.size(), 1u);
    EXPECT_TRUE(headless.calls[0].exec);
    EXPECT_EQ(headless.calls[0].program, zu);
    // The program is the full path found, while the first argument is the bare name.
    EXPECT_EQ(headless.calls[0].args, (std::vector<std::string>{"zu", c.option}));
    EXPECT_EQ(headless.out, "") << "zu has taken over";
    EXPECT_EQ(doc.lines->count, 0);
  }
  // The second pass quits with Q and writes nothing, so the file is the one from the first pass.
  EXPECT_EQ(files(), std::vector<std::string>{"qs.out"})
      << "S saved the buffer before the hand-over";
}

// A zu in the current directory is never run, not even through a relative PATH entry.
TEST_F(QuitTest, WithoutZuOnPathTheProgramEndsNormally) {
  write("zu", "#!/bin/sh\n");
  chmod("zu", 0755);
  fs::create_directories("rel");
  write("rel/zu", "#!/bin/sh\n");
  chmod("rel/zu", 0755);
  // The second PATH adds the current directory, a relative one, and an empty last entry, which by
  // convention also means the current directory. Each leads to an executable zu, so following any
  // of them would record a call.
  for (const std::string& path : {dir_ + "/bin", dir_ + "/bin:.:rel:"}) {
    SCOPED_TRACE(path);
    menu_setup(1, 0);
    setenv("PATH", path.c_str(), 1);
    add_lines(kLines);
    settings.chain_on_exit = 1;
    keys("Q");
    HeadlessExit end = run_until_end(quit_command);
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(headless.calls.empty());
    EXPECT_EQ(headless.out, "Quillscroll is finished\n");
  }
}

TEST_F(QuitTest, ZuIsFoundAlongPath) {
  const std::string zu = dir_ + "/bin/zu";
  write(zu, "#!/bin/sh\n");
  chmod(zu.c_str(), 0755);
  std::string found;
  if (!find_on_path(found, "zu")) GTEST_SKIP() << "needs the PATH search of the paths module";
  add_lines(kLines);
  settings.chain_on_exit = 1;
  keys("Q");
  run_until_end(quit_command);
  ASSERT_EQ(headless.calls.size(), 1u);
  EXPECT_EQ(headless.calls[0].program, zu);
}

}  // namespace
