// Start-up: the status line, the companion file names, the loading box and the ways qs_main
// ends before browsing.
#include "app/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "core/cmdline.h"
#include "core/settings.h"
#include "help/shared_strings.h"
#include "platform/video.h"
#include "screen/console.h"
#include "support/env_guard.h"
#include "support/harness.h"
#include "text/utf8.h"

namespace {
// The words are taken by value so that the pointers in argv stay good for the whole call. A null
// pointer closes argv as it does for a real main, and the count passed is words.size(), which
// leaves that null out.
HeadlessExit run_qs(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  return run_until_end([&] { qs_main(static_cast<int>(words.size()), argv.data()); });
}

// Gives the whole expected output of a run that ends in an error, so a test comparing it with
// headless.out also proves that nothing else was written.
std::string error(const std::string& message) { return "ERROR : " + message + "\n"; }

// A working directory with a directory "sub" in it, a PATH directory holding a help file, and
// COMSPEC naming a shell that exists.
class QsMain : public ::testing::Test {
 protected:
  // The order of these members matters: tools and work are built from root, and the PATH guard
  // takes its value from tools.
  std::string root = scratch_dir(scratch_path("root"));
  std::string tools = root + "/tools";
  std::string work = root + "/work";
  EnvGuard path{"PATH", tools.c_str()};
  EnvGuard comspec{"COMSPEC", "/bin/sh"};
  EnvGuard qst{"QST", nullptr};
  // Optional because members are constructed before SetUp runs, and work exists only once SetUp
  // has created it.
  std::optional<CwdGuard> cwd;

  void SetUp() override {
    program_reset(1);
    std::filesystem::create_directories(tools);
    std::filesystem::create_directories(work + "/sub");
    std::ofstream(tools + "/help.qs") << "HELP page\n0\n";
    cwd.emplace(work);
  }
};
}  // namespace

TEST(StatusLine, IsEightyColumnsOfTextAndRule) {
  // The text before the name takes 30 columns, the name 6, " == Lines : " 12 and "3 " 2. That
  // makes 50, so 30 rule characters fill the row.
  std::string line = make_status_line("/A.TXT", 3);
  EXPECT_EQ(line, "== Quillscroll 2.00 == File : /A.TXT == Lines : 3 " + std::string(30, '='));
  // 36 is the longest name that fits whole beside a one-digit count: 30 + 36 + 12 + 2 = 80. No
  // room is left for the rule, so the row ends in the space after the count.
  EXPECT_EQ(make_status_line(std::string(36, 'n'), 0).size(), 80u);
  EXPECT_EQ(make_status_line(std::string(36, 'n'), 0).back(), ' ');
}

TEST(StatusLine, ALongNameIsShortenedFromTheLeft) {
  std::string name = "/home/u/" + std::string(60, 'd') + "/the-end.txt";
  std::string line = make_status_line(name, 3);
  ASSERT_EQ(line.size(), 80u);
  EXPECT_TRUE(line.starts_with("== Quillscroll 2.00 == File : ...")) << line;
  EXPECT_TRUE(line.ends_with("dd/the-end.txt == Lines : 3 ")) << line;
  // 38 characters are two more than fit, so the dots take 3 of the 36 columns and the last 33
  // characters stay: 32 times "n" and the "Z".
  line = make_status_line(std::string(37, 'n') + "Z", 0);
  EXPECT_EQ(line.size(), 80u);
  EXPECT_EQ(line, "== Quillscroll 2.00 == File : ..." + std::string(32, 'n') + "Z == Lines : 0 ");
  // The count is never cut; the name gives way to it. With 19 digits only 18 columns remain for
  // the name, the dots and its last 15 characters.
  line = make_status_line(name, INT64_MAX);
  EXPECT_EQ(line.size(), 80u);
  EXPECT_TRUE(line.ends_with("txt == Lines : 9223372036854775807 ")) << line;
}

TEST(StatusLine, ControlBytesInTheNameShowAsQuestionMarks) {
  // A name holding a line feed, a bell, a backspace and a carriage return stays one row.
  std::string line = make_status_line("/w/a b\n\a\bc\r", 3);
  EXPECT_EQ(line, "== Quillscroll 2.00 == File : /w/a b???c? == Lines : 3 " + std::string(25, '='));
  // The literal is split after \x9b because a hex escape would otherwise take in the "2" that
  // follows. Both 0x7F and the lone byte 0x9B must show as question marks, one column each.
  line = make_status_line(
      "/w/\x7f\x9b"
      "2J",
      3);
  EXPECT_EQ(line, "== Quillscroll 2.00 == File : /w/??2J == Lines : 3 " + std::string(29, '='));
}

