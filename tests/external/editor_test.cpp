// The external editor: the script in its private directory, the restart arguments and the
// hand-over to the launcher.
#include "external/editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/env.h"
#include "external/interpreter.h"
#include "help/shared_strings.h"
#include "menus/fixture.h"
#include "paths/find_on_path.h"
#include "platform/files.h"
#include "support/env_guard.h"

using namespace menus_test;
namespace fs = std::filesystem;

namespace {

// The Path comes from path_parse so that path_free can release it later. The parsed "x" is of no
// use: every field is overwritten, the first with an empty text.
Path* make_path(const std::string& dir, const std::string& name, const std::string& ext,
                const std::string& last) {
  Path* p = path_parse("x");
  *p = Path{"", dir, name, ext, last};
  return p;
}

// Takes ownership of value and frees what the global held. A null value just clears the global, as
// TearDown does. Never pass the pointer the global already holds: it would be freed and then kept.
void set_path(Path*& global, Path* value) {
  if (global) path_free(global);
  global = value;
}

// Gives the file's bytes unchanged. A file that cannot be opened gives an empty text, not an
// error, so a missing file shows up as a failed comparison.
std::string read(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A word for /bin/sh, for the test's own command lines.
std::string sh_word(const std::string& s) {
  // Inside single quotes the shell treats nothing as special except the closing quote. Each quote
  // in the text therefore closes the word, adds an escaped quote and opens it again: a'b becomes
  // 'a'\''b'. Keeping this apart from shell_quote means that a mistake there cannot hide itself in
  // the tests.
  std::string q = "'";
  for (char c : s)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The browsed file /<scratch>/DOCS/README.TXT, started from /<scratch>/WORK, EDITOR unset.
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = scratch_path("root");
    // Leftovers of an earlier run would show up in scripts() and in the checks for empty
    // directories.
    fs::remove_all(root_);
    docs_ = root_ + "/DOCS";
    work_ = root_ + "/WORK";
    fs::create_directories(docs_);
    fs::create_directories(work_);
    fs::create_directories(root_ + "/bin");
    tmp_ = root_ + "/tmp";
    fs::create_directories(tmp_);
    ::chmod(tmp_.c_str(), 0700);  // a parent no one else may write, whatever the umask
    setenv("TMPDIR", tmp_.c_str(), 1);
    // The old values are copied into strings before the variables change, because setenv and
    // unsetenv may invalidate the pointer getenv gave. had_editor_ tells an EDITOR that was unset
    // from one that was empty, which a string alone cannot.
    const char* editor = std::getenv("EDITOR");
    had_editor_ = editor != nullptr;
    if (editor) old_editor_ = editor;
    unsetenv("EDITOR");
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    // From here on a program is found by its bare name only in the test's own bin directory, so no
    // test can start a real editor by accident.
    setenv("PATH", (root_ + "/bin").c_str(), 1);
    menu_setup(1, 3);
    browse_file(docs_, "README", "TXT", "README.TXT");
    // The start directory differs from the browsed one, so the script's two cd lines can be told
    // apart.
    set_path(cur_dir_path, make_path(work_, "*", "*", "*.*"));
  }
  void TearDown() override {
    set_path(fil_path, nullptr);
    set_path(cur_dir_path, nullptr);
    if (had_editor_)
      setenv("EDITOR", old_editor_.c_str(), 1);
    else
      unsetenv("EDITOR");
    setenv("PATH", old_path_.c_str(), 1);
    // The program's own clean-up goes first, since a script's directory may lie in /tmp, where
    // removing root_ would not reach it.
    temp_remove_all();
    fs::remove_all(root_);
  }
  // Keeps fil_path and settings.file_name naming the same file. For the root directory the dir
  // part is dropped before the slash is added, which gives /A.TXT and not //A.TXT.
  void browse_file(const std::string& dir, const std::string& name, const std::string& ext,
                   const std::string& last) {
    set_path(fil_path, make_path(dir, name, ext, last));
    settings.file_name = (dir == "/" ? "" : dir) + "/" + last;
  }
  static bool env_readable() {
    std::string v;
    return copy_env(v, "PATH") == 1;
  }
  // A shell_quote that gives its text back unchanged counts as not working, and the test that runs
  // a real shell is then skipped.
  static bool quoting_works() { return shell_quote("a b") != "a b"; }

  // The scripts made so far, each in its own directory under tmp_.
  std::vector<std::string> scripts() const {
    // Every entry of tmp_ must be a directory, as iterating over a plain file throws. The order is
    // unspecified, and a directory with no file in it does not show, so an empty result alone does
    // not prove that tmp_ is empty.
    std::vector<std::string> all;
    for (const auto& d : fs::directory_iterator(tmp_))
      for (const auto& f : fs::directory_iterator(d.path()))
        all.push_back(f.path().string());
    return all;
  }

  std::string root_, docs_, work_, tmp_, old_editor_, old_path_;
  // Members are initialised before SetUp runs, so getenv still sees the caller's TMPDIR here and
  // not tmp_.
  EnvGuard tmpdir_{"TMPDIR", std::getenv("TMPDIR")};
  bool had_editor_ = false;
};

TEST_F(EditorTest, TheScriptForTheReadmeExample) {
  const std::string batch = write_edit_batch();
  EXPECT_EQ(fs::path(batch).filename(), "REA00000.bat");
  EXPECT_EQ(scripts(), std::vector<std::string>{batch});
  EXPECT_TRUE(fs::is_empty(docs_)) << "nothing beside the browsed file";
  struct stat dir_st {
  }, file_st{};
  ASSERT_EQ(::stat(fs::path(batch).parent_path().c_str(), &dir_st), 0);
  ASSERT_EQ(::stat(batch.c_str(), &file_st), 0);
  EXPECT_EQ(dir_st.st_mode & 0777, 0700u);
  EXPECT_EQ(file_st.st_mode & 077, 0u);
  // The first cd must succeed, or the editor would open a file of the same name in some other
  // directory. The editor's status is saved right after it ends, because the cd back sets $? anew;
  // the script then exits with the saved value.
  EXPECT_EQ(read(batch), "cd " + shell_quote(docs_) + " || exit 1\n" + "vi " +
                             shell_quote("README.TXT") + "\n" + "qs_status=$?\n" + "cd " +
                             shell_quote(work_) + "\n" + "exit $qs_status\n");
  // write_edit_batch also fills restart_args, the arguments for starting the browser again.
  EXPECT_EQ(restart_args.options, "-cqse");
  EXPECT_EQ(restart_args.speed, "5");
  EXPECT_EQ(restart_args.editor, "vi");
}

TEST_F(EditorTest, ScriptNames) {
  struct Case {
    const char* name;
    const char* want;
  };
  // A name gives at most its first three characters, then zeros up to eight: AB gets six zeros,
  // README is cut to REA and gets five. Characters are counted, not bytes, so the two accented
  // letters and x take five bytes but still get five zeros.
  const Case table[] = {
      {"README", "REA00000.bat"},
      {"AB", "AB000000.bat"},
      {"X", "X0000000.bat"},
      {"", "00000000.bat"},
      {"a b c", "a b00000.bat"},
      // UTF-8 characters are whole characters of the name; other bytes one each.
      {"\u00E9\u00E9x", "\u00E9\u00E9x00000.bat"},
      {"\u4E2D", "\u4E2D0000000.bat"},
      {"\xE9\xE9xy", "\xE9\xE9x00000.bat"},
  };
  for (const Case& c : table) {
    browse_file("/d/DOCS", c.name, "TXT", std::string(c.name) + ".TXT");
    EXPECT_EQ(edit_batch_name(), c.want) << c.name;
  }
}

TEST_F(EditorTest, AFileWithoutAnAbsoluteDirectoryIsBadData) {
  for (const char* dir : {"", "rel/dir"}) {
    browse_file("/x", "A", "TXT", "A.TXT");
    // Only the parsed path is spoiled; settings.file_name stays absolute, so the error can come
    // only from the check of fil_path.
    fil_path->dir = dir;
    HeadlessExit end = run_until_end(write_edit_batch);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(headless.out, "ERROR : Bad Data in fil_path\n");
    // The output adds up over runs; without this the second case would find the message twice.
    headless.out.clear();
  }
}

// The script's directory is made only where no one else can swap it: TMPDIR when the user or
// root owns it and, if others may write it, it has the sticky bit; else /tmp. A TMPDIR that is
// missing is no matter either.
TEST_F(EditorTest, TheScriptsDirectoryGoesOnlyWhereNoOneElseCanSwapIt) {
  const uid_t someone_else = 65534;
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* what;
    mode_t mode;  // 0: the directory is missing
    bool other_owner;
    bool taken;
  };
  const Case table[] = {
      {"missing", 0, false, false},
      {"private", 0700, false, true},
      {"sticky, open to all", 01777, false, true},
      {"open to all, not sticky", 0777, false, false},
      {"open to the group, not sticky", 0770, false, false},
      {"another user's, sticky", 01777, true, false},
      {"another user's, private", 0755, true, false},
  };
  for (const Case& c : table) {
    // Giving a directory to another user takes root, so without it these cases are reported and
    // passed over, and the others still run.
    if (c.other_owner && !root) {
      std::printf("skipped (not root: no second user to own a directory): %s\n", c.what);
      continue;
    }
    SCOPED_TRACE(c.what);
    const std::string dir = root_ + "/t";
    fs::remove_all(dir);
    if (c.mode != 0) {
      fs::create_directory(dir);
      // The mode is set in a step of its own because the umask trims the mode of a new directory:
      // with 022, 0777 would come out as 0755 and the case would test something else.
      ASSERT_EQ(::chmod(dir.c_str(), c.mode), 0);
      if (c.other_owner) {
        ASSERT_EQ(::chown(dir.c_str(), someone_else, someone_else), 0);
      }
    }
    setenv("TMPDIR", dir.c_str(), 1);
    const std::string batch = write_edit_batch();
    // The script lies in its private directory, and that lies in the chosen one, hence two steps
    // up.
    const std::string parent = fs::path(batch).parent_path().parent_path().string();
    EXPECT_EQ(parent, c.taken ? dir : "/tmp");
    struct stat st {};
    ASSERT_EQ(::stat(fs::path(batch).parent_path().c_str(), &st), 0);
    // The wider mask also covers the sticky, set-user and set-group bits, so the mode must be 0700
    // exactly.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    temp_remove_all();
    fs::remove_all(dir);
  }
}

