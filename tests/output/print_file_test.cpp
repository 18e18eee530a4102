// Print to file: the name prompt, the question for an existing file, the error boxes and the
// bytes written, with real files in a scratch directory.
#include "output/print_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/browse_loop.h"
#include "output/output_support.h"

namespace {

class PrintFile : public ::testing::Test {
 protected:
  ScratchDir dir;

  void SetUp() override {
    program_reset(1);
    make_numbered_buffer(30);
  }

  // Runs the F command on the queued keys; the script must be enough to end it.
  int print() {
    int result = -1;
    HeadlessExit end = run_until_end([&] {
      const Done done = print_to_file();
      browse_apply(done.after);  // as the browse loop does
      result = done.result;
    });
    EXPECT_EQ(end.status, -1) << "the command ended the program";
    EXPECT_FALSE(end.script_ended) << "the command wanted more keys";
    return result;
  }

  // Runs the F command until the script runs out (to look at a box waiting for its key).
  void print_until_script_ends() {
    HeadlessExit end = run_until_end([] { print_to_file(); });
    EXPECT_TRUE(end.script_ended);
  }
};

TEST_F(PrintFile, ABlockGoesToANewFileByteForByte) {
  program_reset(1);
  make_buffer({"plain\n", "_\bm_\ba_\br_\bk\tend\n", "third\n", "fourth\n"});
  std::string name = dir / "new.txt";
  keys(name + "<Enter><Down><Down><Enter>");
  EXPECT_EQ(print(), 1);
  EXPECT_EQ(file_text(name), "plain\n_\bm_\ba_\br_\bk\tend\nthird\n");
  EXPECT_EQ(last_file_name, name);
  EXPECT_EQ(block_stack->count, 0);
  EXPECT_EQ(browse.screen_drawn, 0);
}

TEST_F(PrintFile, TheWaitTextReachesTheTerminalBeforeTheBlockIsWritten) {
  std::string name = dir / "new.txt";
  bool shown_before = false;
  headless.on_flush = [&] {
    struct stat st {};
    const bool written = ::stat(name.c_str(), &st) == 0 && st.st_size > 0;
    if (cells_text(24, 0, 32) == "Please Wait - Processing Command" && !written)
      shown_before = true;
  };
  keys(name + "<Enter><Down><Enter>");
  EXPECT_EQ(print(), 1);
  EXPECT_TRUE(shown_before);
  EXPECT_EQ(file_text(name), numbered(1, 2));
}

TEST_F(PrintFile, AnExistingFileIsAppendedToOverwrittenOrLeft) {
  struct Case {
    const char* answers;  // typed after the name and Enter, up to PRINT mode
    std::string content;
    int bells;
  };
  const Case cases[] = {
      {"A", "old\nline 1\n", 0},
      {"a", "old\nline 1\n", 0},
      {"OY", "line 1\n", 0},
      {"oy", "line 1\n", 0},
      {"Oqy", "line 1\n", 1},              // a wrong letter at the overwrite question rings
      {"x<Break>3A", "old\nline 1\n", 0},  // the exists question ignores other keys
      // No, Enter and Cancel lead back to the prompt, where Ctrl-R offers the name.
      {"On<C-r><Enter>A", "old\nline 1\n", 0},
      {"O<Enter><C-r><Enter>A", "old\nline 1\n", 0},
      {"C<C-r><Enter>OY", "line 1\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    program_reset(1);
    make_numbered_buffer(30);
    std::string name = dir / "old.txt";
    write_text(name, "old\n");
    keys(name + "<Enter>" + c.answers + "<Enter>");
    EXPECT_EQ(print(), 1);
    EXPECT_EQ(file_text(name), c.content);
    EXPECT_EQ(bells(), c.bells);
  }
}

TEST_F(PrintFile, CancelAndAnEmptyNameLeaveTheFileAlone) {
  std::string name = dir / "old.txt";
  write_text(name, "old\n");
  keys(name + "<Enter>C<Enter>");
  EXPECT_EQ(print(), 1);
  EXPECT_EQ(file_text(name), "old\n");
  EXPECT_EQ(last_file_name, "");  // Enter on the empty entry forgets the name
}

TEST_F(PrintFile, TheQuestionsAreShownAfterTheName) {
  std::string name = dir / "old.txt";
  write_text(name, "old\n");
  keys(name + "<Enter>O");
  print_until_script_ends();
  EXPECT_EQ(row_text(2).substr(0, 44), " Input File Name (^R to repeat last file) - ");
  EXPECT_EQ(row_text(3).substr(0, 2 + name.size() + 1), "> " + name + " ");
  EXPECT_EQ(row_text(4).substr(0, 51), "File Exists: (A)ppend, (O)verwrite or (C)ancel? - O");
  EXPECT_EQ(row_text(5).substr(0, 34), "Overwrite - are you sure? [y/N] - ");
  EXPECT_EQ(row_text(10), std::string(80, '='));
}

TEST_F(PrintFile, TheFiftiethCharacterAcceptsTheName) {
  std::string name = dir / "";
  name += std::string(50 - name.size(), 'n');
  ASSERT_EQ(name.size(), 50u);
  keys(name + "<Enter>");  // this Enter already ends PRINT mode
  EXPECT_EQ(print(), 1);
  EXPECT_EQ(file_text(name), "line 1\n");
  EXPECT_TRUE(headless.keys.empty());
}

TEST_F(PrintFile, BlanksRingTheBellAndBackspaceEdits) {
  std::string name = dir / "ab";
  keys(name.substr(0, name.size() - 1) + " <Tab><C-j><C-k><C-l>xy<BS><BS>" + "b.txt<Enter><Enter>");
  EXPECT_EQ(print(), 1);
  EXPECT_EQ(bells(), 5);
  EXPECT_EQ(file_text(name + ".txt"), "line 1\n");
}

TEST_F(PrintFile, EscClearsTheEntryAndOtherKeysAreIgnored) {
  std::string name = dir / "e.txt";
  keys("junk<Esc><F1><Up><BS>" + name + "<Enter><Enter>");
  EXPECT_EQ(print(), 1);
  EXPECT_EQ(file_text(name), "line 1\n");
  EXPECT_EQ(bells(), 0);
}

TEST_F(PrintFile, AFileThatCannotBeOpenedShowsTheBox) {
  struct Case {
    int colour;
    std::string name;
    const char* answers;
    int attr;
  };
  const Case cases[] = {
      {1, dir.path, "A", 0x4F},  // a directory: bright white on red
      {1, dir.path, "OY", 0x4F},
      {0, dir.path, "A", 0x8F},              // blinking bright white on black
      {1, dir / "missing/x.txt", "", 0x4F},  // a missing directory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + c.answers);
    program_reset(c.colour);
    make_numbered_buffer(30);
    keys(c.name + "<Enter>" + c.answers);
    print_until_script_ends();
    EXPECT_EQ(cells_text(6, 11, 24), "     ILLEGAL FILE NAME !");
    EXPECT_EQ(attr_at(6, 11), c.attr);
    EXPECT_EQ(cells_text(3, 10, 1), "\xC9");  // the frame's top left corner
    EXPECT_EQ(cells_text(9, 40, 1), "\xBC");  // and bottom right
  }
}

TEST_F(PrintFile, AfterTheBoxAKeyLeadsBackToThePrompt) {
  keys(dir.path + "<Enter>Akx<BS><C-r>");
  // k answers the box; x empties the remembered name, so Ctrl-R then finds nothing.
  HeadlessExit end = run_until_end([] { print_to_file(); });
  EXPECT_TRUE(end.script_ended);  // waiting for the key after "No previous pattern"
  EXPECT_EQ(row_text(3).substr(0, 45), "> No previous pattern - Hit a key to continue");
}

// The file changes only once a block is chosen: Esc in PRINT mode, an empty block or Ctrl-Break
// leave it (or its absence) as it was, and nothing else in its directory.
TEST_F(PrintFile, NothingChosenLeavesTheFileAsItWas) {
  struct Case {
    bool exists;
    const char* answers;
    const char* leave;  // the keys that end PRINT mode
  };
  const Case cases[] = {
      {false, "", "<Down><Esc>"}, {true, "OY", "<Down><Esc>"},   {true, "A", "<Down><Esc>"},
      {true, "OY", "<Up>"},       {true, "OY", "<Down><Break>"}, {false, "", "<Down><Break>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answers) + c.leave);
    program_reset(1);
    make_numbered_buffer(30);
    std::string name = dir / "esc.txt";
    std::filesystem::remove(name);
    if (c.exists) write_text(name, "old\n");
    keys(name + "<Enter>" + c.answers + c.leave);
    HeadlessExit end = run_until_end([] { print_to_file(); });
    EXPECT_FALSE(end.script_ended);
    EXPECT_EQ(std::filesystem::exists(name), c.exists);
    if (c.exists) {
      EXPECT_EQ(file_text(name), "old\n");
    }
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path))
      ++entries;
    EXPECT_EQ(entries, c.exists ? 1u : 0u) << "no file of the program's is left";
  }
}

TEST_F(PrintFile, AFailedWriteShowsTheWriteErrorBox) {
  keys("/dev/full<Enter>OY<Down><Enter>");
  print_until_script_ends();  // the box waits for its key
  EXPECT_EQ(cells_text(6, 11, 24), "     CANNOT WRITE FILE !");
  EXPECT_EQ(attr_at(6, 11), 0x4F);
  EXPECT_EQ(block_stack->count, 0);  // the lines not written are freed
}

TEST_F(PrintFile, TheCommandEndsAfterTheWriteErrorBox) {
  keys("/dev/full<Enter>OY<Enter>x");
  EXPECT_EQ(print(), 1);
  EXPECT_TRUE(headless.keys.empty());
}

TEST_F(PrintFile, ASecondCommandOffersThePreviousName) {
  std::string name = dir / "twice.txt";
  keys(name + "<Enter><Enter>");
  EXPECT_EQ(print(), 1);
  keys("<C-r><Enter>A<Down><Enter>");
  EXPECT_EQ(print(), 1);
  EXPECT_EQ(file_text(name), "line 1\nline 1\nline 2\n");
}

TEST_F(PrintFile, AnEmptyNameEndsTheCommand) {
  keys("<Enter>");
  EXPECT_EQ(print(), 1);
  EXPECT_EQ(block_stack->count, 0);
  EXPECT_EQ(browse.screen_drawn, 0);
}

TEST_F(PrintFile, AnEmptyBufferOnlyRingsTheBell) {
  program_reset(1);
  EXPECT_EQ(print_to_file().result, 0);
  EXPECT_EQ(bells(), 1);
}

TEST_F(PrintFile, CtrlBreakAtThePromptOrTheOverwriteQuestionEndsTheProgram) {
  std::string name = dir / "old.txt";
  write_text(name, "old\n");
  for (std::string script : {std::string("ab<Break>"), name + "<Enter>O<Break>"}) {
    SCOPED_TRACE(script);
    program_reset(1);
    make_numbered_buffer(30);
    keys(script + "<Enter>");
    HeadlessExit end = run_until_end([] { print_to_file(); });
    EXPECT_EQ(end.status, 1);
    EXPECT_FALSE(end.script_ended);
  }
  EXPECT_EQ(file_text(name), "old\n");
}

}  // namespace

// A typed UTF-8 name is the file's name, its 50 characters counted as characters; UTF-8 lines
// go to the file byte for byte.
TEST_F(PrintFile, AUtf8NameAndUtf8Lines) {
  program_reset(1);
  make_buffer({"R\xC3\xA9my \xE4\xB8\xAD\n", "two\n"});
  std::string name = dir / "r\xC3\xA9sum\xC3\xA9-\xE4\xB8\xAD.txt";
  keys(name + "<Enter><Enter>");
  EXPECT_EQ(print(), 1);
  EXPECT_EQ(file_text(name), "R\xC3\xA9my \xE4\xB8\xAD\n");
  std::string prefix = dir / "";
  std::string full = prefix;
  for (size_t i = prefix.size(); i < 50; ++i)
    full += "\xC3\xA9";
  keys(full + "<Enter>");  // the fiftieth character accepts; this Enter ends PRINT mode
  EXPECT_EQ(print(), 1);
  EXPECT_EQ(file_text(full), "R\xC3\xA9my \xE4\xB8\xAD\n");
}
