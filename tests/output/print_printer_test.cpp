// Print to the printer: the temporary file's contents when the print command runs, the command
// line given to the interpreter, the file's removal, and what stands at the file's name.
#include "output/print_printer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "app/browse_loop.h"
#include "output/output_support.h"
#include "support/env_guard.h"

// Runs the printer command on queued keys with a real temporary file in a scratch directory, while
// the call to the command interpreter is only recorded. The recording fires a hook at the moment
// the print command would run, and the fixture uses it to look at the temporary file before the
// program deletes it. A test queues its keys first, then runs the command either expecting it to
// return or expecting the program to end. Afterwards it checks the recorded call, what the hook
// saw and what is left on disk.
extern char** environ;

namespace {

// Sets an environment variable for one test and puts the old value back.

// What the temporary file was while the print command ran.
struct SeenAtRun {
  bool exists = false;
  std::string content;
  // Permission bits only, without the file type. This and the content keep their defaults when no
  // file was found.
  mode_t mode = 0;
};

class PrintPrinter : public ::testing::Test {
 protected:
  ScratchDir dir;
  EnvGuard comspec{"COMSPEC", "/bin/sh"};
  // Empty until the hook has run, which keeps "no print command ran" apart from "it ran but the
  // file was missing".
  std::optional<SeenAtRun> seen;

  void SetUp() override {
    program_reset(1);
    make_numbered_buffer(30);
    // Set after program_reset; the tests that reset the program a second time assign the name
    // again too.
    settings.temp_file = dir / "qst000.t";
    headless.on_run = [this](const ProcessCall&) { look_at_temp_file(); };
  }

  // The file the print command names (its last word, in single quotes).
  static std::string printed_file() {
    // Needs a recorded call and a name without quotes in it. For "lp -- 'qst000.t'", 16 characters
    // long, the quote is at 6, so 16 - 6 - 2 = 8 characters are taken from position 7.
    const std::string& cmd = headless.calls.back().args.back();
    const size_t open = cmd.find('\'');
    return cmd.substr(open + 1, cmd.size() - open - 2);
  }

  void look_at_temp_file() {
    SeenAtRun s;
    struct stat st;
    const std::string path = printed_file();
    // lstat does not follow links, so a link at the name is described as itself and not as its
    // target.
    s.exists = ::lstat(path.c_str(), &st) == 0;
    if (s.exists) {
      s.mode = st.st_mode & 07777;
      s.content = file_text(path);
    }
    seen = s;
  }

  int print() {
    // Stays -1 if the program ends inside the command, because the assignment after it is then not
    // reached.
    int result = -1;
    HeadlessExit end = run_until_end([&] {
      const Done done = print_to_printer();
      browse_apply(done.after);  // as the browse loop does
      result = done.result;
    });
    EXPECT_EQ(end.status, -1) << "the command ended the program";
    EXPECT_FALSE(end.script_ended) << "the command wanted more keys";
    return result;
  }

  // Runs the command expecting the program to end; gives what it wrote to standard output.
  std::string print_expecting_end() {
    // The Done value is dropped and not applied to the browse state, since the command is not
    // expected to return.
    HeadlessExit end = run_until_end([] { print_to_printer(); });
    EXPECT_EQ(end.status, 1);
    EXPECT_FALSE(end.script_ended);
    return headless.out;
  }