// What stands beside the browsed file under the script's name (the browsed file itself, a file
// another user planted, a link) is never written, followed or removed; a directory that cannot
// be written is no matter.
TEST_F(EditorTest, NothingBesideTheBrowsedFileIsTouched) {
  const std::string victim = root_ + "/victim";
  std::ofstream(victim) << "kept\n";
  struct Case {
    const char* what;
    std::function<void(const std::string&)> plant;
  };
  const Case table[] = {
      {"the browsed file", [](const std::string& at) { std::ofstream(at) << "the text\n"; }},
      {"a planted script",
       [](const std::string& at) {
         std::ofstream(at) << "id > owned\n";
         ::chmod(at.c_str(), 0666);
       }},
      {"a link", [&](const std::string& at) { fs::create_symlink(victim, at); }},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    const std::string at = docs_ + "/REA00000.bat";
    // Removing a link removes the link itself, not the file it points to, so victim lives through
    // every case.
    fs::remove(at);
    c.plant(at);
    // For the link this reads through to victim, so a script written through the link would change
    // what is read afterwards.
    const std::string before = read(at);
    // The browsed name is chosen to collide: REA00000 is cut to REA and filled up with five zeros,
    // which gives the very same script name, REA00000.bat.
    browse_file(docs_, "REA00000", "bat", "REA00000.bat");
    ::chmod(docs_.c_str(), 0555);
    // docs_ is read-only just while the script is made; it must be writable again before the next
    // case removes and plants its file. For root the mode stops nothing, so there the comparisons
    // below carry the test alone.
    const std::string batch = write_edit_batch();
    ::chmod(docs_.c_str(), 0755);
    EXPECT_NE(batch, at);
    EXPECT_EQ(read(at), before);
    EXPECT_NE(read(batch).find("vi " + shell_quote("REA00000.bat")), std::string::npos);
    temp_remove_all();
  }
  EXPECT_EQ(read(victim), "kept\n");
  EXPECT_TRUE(scripts().empty()) << "the scripts and their directories go on the way out";
}