TEST(CompanionFiles, TemporaryFileGoesWhereQstSays) {
  {
    // Each guard but the last has its own block, so that its value of QST is gone before the next
    // one is set.
    EnvGuard qst("QST", "/var/tmp/qs");
    EXPECT_EQ(temp_file_name(), "/var/tmp/qs/qst000.t");
  }
  {
    EnvGuard qst("QST", "");
    EXPECT_EQ(temp_file_name(), "qst000.t");
  }
  EnvGuard qst("QST", nullptr);
  EXPECT_EQ(temp_file_name(), "qst000.t");
}

TEST(CompanionFiles, HelpFileIsLookedForAlongPathThenBesideTheProgram) {
  std::string root = scratch_dir(scratch_path("tools"));
  std::string empty = root + "/empty";
  std::filesystem::create_directory(empty);
  std::ofstream(root + "/help.qs") << "x\n";
  {
    // The first directory on the path holds no help file, so finding the one in root shows that
    // the search goes on past a miss.
    EnvGuard path("PATH", (empty + ":" + root).c_str());
    EXPECT_EQ(find_help_file(), root + "/help.qs");
  }
  EnvGuard path("PATH", empty.c_str());
  std::string exe(PATH_MAX, '\0');
  // readlink returns the length and writes no terminator, so the string is cut to that length
  // before its directory is taken.
  exe.resize(static_cast<size_t>(readlink("/proc/self/exe", exe.data(), exe.size())));
  std::string beside = std::filesystem::path(exe).parent_path().string() + "/help.qs";
  // What is expected depends on where the test program was built: a help.qs beside it is found
  // there, and without one the bare name comes back.
  EXPECT_EQ(find_help_file(), std::filesystem::exists(beside) ? beside : "help.qs");
}

TEST(LoadingBox, IsDrawnInItsColours) {
  for (int colour : {1, 0}) {
    program_reset(colour);
    loading_box();
    const int attr = colour ? 0xCF : 0x8F;
    // 0xC9 and 0xBC are the upper left and lower right corners of a double frame in code page 437.
    // The box covers rows 2 to 8 and columns 1 to 29, which leaves 27 columns inside for the text.
    EXPECT_EQ(cells_text(2, 1, 1), "\xC9");
    EXPECT_EQ(cells_text(8, 29, 1), "\xBC");
    EXPECT_EQ(cells_text(5, 2, 27), " LOADING FILE: PLEASE WAIT ");
    EXPECT_EQ(attr_at(2, 1), attr);
    EXPECT_EQ(attr_at(5, 10), attr);
    EXPECT_EQ(attr_at(8, 29), attr);
    // One row below the box and one column to its right, the attribute must still be 0x07, so the
    // colour does not spill over.
    EXPECT_EQ(attr_at(9, 1), 0x07);
    EXPECT_EQ(attr_at(5, 30), 0x07);
  }
}

TEST_F(QsMain, AloneWritesThePlainUsageOnAClearedScreen) {
  set_cursor(3, 3);
  // The "x" is a marker: it is gone afterwards only if the program cleared the screen.
  con_write("x");
  HeadlessExit e = run_qs({"qs"});
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(headless.out, std::string(usage_text) + "\n");
  EXPECT_EQ(cells_text(3, 3, 1), " ");
}

TEST_F(QsMain, UnknownLetterIsNamedBeforeThePlainUsageWithoutClearing) {
  set_cursor(3, 3);
  con_write("x");
  HeadlessExit e = run_qs({"qs", "-X", "a.txt"});
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(headless.out, "ERROR : unknown option -X\n" + std::string(usage_text) + "\n");
  EXPECT_EQ(cells_text(3, 3, 1), "x");
  // Output adds up over runs, so it is emptied before each further comparison.
  headless.out.clear();
  run_qs({"qs", "-q\x1b", "a.txt"});  // a control character is written as "?"
  EXPECT_EQ(headless.out, "ERROR : unknown option -?\n" + std::string(usage_text) + "\n");
}

TEST_F(QsMain, BadCommandLinesEndThroughTheErrorExit) {
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      // What is wrong on the "ERROR : " line, then the usage text.
      {{"qs", "-qq", "sub"}, error("option -q given twice" + std::string(usage_text))},
      {{"qs", "-bc", "sub"}, error("one colour only: -b, -c or -m" + std::string(usage_text))},
      {{"qs", "sub", "-m"}, error("a colour option after the file name" + std::string(usage_text))},
      {{"qs", "-s", "99999999999999999999", "sub"},
       error("the speed is a number from 1 to 50" + std::string(usage_text))},
      {{"qs", "\\sub"}, error("File name must begin with alphanumeric character")},
      {{"qs", ".sub"}, error("Cannot open .sub")},  // a hidden file's name is a name
      {{"qs", "missing.txt"}, error("Cannot open missing.txt")},
      {{"qs", "./missing.txt"}, error("Cannot open ./missing.txt")},
  };
  // A wrong option brings the usage text directly after its message, while a bad file name gives
  // the message alone. The twenty nines do not fit in 64 bits and must get the same answer as any
  // speed out of range.
  for (const auto& c : cases) {
    headless.out.clear();
    HeadlessExit e = run_qs(c.args);
    EXPECT_EQ(e.status, 1) << c.args[1];
    EXPECT_EQ(headless.out, c.out) << c.args[1];
  }
}