  // Uses lstat so that a dangling link would still count as something left behind.
  bool temp_file_left() const {
    struct stat st;
    return ::lstat(settings.temp_file.c_str(), &st) == 0;
  }
};

TEST_F(PrintPrinter, TheBlockAndAFormFeedGoToTheInterpretersPrintCommand) {
  keys("<Down><Down><Enter>");
  EXPECT_EQ(print(), 1);
  // Asserted, not just expected, because the next line indexes the list.
  ASSERT_EQ(headless.calls.size(), 1u);
  const ProcessCall& call = headless.calls[0];
  EXPECT_FALSE(call.exec);
  EXPECT_EQ(call.program, "/bin/sh");
  EXPECT_EQ(call.args,
            (std::vector<std::string>{"/bin/sh", "-c", "lp -- '" + settings.temp_file + "'"}));
  ASSERT_TRUE(seen && seen->exists);
  EXPECT_EQ(seen->content, numbered(1, 3) + "\f");
  EXPECT_EQ(seen->mode, 0600u);
  EXPECT_FALSE(temp_file_left());
  EXPECT_EQ(browse.screen_drawn, 0);
  EXPECT_EQ(cells_text(24, 0, 32), "Please Wait - Processing Command");
}

TEST_F(PrintPrinter, TheWaitTextReachesTheTerminalBeforeTheFileIsWritten) {
  bool shown_before = false;
  headless.on_flush = [&] {
    struct stat st {};
    // An existing but empty file does not count as written; only bytes in it do. One flush with
    // the wait text on row 24 and no bytes yet is enough, and later flushes cannot undo it.
    const bool written = ::stat(settings.temp_file.c_str(), &st) == 0 && st.st_size > 0;
    if (cells_text(24, 0, 32) == "Please Wait - Processing Command" && !written)
      shown_before = true;
  };
  keys("<Down><Enter>");
  EXPECT_EQ(print(), 1);
  EXPECT_TRUE(shown_before);
}

TEST_F(PrintPrinter, MarkedLinesAndTabsReachThePrinterAsStored) {
  // The reset discards the numbered buffer from SetUp, so the file name and the hook are set up
  // again below.
  program_reset(1);
  make_buffer({"_\bm_\ba_\br_\bk\tx\n", "two\n"});
  settings.temp_file = dir / "qst000.t";
  headless.on_run = [this](const ProcessCall&) { look_at_temp_file(); };
  keys("<Enter>");
  EXPECT_EQ(print(), 1);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->content, "_\bm_\ba_\br_\bk\tx\n\f");
}

TEST_F(PrintPrinter, WithoutQstTheFileIsInTheCurrentDirectoryAndGoneAfterwards) {
  std::string cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path);
  settings.temp_file = "qst000.t";
  keys("<Enter>");
  int result = print();
  bool left = std::filesystem::exists(dir / "qst000.t");
  // Goes back before the first assertion that can leave the test early, so that later tests do not
  // run inside a scratch directory that has been removed. The check for a leftover file above uses
  // the full path.
  std::filesystem::current_path(cwd);
  EXPECT_EQ(result, 1);
  ASSERT_EQ(headless.calls.size(), 1u);
  EXPECT_EQ(headless.calls[0].args[2], "lp -- 'qst000.t'");
  ASSERT_TRUE(seen && seen->exists);
  EXPECT_EQ(seen->content, "line 1\n\f");
  EXPECT_FALSE(left);
}

TEST_F(PrintPrinter, AnEmptyBlockPrintsNothingAndRemovesTheFile) {
  for (const char* script : {"<Esc>", "<Up>", "<Down><Esc>"}) {
    SCOPED_TRACE(script);
    // The program is not reset between scripts, so calls recorded in one round would otherwise
    // count in the next.
    headless.calls.clear();
    keys(script);
    EXPECT_EQ(print(), 1);
    EXPECT_TRUE(headless.calls.empty());
    EXPECT_FALSE(temp_file_left());
  }
}

TEST_F(PrintPrinter, TheInterpreterIsComspecAtTheTimeOfTheCall) {
  // Set after SetUp has already put /bin/sh in COMSPEC, so the new value is used only if the
  // variable is read when printing. This guard goes out of scope before the fixture's, which then
  // puts back the value from before the test.
  EnvGuard other("COMSPEC", "/bin/dash");
  keys("<Enter>");
  EXPECT_EQ(print(), 1);
  ASSERT_EQ(headless.calls.size(), 1u);
  EXPECT_EQ(headless.calls[0].program, "/bin/dash");
  EXPECT_EQ(headless.calls[0].args[0], "/bin/dash");
}

