// The launcher qse, run as the program it is: the script first, then the browser in its place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

// Wraps a word in single quotes for the shell. A quote inside closes the quoting, stands escaped
// and opens it again: it's becomes 'it'\''s'. An empty string gives '', which is still one
// argument.
std::string sh_word(const std::string& s) {
  std::string q = "'";
  for (char c : s)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A missing file reads as an empty string, so a check on a record that was not written fails on
// its text instead of throwing.
std::string read(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void write_script(const std::string& name, const std::string& text) {
  // The unnamed stream is closed at the end of this statement, so the text is complete before
  // anything runs it.
  std::ofstream(name) << text;
  chmod(name.c_str(), 0755);
}

class Qse : public ::testing::Test {
 protected:
  void SetUp() override {
    qse_ = fs::read_symlink("/proc/self/exe").parent_path().string() + "/qse";
    if (!fs::exists(qse_)) GTEST_SKIP() << "qse is not built beside the tests";
    // Set only after the skip above, so dir_ stays empty in a skipped test and TearDown removes
    // nothing.
    dir_ = scratch_path("qse");
    fs::remove_all(dir_);
    // The blank in the name splits the script's and the browser's paths in two wherever a step
    // forgets to quote them.
    fs::create_directories(dir_ + "/my dir");
    record_ = dir_ + "/record";
    // A stand-in browser that writes its arguments.
    browser_ = dir_ + "/my dir/qs";
    // One bracketed line per argument shows where each begins and ends, so 'vim -R' passed whole
    // differs from two words. Appending keeps what the script wrote earlier to the same record,
    // which shows the order of the two.
    write_script(browser_, "#!/bin/sh\nfor a; do printf '[%s]\\n' \"$a\" >> " + sh_word(record_) +
                               "; done\n");
    batch_ = dir_ + "/my dir/REA00000.bat";
    // Files and directories writable by the user alone, whatever umask the tests run under.
    old_umask_ = umask(022);
    // The directory was made before the umask changed, so its mode has to be set by hand.
    chmod((dir_ + "/my dir").c_str(), 0755);
  }
  void TearDown() override {
    umask(old_umask_);
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // Runs qse with the words given (already quoted) and gives its exit status.
  int run(const std::string& words) {
    // The words reach the shell as they are, so callers must quote them. Both output files are
    // truncated on each run, so err holds the messages of the last run alone.
    const std::string cmd = sh_word(qse_) + " " + words + " </dev/null >" +
                            sh_word(dir_ + "/out") + " 2>" + sh_word(dir_ + "/err");
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The six words in the order qse takes them; the last four are the ones the browser is given.
  std::string restart_words(const std::string& browser) {
    return sh_word(batch_) + " " + sh_word(browser) + " -cqse 5 'vim -R' " +
           sh_word(dir_ + "/a file.txt");
  }

  std::string qse_, dir_, record_, browser_, batch_;
  mode_t old_umask_ = 0;
};

TEST_F(Qse, RunsTheScriptThenStartsTheBrowserWithTheFourArguments) {
  std::ofstream(batch_) << "echo script >> " << sh_word(record_) << "\n";
  EXPECT_EQ(run(restart_words(browser_)), 0);
  EXPECT_EQ(read(record_), "script\n[-cqse]\n[5]\n[vim -R]\n[" + dir_ + "/a file.txt]\n");
  EXPECT_FALSE(fs::exists(batch_)) << "the script is removed once it has run";
}

TEST_F(Qse, TheBrowserStartsEvenWhenTheScriptFails) {
  std::ofstream(batch_) << "exit 3\n";
  EXPECT_EQ(run(restart_words(browser_)), 0);
  // "[-cqse]" and its line feed are eight characters, so this checks that the browser's first
  // argument opens the record.
  EXPECT_EQ(read(record_).substr(0, 8), "[-cqse]\n");
}

TEST_F(Qse, TheBrowsersExitStatusIsTheLaunchers) {
  std::ofstream(batch_) << ":\n";
  write_script(browser_, "#!/bin/sh\nexit 7\n");
  EXPECT_EQ(run(restart_words(browser_)), 7);
}

TEST_F(Qse, ABrowserThatCannotStartIsReported) {
  std::ofstream(batch_) << ":\n";
  EXPECT_EQ(run(restart_words(dir_ + "/nowhere/qs")), 1);
  EXPECT_NE(read(dir_ + "/err").find("qse: cannot start " + dir_ + "/nowhere/qs"),
            std::string::npos);
}

// A script or directory that another user could change (or did: a directory swapped in by
// another user, with that user's script) is not run; the browser still starts, and what stands
// there is left alone.
TEST_F(Qse, AScriptOthersCouldChangeIsNotRun) {
  const uid_t someone_else = 65534;
  const std::string marker = dir_ + "/ran";
  const std::string real = dir_ + "/real.bat";
  struct Case {
    const char* what;
    std::function<void()> plant;
    bool needs_root;
  };
  const std::string my_dir = dir_ + "/my dir";
  const Case table[] = {
      {"its directory open to others", [&] { chmod(my_dir.c_str(), 0777); }, false},
      {"the script open to others", [&] { chmod(batch_.c_str(), 0666); }, false},
      {"the script a link",
       [&] {
         // The link leads to the same script with its mode unchanged, so being a link is the one
         // thing wrong in this row.
         fs::rename(batch_, real);
         fs::create_symlink(real, batch_);
       },
       false},
      {"another user's directory and script",
       [&] {
         EXPECT_EQ(chown(batch_.c_str(), someone_else, someone_else), 0);
         EXPECT_EQ(chown(my_dir.c_str(), someone_else, someone_else), 0);
       },
       true},
  };
  for (const Case& c : table) {
    if (c.needs_root && geteuid() != 0) {
      std::printf("skipped (not root: no second user to plant the script): %s\n", c.what);
      continue;
    }
    SCOPED_TRACE(c.what);
    fs::remove(record_);
    fs::remove(marker);
    // Removes a link itself, not its target. Were it left, the write below would go through it
    // into real.bat.
    fs::remove(batch_);
    fs::remove(real);
    chmod(my_dir.c_str(), 0755);
    std::ofstream(batch_) << "touch " << sh_word(marker) << "\n";
    c.plant();
    EXPECT_EQ(run(restart_words(browser_)), 0);
    EXPECT_FALSE(fs::exists(marker)) << "the script ran";
    EXPECT_NE(read(dir_ + "/err").find("qse: " + batch_ + " is not run: "), std::string::npos)
        << read(dir_ + "/err");
    EXPECT_EQ(read(record_).substr(0, 8), "[-cqse]\n") << "the browser starts all the same";
    // symlink_status does not follow the link, so real.bat cannot stand in for a link that was
    // removed.
    EXPECT_TRUE(fs::exists(fs::symlink_status(batch_))) << "what stood there is left alone";
    // Gives the directory back to the running user after the chown row. A failure counts for root
    // alone, since the second half is true for other users.
    EXPECT_EQ(chown(my_dir.c_str(), geteuid(), getegid()) == 0 || geteuid() != 0, true);
  }
}

// The shell's "not found" of an editor that is missing is followed by the launcher's word.
TEST_F(Qse, AnEditorThatCannotBeRunIsReported) {
  // By shell convention 127 is a command not found and 126 one found but not executable. The
  // script merely exits with them, so no editor is involved.
  for (int status : {127, 126}) {
    std::ofstream(batch_) << "exit " << status << "\n";
    EXPECT_EQ(run(restart_words(browser_)), 0);
    EXPECT_NE(read(dir_ + "/err").find("qse: the editor could not be run (status " +
                                       std::to_string(status) + ")"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(batch_));
  }
}

TEST_F(Qse, WrongArgumentCountsGiveTheUsage) {
  // No words, then five and seven: one below and one above the six that qse takes.
  for (const char* words : {"", "a b c d e", "a b c d e f g"}) {
    EXPECT_EQ(run(words), 1) << words;
    // Searching backwards from position 0 can match only at the start, so the usage must be the
    // first thing written.
    EXPECT_EQ(read(dir_ + "/err").rfind("usage: qse BATCH QS OPTIONS SPEED EDITOR FILE\n", 0), 0u)
        << words;
    EXPECT_FALSE(fs::exists(record_));
  }
}

}  // namespace