TEST_F(EditorTest, RestartOptions) {
  struct Case {
    int colour, tabs, seven, chain;
    int64_t delay;
    const char* options;
    const char* speed;
    int bytes = 0;
    int fixed = 0;
    int utf8 = 0;        // -u
    int eight_bit = 0;   // found at start-up: decided again when the browser comes back
    int packed_bytes = 0;  // -z
    int less = 0;          // -k: the keys of less stay after the editor
  };
  // The fourth row, traced: colour gives c, q is in every row, tabs not expanded give t, chaining
  // gives i, and s and e close the word: -cqtise. The speed is the delay divided by 600, so 3000
  // gives 5 and 7200 gives 12. Letters keep a fixed order, with a before f and f before k.
  const Case table[] = {
      {1, 1, 0, 0, 3000, "-cqse", "5"},
      {0, 1, 0, 0, 3000, "-mqse", "5"},
      {0, 0, 1, 0, 3000, "-mqtwse", "5"},
      {1, 0, 0, 1, 3000, "-cqtise", "5"},
      {1, 0, 1, 1, 7200, "-cqtwise", "12"},
      {1, 1, 0, 0, 30000, "-cqse", "50"},
      {1, 1, 0, 0, 600, "-cqse", "1"},
      {1, 1, 0, 0, 3000, "-cqase", "5", 1},
      {1, 1, 1, 0, 3000, "-cqwase", "5", 1},
      {1, 1, 0, 0, 3000, "-cqfse", "5", 0, 1},
      {0, 0, 0, 1, 3000, "-mqtafise", "5", 1, 1},
      {1, 1, 0, 0, 3000, "-cqufse", "5", 0, 1, 1},
      {1, 1, 0, 0, 3000, "-cqse", "5", 0, 0, 0, 1},
      {1, 1, 0, 0, 3000, "-cqzse", "5", 0, 0, 0, 0, 1},
      {1, 1, 0, 0, 3000, "-cqkse", "5", 0, 0, 0, 0, 0, 1},
      {0, 0, 0, 1, 3000, "-mqtfkise", "5", 0, 1, 0, 0, 0, 1},
  };
  // Every setting is assigned for every row, zeros included, so that no letter is carried over
  // from the row before.
  for (const Case& c : table) {
    settings.colour_mode = c.colour;
    settings.expand_tabs = c.tabs;
    settings.seven_bit_mode = c.seven;
    settings.chain_on_exit = c.chain;
    settings.byte_glyphs = c.bytes;
    settings.fixed_height = c.fixed;
    settings.force_utf8 = c.utf8;
    settings.eight_bit_text = c.eight_bit;
    settings.decompress_off = c.packed_bytes;
    settings.less_keys = c.less;
    settings.scroll_delay = c.delay;
    write_edit_batch();
    temp_remove_all();
    EXPECT_EQ(restart_args.options, c.options);
    EXPECT_EQ(restart_args.speed, c.speed) << c.delay;
  }
}