// Runs the recorded call for real, with a stand-in lp first on PATH that keeps its arguments
// and a copy of the file it is given.
TEST_F(PrintPrinter, AQstWithBlanksAndShellSyntaxIsOneWord) {
  // The directory name holds blanks, command separators, both forms of command substitution and a
  // single quote, the one character that would end a single-quoted word. If the quoting failed,
  // the touch commands would leave files behind.
  std::string qst = dir / "a b;touch pwned1;`touch pwned2`$(touch pwned3)'q\"x&|<>*";
  ASSERT_TRUE(std::filesystem::create_directory(qst));
  settings.temp_file = qst + "/qst000.t";
  std::string bin = dir / "bin";
  std::filesystem::create_directory(bin);
  std::string capture = dir / "captured";
  // This lp records its argument count and arguments, then copies its second argument, because the
  // first is "--".
  write_text(bin + "/lp",
             "#!/bin/sh\n"
             "printf '%s\\n' \"$#\" \"$@\" > \"$LP_CAPTURE.args\"\n"
             "cat \"$2\" > \"$LP_CAPTURE\"\n");
  ::chmod((bin + "/lp").c_str(), 0755);
  EnvGuard path(
      "PATH", (bin + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"))
                  .c_str());
  EnvGuard capture_env("LP_CAPTURE", capture.c_str());
  std::string cwd = std::filesystem::current_path();
  // The touch commands use relative names, so anything they created would land in the scratch
  // directory, where the loop near the end looks.
  std::filesystem::current_path(dir.path);

  int status = -1;
  // Takes the place of the fixture's hook, whose search for the quoted name could not cope with
  // the quote in this path.
  headless.on_run = [&](const ProcessCall& call) {
    std::vector<char*> argv;
    for (const std::string& a : call.args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    // posix_spawn does not search PATH, which is fine for the full path in COMSPEC; the shell
    // itself then finds lp through the PATH passed in environ. If the spawn fails, status stays -1
    // and the exit check below fails.
    if (posix_spawn(&pid, call.program.c_str(), nullptr, nullptr, argv.data(), environ) == 0) {
      // Waiting here lets lp finish its copy before the program goes on to erase the file.
      waitpid(pid, &status, 0);
    }
  };
  keys("<Down><Enter>");
  int result = print();
  std::filesystem::current_path(cwd);

  EXPECT_EQ(result, 1);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(file_text(capture + ".args"), "2\n--\n" + settings.temp_file + "\n");
  EXPECT_EQ(file_text(capture), numbered(1, 2) + "\f");
  for (const char* f : {"pwned1", "pwned2", "pwned3"})
    EXPECT_FALSE(std::filesystem::exists(dir / f)) << f;
  EXPECT_FALSE(temp_file_left());
}

// Whatever stands at the name already (an older print, a link, another user's file, the browsed
// file itself) stays as it was: the next free name is taken, a new private file.
TEST_F(PrintPrinter, ATakenNameIsLeftAsItIsAndTheNextFreeOneIsUsed) {
  std::string victim = dir / "victim";
  struct Case {
    const char* what;
    // Puts the obstacle at settings.temp_file. It runs after the name is set and after leftovers
    // of the previous case are cleared.
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"an older print",
       [&] {
         write_text(settings.temp_file, "an older print\n");
         ::chmod(settings.temp_file.c_str(), 0644);
       }},
      {"link to a file",
       [&] {
         write_text(victim, "keep\n");
         ::symlink(victim.c_str(), settings.temp_file.c_str());
       }},
      {"dangling link",
       [&] {
         std::filesystem::remove(victim);
         ::symlink(victim.c_str(), settings.temp_file.c_str());
       }},
      {"fifo", [&] { ::mkfifo(settings.temp_file.c_str(), 0600); }},
      {"directory", [&] { std::filesystem::create_directory(settings.temp_file); }},
      {"second name of a file",
       [&] {
         write_text(victim, "keep\n");
         ::link(victim.c_str(), settings.temp_file.c_str());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program_reset(1);
    make_numbered_buffer(30);
    settings.temp_file = dir / "qst000.t";
    headless.on_run = [this](const ProcessCall&) { look_at_temp_file(); };
    // remove_all is needed because a case may have planted a directory; a planted link is removed
    // itself, not its target.
    std::filesystem::remove_all(settings.temp_file);
    std::filesystem::remove(victim);
    c.plant();
    // Taken with lstat, so for the links it records the link's own inode and mode. The same two
    // values afterwards show that the planted entry was neither replaced nor given other
    // permissions.
    struct stat before {};
    ::lstat(settings.temp_file.c_str(), &before);
    keys("<Enter>");
    EXPECT_EQ(print(), 1);
    ASSERT_EQ(headless.calls.size(), 1u);
    EXPECT_EQ(printed_file(), dir / "qst001.t");
    ASSERT_TRUE(seen && seen->exists);
    EXPECT_EQ(seen->content, "line 1\n\f");
    EXPECT_EQ(seen->mode, 0600u);
    EXPECT_FALSE(std::filesystem::exists(dir / "qst001.t"));
    struct stat after {};
    ASSERT_EQ(::lstat(settings.temp_file.c_str(), &after), 0) << "what was planted stays";
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (std::string(c.what) == "an older print") {
      EXPECT_EQ(file_text(settings.temp_file), "an older print\n");
    }
    if (std::string(c.what) == "dangling link") {
      // Writing through the link would have created its missing target.
      EXPECT_FALSE(std::filesystem::exists(victim));
    } else if (std::filesystem::exists(victim)) {
      EXPECT_EQ(file_text(victim), "keep\n");
    }
  }
}

TEST_F(PrintPrinter, OnlyWhenEveryNameIsTakenItIsFatal) {
  // Takes the 1000 names from qst000.t to qst999.t except 998, so the search has to pass 998 taken
  // names before it finds a free one.
  for (int n = 0; n <= 999; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "qst%03d.t", n);
    if (n != 998) write_text(dir / name, "taken\n");
  }
  keys("<Enter>");
  EXPECT_EQ(print(), 1);
  EXPECT_EQ(printed_file(), dir / "qst998.t");
  // The first print erased its own file, so the name is filled again to leave none free for the
  // second.
  write_text(dir / "qst998.t", "taken\n");
  keys("<Enter>");
  std::string out = print_expecting_end();
  EXPECT_NE(out.find("ERROR : FATAL: Cannot Open Temporary File\n"), std::string::npos) << out;
  EXPECT_EQ(file_text(dir / "qst000.t"), "taken\n");
}

TEST_F(PrintPrinter, AFailedWriteShowsTheBoxPrintsNothingAndRemovesTheFile) {
  // A file size limit makes the writes fail part way, as a full disk does.
  struct rlimit old_limit;
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  struct rlimit small = old_limit;
  // Three lines of 7 bytes and the form feed make 22 bytes, so a limit of 10 is hit partway. Only
  // the soft limit changes, which allows it to be raised again afterwards.
  small.rlim_cur = 10;
  // Going over the limit raises SIGXFSZ, which by default kills the process; with the signal
  // ignored the write returns an error instead. It is ignored before the limit is lowered and put
  // back after the limit is restored.
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &small);
  keys("<Down><Down><Enter>");  // the script ends at the box's key
  // Called directly because print() would report the script running out as a failure, and here
  // that is how the test stops at the box.
  HeadlessExit end = run_until_end([] { print_to_printer(); });
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);

  EXPECT_TRUE(end.script_ended);
  EXPECT_EQ(cells_text(6, 11, 24), "     CANNOT WRITE FILE !");
  EXPECT_EQ(attr_at(6, 11), 0x4F);
  EXPECT_TRUE(headless.calls.empty());
  EXPECT_FALSE(temp_file_left());
  // The lines that did not reach the file must not stay on the stack, since a block stack in use
  // is fatal to the next print.
  EXPECT_EQ(block_stack->count, 0);
}