TEST_F(QsMain, TheInterpreterIsComspecElseShellElseTheShOfPosix) {
  {
    EnvGuard c("COMSPEC", nullptr);
    EnvGuard s("SHELL", nullptr);
    // A directory serves as the probe: it passes the start-up checks and fails only on loading.
    // Its "not a legal file" message therefore shows that the interpreter was accepted.
    run_qs({"qs", "-q", "sub"});
    EXPECT_EQ(headless.out, error(work + "/sub is not a legal file"));
    EXPECT_EQ(settings.comspec_path, "/bin/sh");
  }
  {
    headless.out.clear();
    // A COMSPEC that is set but names no existing file is an error, even with a good SHELL: the
    // fallback is for an unset or empty variable only.
    EnvGuard c("COMSPEC", "/no/such/command.com");
    EnvGuard s("SHELL", "/bin/sh");
    run_qs({"qs", "sub"});
    EXPECT_EQ(headless.out, error("Cannot find COMMAND.COM"));
  }
  {
    headless.out.clear();
    EnvGuard c("COMSPEC", nullptr);
    EnvGuard s("SHELL", "/no/such/sh");
    run_qs({"qs", "sub"});
    EXPECT_EQ(headless.out, error("Cannot find COMMAND.COM"));
  }
  {
    headless.out.clear();
    EnvGuard c("COMSPEC", "");  // empty is unset, as for every variable
    EnvGuard s("SHELL", "");
    run_qs({"qs", "-q", "sub"});
    EXPECT_EQ(headless.out, error(work + "/sub is not a legal file"));
    EXPECT_EQ(settings.comspec_path, "/bin/sh");
  }
  headless.out.clear();
  EnvGuard c("COMSPEC", "");
  EnvGuard s("SHELL", "/bin/sh");
  run_qs({"qs", "-q", "sub"});
  EXPECT_EQ(headless.out, error(work + "/sub is not a legal file"));
  EXPECT_EQ(settings.comspec_path, "/bin/sh");
}

TEST_F(QsMain, NoTerminalEndsTheProgramBeforeAnythingIsShown) {
  headless.terminal = false;
  HeadlessExit e = run_qs({"qs", "sub"});
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(headless.out, error("Cannot open the terminal"));
  EXPECT_EQ(headless.flushes, 0);
  // With -q too: the terminal is asked for before any text is read.
  headless.out.clear();
  run_qs({"qs", "-q", "sub"});
  EXPECT_EQ(headless.out, error("Cannot open the terminal"));
  // Unlike the directory, this file could be loaded, so the terminal is the only thing left to
  // fail.
  std::ofstream(work + "/a.txt") << "one line\n";
  headless.out.clear();
  e = run_qs({"qs", "-q", "a.txt"});
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(headless.out, error("Cannot open the terminal"));
  EXPECT_EQ(headless.flushes, 0);
}

TEST_F(QsMain, ADirectoryPassesTheChecksAndFailsToLoadUnderItsFullName) {
  HeadlessExit e = run_qs({"qs", "sub"});
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(headless.out, error(work + "/sub is not a legal file"));
  EXPECT_EQ(settings.file_name, work + "/sub");
  EXPECT_EQ(settings.help_file, tools + "/help.qs");
  EXPECT_EQ(settings.temp_file, "qst000.t");
  // The "0" line of the help file is not part of the page, and the page starts with a line feed.
  EXPECT_EQ(shared.help_pages[0], "\nHELP page\n");
  EXPECT_EQ(shared.menu_bar.size(), 58u);
  // The lines below dereference both pointers, so the test must stop here if either is null.
  ASSERT_TRUE(fil_path && cur_dir_path);
  EXPECT_EQ(fil_path->dir, work);
  EXPECT_EQ(fil_path->last, "sub");
  EXPECT_EQ(cur_dir_path->dir, work);
  EXPECT_EQ(cur_dir_path->name, "*");
  // The title screen was shown (it turns echo on), then the error cleared the screen in 7.
  EXPECT_EQ(get_echo(), 1);
  EXPECT_GT(headless.flushes, 0);
  EXPECT_EQ(attr_at(12, 40), 0x07);
  EXPECT_EQ(row_text(1), std::string(80, ' '));
  EXPECT_EQ(headless.sigint_ignored, 0);
}