TEST_F(EditorTest, TheEditorNamedAtStartUpIsUsedAndPassedOn) {
  settings.editor_given = 1;
  settings.editor_name = "ed";
  setenv("EDITOR", "nano", 1);
  const std::string batch = write_edit_batch();
  // The newline in front ties the editor to the start of a line; without it a longer command
  // ending in "ed " would match too.
  EXPECT_NE(read(batch).find("\ned " + shell_quote("README.TXT") + "\n"), std::string::npos);
  EXPECT_EQ(restart_args.editor, "ed");
}

// The editor taken from EDITOR is passed on to the browser started again, so that the next E
// runs it too.
TEST_F(EditorTest, EditorFromTheEnvironmentIsUsedWholeAndPassedOn) {
  if (!env_readable()) GTEST_SKIP() << "needs copy_env of the shared strings";
  struct Case {
    const char* value;
    // What the script runs and what the restarted browser is given are held apart, because they
    // differ for ~/bin/ed: the script runs it, but vi is passed on.
    const char* command;
    const char* passed;
  };
  const Case table[] = {
      {"ed", "ed", "ed"},
      {"vim -R", "vim -R", "vim -R"},
      {"  myed  ", "myed", "myed"},
      {"/usr/local/bin/longeditorname", "/usr/local/bin/longeditorname",
       "/usr/local/bin/longeditorname"},  // no 8-character cut
      {"~/bin/ed", "~/bin/ed", "vi"},     // the command line would not take it
      {"", "vi", "vi"},
      {"   ", "vi", "vi"},
  };
  for (const Case& c : table) {
    setenv("EDITOR", c.value, 1);
    // The script must be read before temp_remove_all deletes it.
    const std::string text = read(write_edit_batch());
    temp_remove_all();
    EXPECT_NE(text.find(std::string("\n") + c.command + " " + shell_quote("README.TXT") + "\n"),
              std::string::npos)
        << "EDITOR=" << c.value << ": " << text;
    EXPECT_EQ(restart_args.editor, c.passed) << "EDITOR=" << c.value;
  }
}

