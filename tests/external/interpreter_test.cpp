// The command interpreter calls: which interpreter, its arguments, and the quoting that makes
// any text one shell word.
#include "external/interpreter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "support/env_guard.h"
#include "support/harness.h"

namespace {

// Checks which interpreter a command goes to, what arguments it gets, and that quoted text
// survives a shell. The tests on this fixture start no process: headless records each call and
// gives back a chosen status. They share that record and the settings, so both are reset before
// each test. The quoting tests need no reset, and one of them runs the real /bin/sh.
class Interpreter : public ::testing::Test {
 protected:
  void SetUp() override { program_reset(1); }
};

TEST_F(Interpreter, RunCommandPicksComspecThenShellThenSh) {
  struct Case {
    const char* comspec;
    const char* shell;
    std::string expected;
  };
  const Case cases[] = {
      {"/bin/dash", "/bin/bash", "/bin/dash"},
      {nullptr, "/bin/bash", "/bin/bash"},
      {"", "/bin/bash", "/bin/bash"},  // set but empty names no program
      {nullptr, nullptr, "/bin/sh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // A null value means the variable is unset. Both guards last to the end of the turn, so they
    // cover the call below.
    EnvGuard comspec("COMSPEC", c.comspec);
    EnvGuard shell("SHELL", c.shell);
    // Calls pile up over the turns, and calls[0] must be the one from this turn.
    headless.calls.clear();
    run_command("lp -- 'x'");
    ASSERT_EQ(headless.calls.size(), 1u);
    EXPECT_EQ(headless.calls[0].program, c.expected);
    EXPECT_EQ(headless.calls[0].args, (std::vector<std::string>{c.expected, "-c", "lp -- 'x'"}));
    EXPECT_FALSE(headless.calls[0].exec);
  }
}

TEST_F(Interpreter, RunCommandPassesLongCommandsWholeAndGivesTheStatus) {
  EnvGuard comspec("COMSPEC", "/bin/sh");
  std::string command = "echo " + std::string(300, 'x');
  for (int status : {0, 3, 127, -1}) {
    headless.calls.clear();
    headless.run_result = status;
    headless_push_word('x');
    EXPECT_EQ(run_command(command), status);
    ASSERT_EQ(headless.calls.size(), 1u);
    EXPECT_EQ(headless.calls[0].args[2], command);
    // A failure (lp missing: the interpreter's "not found") stays on the screen until a key.
    EXPECT_EQ(headless.calls[0].held, status != 0) << status;
    EXPECT_EQ(headless.keys.empty(), status != 0) << "the key that ends the wait";
    headless.keys.clear();
  }
}

TEST_F(Interpreter, RunShellRunsComspecFromStartUpWithNoArguments) {
  EnvGuard comspec("COMSPEC", "/bin/dash");  // changed since start-up: not used
  settings.comspec_path = "/bin/bash";
  headless_push_word('x');
  run_shell("Back we go");
  ASSERT_EQ(headless.calls.size(), 1u);
  EXPECT_EQ(headless.calls[0].program, "/bin/bash");
  EXPECT_EQ(headless.calls[0].args, (std::vector<std::string>{"/bin/bash"}));
  // The shell's output stays, the return text after it, until a key.
  EXPECT_TRUE(headless.calls[0].held);
  EXPECT_EQ(headless.calls[0].held_text, "\nBack we go\n");
}

TEST(ShellQuote, QuotesInSingleQuotes) {
  // Empty text must still give a word, or the argument would vanish from the command.
  EXPECT_EQ(shell_quote(""), "''");
  EXPECT_EQ(shell_quote("/tmp/qst000.t"), "'/tmp/qst000.t'");
  EXPECT_EQ(shell_quote("it's"), "'it'\\''s'");
  // Each quote closes the word, adds an escaped quote and opens it again, hence the empty pairs at
  // both ends.
  EXPECT_EQ(shell_quote("''"), "''\\'''\\'''");
}

// The real shell reads every quoted text back as exactly that text, in one word.
TEST(ShellQuote, TheShellReadsTheTextBackAsOneWord) {
  const std::string texts[] = {
      "",
      "plain",
      "two  blanks\tand a tab",
      "it's",
      "$(touch /nonexistent/x) `id` ${HOME} $HOME",
      "a;b|c&d>e<f*g?h[i]~j#k!l",
      "back\\slash \"double\" 'single'",
      "-n",
      "line\nfeed",
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    // set makes the text the positional parameters, so "$#" counts the words it became: "plain"
    // must print 1|plain. The "--" keeps "-n" from being read as an option.
    std::string script = "set -- " + shell_quote(t) + "; printf '%s|%s' \"$#\" \"$1\"";
    // The script is quoted once more for the shell that popen starts, so quotes inside quotes are
    // tested too.
    FILE* p = popen(("/bin/sh -c " + shell_quote(script)).c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
      out.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
    EXPECT_EQ(out, "1|" + t);
  }
}

}  // namespace