TEST_F(QsMain, QuietStartShowsNothingAndRelativeNamesAreNormalised) {
  EnvGuard q("QST", root.c_str());
  // From work, ".." leads to root, "work" back again, and "sub/.." cancels out, which leaves work
  // + "/sub".
  run_qs({"qs", "-q", "../work/./sub/../sub"});
  EXPECT_EQ(headless.out, error(work + "/sub is not a legal file"));
  EXPECT_EQ(settings.temp_file, root + "/qst000.t");
  EXPECT_EQ(get_echo(), 0);
  EXPECT_EQ(headless.flushes, 0);
  headless.out.clear();
  run_qs({"qs", "-q", work + "//sub/"});
  EXPECT_EQ(headless.out, error(work + "/sub is not a legal file"));
}

// A name that holds escape sequences must not reach the user's terminal as they stand.
TEST_F(QsMain, HostileNamesAreWrittenWithTheirControlBytesAsQuestionMarks) {
  const std::string name = "c\x1b]2;PWNED\a\x1b[2J\x1b[HFAKE PROMPT$ .txt";
  const std::string shown = "c?]2;PWNED??[2J?[HFAKE PROMPT$ .txt";
  run_qs({"qs", "-q", name});
  EXPECT_EQ(headless.out, error("Cannot open " + shown));
  // Now the same name exists as a directory. It is found under its real bytes, which shows that
  // question marks replace them only in what is written.
  std::filesystem::create_directory(work + "/" + name);
  headless.out.clear();
  run_qs({"qs", "-q", name});
  EXPECT_EQ(headless.out, error(work + "/" + shown + " is not a legal file"));
}

TEST_F(QsMain, StartsAtTheRootDirectory) {
  // At the root the directory already ends in a slash, so joining must not add a second one:
  // "/tmp", not "//tmp".
  CwdGuard at_root("/");
  run_qs({"qs", "-q", "tmp"});
  EXPECT_EQ(headless.out, error("/tmp is not a legal file"));
  ASSERT_TRUE(cur_dir_path);
  EXPECT_EQ(cur_dir_path->dir, "/");
  EXPECT_EQ(fil_path->dir, "/");
}

TEST(StatusLine, AUtf8NameIsCountedAndShortenedByCharacters) {
  std::string line = make_status_line("/home/r\xC3\xA9my/\xE4\xB8\xAD.txt", 3);
  // Bytes and columns differ here: the accented letter is two bytes in one column, the Chinese one
  // three bytes in two columns.
  EXPECT_EQ(text::columns(line, true), 80u);
  EXPECT_NE(line.find("/home/r\xC3\xA9my/\xE4\xB8\xAD.txt == Lines : 3 ="), std::string::npos);
  std::string long_name = "/";
  for (int i = 0; i < 40; ++i)
    long_name += "\xE4\xB8\xAD";  // 80 columns of wide characters
  // After the dots 33 columns remain, and 16 wide characters fill 32 of them. A seventeenth would
  // not fit, yet the row must still come to 80 columns.
  line = make_status_line(long_name, 3);
  EXPECT_EQ(text::columns(line, true), 80u);
  EXPECT_TRUE(line.starts_with("== Quillscroll 2.00 == File : ...\xE4\xB8\xAD")) << line;
  EXPECT_TRUE(text::sequence_length_at(line, line.find("...") + 3) == 3);  // no character cut
  settings.byte_glyphs = 1;  // every byte a glyph: bytes are columns
  line = make_status_line(long_name, 3);
  EXPECT_EQ(line.size(), 80u);
  // The setting is global, so it is put back by hand for the tests that follow.
  settings.byte_glyphs = 0;
}

TEST_F(QsMain, TheScreenTakesATallTerminalsHeightUnlessFixed) {
  std::ofstream(work + "/f.txt") << "one\ntwo\n";
  const struct {
    const char* options;
    int rows;
  } cases[] = {{"-q", 50}, {"-qf", 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    // Both rounds share one test, so the program is reset before the terminal's height is set for
    // the next run.
    program_reset(1);
    headless.terminal_rows = 50;
    EXPECT_TRUE(run_qs({"qs", c.options, "f.txt"}).script_ended);  // browsing, waiting for a key
    EXPECT_EQ(video_rows(), c.rows);
    // The last row holds the report and the one above it the status line, so text ends at row rows
    // - 3: 47 of 50, or 22 of 25. The report gives that figure although the file has only two
    // lines.
    EXPECT_EQ(cells_text(c.rows - 1, 0, 30),
              "Top Line = 1, Bottom Line = " + std::to_string(c.rows - 3));
    EXPECT_EQ(cells_text(c.rows - 2, 0, 14), "== Quillscroll");
  }
}