// The script run by /bin/sh with a stand-in editor that writes its directory and arguments.
TEST_F(EditorTest, AwkwardNamesReachTheEditorAsOneWord) {
  if (!quoting_works()) GTEST_SKIP() << "needs shell_quote of the interpreter module";
  const std::string record = root_ + "/record";
  const std::string editor = root_ + "/bin/rec";
  // The directory is written with > and starts the record afresh; each argument is then added on a
  // line of its own in brackets, so a name split into two words would show as two lines. The full
  // redirect paths keep the record outside the directories under test.
  std::ofstream(editor) << "#!/bin/sh\npwd > " << sh_word(record)
                        << "\nfor a; do printf '[%s]\\n' \"$a\" >> " << sh_word(record)
                        << "; done\n";
  chmod(editor.c_str(), 0755);
  settings.editor_given = 1;
  // The added option shows that the editor's text is left for the shell to split, while the file
  // name stays one word.
  settings.editor_name = editor + " -R";
  struct Case {
    const char* dir;
    const char* last;
    const char* seen;  // the file name as the editor got it
  };
  // A name that begins with a dash reaches the editor with ./ in front, or it would be taken for
  // options.
  const Case table[] = {
      {"/my docs $HOME", "it's a \"b\" $x `y`;.txt", "it's a \"b\" $x `y`;.txt"},
      {"/plain", "-rf.txt", "./-rf.txt"},
      {"/a'b", "semi;colon & amp|pipe>out", "semi;colon & amp|pipe>out"},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.last);
    const std::string dir = root_ + c.dir;
    fs::create_directories(dir);
    browse_file(dir, "x", "", c.last);
    const std::string batch = write_edit_batch();
    // Without this, an editor that never ran would leave the record of the case before to be
    // compared.
    fs::remove(record);
    // The shell starts in root_, so the directory in the record can only come from the script's
    // own cd.
    const std::string cmd = "cd " + sh_word(root_) + " && /bin/sh " + sh_word(batch);
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(read(record), dir + "\n[-R]\n[" + c.seen + "]\n");
    // An unquoted >out in the last name would have made this file.
    EXPECT_FALSE(fs::exists(dir + "/out")) << "nothing the names hold was run";
    temp_remove_all();
  }
}

TEST_F(EditorTest, EditHandsOverToTheLauncherBesideTheProgram) {
  const std::string own = fs::read_symlink("/proc/self/exe").parent_path().string();
  if (!fs::exists(own + "/qse")) GTEST_SKIP() << "no qse beside the test program";
  // The exec is let through, so the run ends with status 0 and the call can be looked at.
  headless.exec_fails = false;
  HeadlessExit end = run_until_end(edit_file);
  EXPECT_EQ(end.status, 0);
  ASSERT_EQ(headless.calls.size(), 1u);
  const ProcessCall& call = headless.calls[0];
  EXPECT_TRUE(call.exec);
  EXPECT_EQ(call.program, own + "/qse");
  // After a successful hand-over the script must still be there, since the launcher is given its
  // path.
  ASSERT_EQ(scripts().size(), 1u);
  // In order: the launcher's own name, the script, the browser to start again, its options, speed
  // and editor, and last the full path of the browsed file.
  EXPECT_EQ(call.args, (std::vector<std::string>{"qse", scripts()[0], own + "/qs", "-cqse", "5",
                                                 "vi", docs_ + "/README.TXT"}));
  EXPECT_EQ(row_text(0), std::string(80, ' '));
  EXPECT_EQ(video.cursor_start, 6);
  EXPECT_EQ(video.cursor_end, 7);
}

TEST_F(EditorTest, ALauncherThatCannotStartIsFatal) {
  HeadlessExit end = run_until_end(edit_file);
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(headless.out, "ERROR : Failed to Execute Batch File\n");
  EXPECT_TRUE(scripts().empty()) << "the script and its directory are removed";
  // scripts() lists files only; a private directory left behind empty would be seen only here.
  EXPECT_TRUE(fs::is_empty(tmp_));
}

TEST_F(EditorTest, TheLauncherBesideTheProgramComesBeforePath) {
  const std::string own = fs::read_symlink("/proc/self/exe").parent_path().string();
  if (!fs::exists(own + "/qse")) GTEST_SKIP() << "no qse beside the test program";
  // PATH holds just this bin directory, so a search of PATH would find this qse; the recorded
  // program shows that the one beside the test program was taken.
  const std::string qse = root_ + "/bin/qse";
  std::ofstream(qse) << "#!/bin/sh\n";
  chmod(qse.c_str(), 0755);
  headless.exec_fails = false;
  run_until_end(edit_file);
  ASSERT_EQ(headless.calls.size(), 1u);
  EXPECT_EQ(headless.calls[0].program, own + "/qse");
}

}  // namespace