TEST_F(PrintPrinter, CtrlBreakInPrintModeRemovesTheFileAndEndsTheProgram) {
  keys("<Down><Break>");
  print_expecting_end();
  EXPECT_TRUE(headless.calls.empty());
  EXPECT_FALSE(temp_file_left());
}

TEST_F(PrintPrinter, ABlockStackInUseIsFatal) {
  stack_push_str("left over\n", block_stack);
  std::string out = print_expecting_end();
  EXPECT_NE(out.find("ERROR : FATAL: Stack Error While Reading Buffer\n"), std::string::npos)
      << out;
  EXPECT_FALSE(temp_file_left());
}

TEST_F(PrintPrinter, ATemporaryFileThatCannotBeErasedIsFatal) {
  // Removes the file while the print command runs, so the program's own attempt to erase it
  // afterwards fails.
  headless.on_run = [](const ProcessCall&) { ::unlink(printed_file().c_str()); };
  keys("<Enter>");
  std::string out = print_expecting_end();
  EXPECT_NE(out.find("ERROR : FATAL: Cannot erase temporary file\n"), std::string::npos) << out;
}

TEST_F(PrintPrinter, AMissingQstDirectoryIsFatal) {
  // With the directory itself missing, no other number in the name can help, so the command ends
  // the program.
  settings.temp_file = dir / "missing/qst000.t";
  keys("<Enter>");
  std::string out = print_expecting_end();
  EXPECT_NE(out.find("ERROR : FATAL: Cannot Open Temporary File\n"), std::string::npos) << out;
}

TEST_F(PrintPrinter, AnEmptyBufferOnlyRingsTheBell) {
  // Leaves the main buffer without lines, unlike SetUp. The file name is set again so that the
  // check below looks in the scratch directory.
  program_reset(1);
  settings.temp_file = dir / "qst000.t";
  EXPECT_EQ(print_to_printer().result, 0);
  EXPECT_EQ(bells(), 1);
  EXPECT_FALSE(temp_file_left());
  EXPECT_TRUE(headless.calls.empty());
}

}  // namespace
