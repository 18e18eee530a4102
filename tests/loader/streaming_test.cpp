// Loads that go on behind the browser: load_start returns with the first lines, the rest joins
// the document as it is taken, a stop ends the text where it is, and a text found not legal
// later ends there with a word.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

#include "containers/list.h"
#include "core/settings.h"
#include "document/document.h"
#include "loader/internal.h"
#include "loader/loader.h"
#include "support/harness.h"

namespace {

class Streaming : public ::testing::Test {
 protected:
  int fds[2] = {-1, -1};
  void (*old_pipe)(int) = nullptr;
  void SetUp() override {
    program_reset();
    old_pipe = std::signal(SIGPIPE, SIG_IGN);
    ASSERT_EQ(0, ::pipe(fds));
    loader::stdin_fd = fds[0];
    settings.read_stdin = 1;
  }
  void TearDown() override {
    program_reset();  // stops a load still running
    for (int fd : fds)
      if (fd >= 0) ::close(fd);
    std::signal(SIGPIPE, old_pipe);
  }
  void send(const std::string& s) {
    ASSERT_EQ(static_cast<ssize_t>(s.size()), ::write(fds[1], s.data(), s.size()));
  }
  void close_writer() {
    ::close(fds[1]);
    fds[1] = -1;
  }
  static std::string lines(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i)
      s += "line " + std::to_string(i) + "\n";
    return s;
  }
  static std::string text_of(int64_t n) {
    LineBuffer buf;
    return std::string(item_text(list_item_at(doc.lines, n), buf));
  }
};

TEST_F(Streaming, TheFirstLinesComeAtOnceAndTheRestJoinsInOrderAsItComes) {
  send(lines(1, 30));
  ASSERT_EQ(1, load_start(25));
  EXPECT_TRUE(load_running());
  EXPECT_GE(doc.lines->count, 25);
  EXPECT_LE(doc.lines->count, 30);
  // A pause in the input: what came is there, the load waits for more.
  ASSERT_TRUE(load_wait(30, nullptr));
  EXPECT_EQ(doc.line_count, 30);
  EXPECT_TRUE(load_running());
  send(lines(31, 5000));
  ASSERT_TRUE(load_wait(5000, nullptr));
  close_writer();
  ASSERT_TRUE(load_wait(INT64_MAX, nullptr));
  EXPECT_FALSE(load_running());
  EXPECT_EQ(doc.line_count, 5000);
  for (int64_t n : {1, 30, 31, 2500, 5000})
    EXPECT_EQ(text_of(n), "line " + std::to_string(n) + "\n") << n;
  EXPECT_TRUE(doc.load_note.empty());
}

TEST_F(Streaming, InputThatPausesIsBrowsedAsFarAsItCame) {
  send("one\ntwo\n");
  ASSERT_EQ(1, load_start(25));  // fewer lines than asked for: returns once no more come
  EXPECT_TRUE(load_running());
  EXPECT_EQ(doc.lines->count, 2);
  EXPECT_EQ(text_of(2), "two\n");
}

TEST_F(Streaming, AGiveUpEndsTheWaitAndAStopEndsTheText) {
  send(lines(1, 40));
  ASSERT_EQ(1, load_start(25));
  EXPECT_FALSE(load_wait(100, [] { return true; }));
  load_stop();
  EXPECT_FALSE(load_running());
  EXPECT_EQ(doc.line_count, 40);
  EXPECT_TRUE(doc.load_note.empty());  // stopped on purpose: no word
  // The reader is gone: the writer's next write fails instead of waiting.
  ::close(fds[0]);
  fds[0] = -1;
  EXPECT_LT(::write(fds[1], "x\n", 2), 0);
}

TEST_F(Streaming, ANotLegalByteLaterEndsTheTextThereWithAWord) {
  send(lines(1, 300));
  ASSERT_EQ(1, load_start(25));
  send("ab\033\200cd\n");
  send(lines(301, 310));
  close_writer();
  ASSERT_TRUE(load_wait(INT64_MAX, nullptr));
  EXPECT_EQ(doc.line_count, 300);
  EXPECT_EQ(doc.load_note, "The text is not legal after line 300: the rest was not read");
}

TEST_F(Streaming, ANotLegalByteBeforeTheFirstPageIsTheLoadsFailure) {
  send("ab\033\200cd\n");
  close_writer();
  EXPECT_EQ(0, load_start(25));
  EXPECT_FALSE(load_running());
}

TEST_F(Streaming, ABigFileComesInStretchesAndEndsWithTheWholeCount) {
  ::close(fds[0]);
  fds[0] = -1;
  settings.read_stdin = 0;
  settings.file_name = scratch_path("big.txt");
  {
    std::ofstream f(settings.file_name);
    f << lines(1, 200000);
  }
  for (int parts : {1, 3}) {
    program_reset();
    settings.file_name = scratch_path("big.txt");
    loader::parallel_parts = parts;
    ASSERT_EQ(1, load_start(25));
    ASSERT_TRUE(load_wait(INT64_MAX, nullptr));
    EXPECT_EQ(doc.line_count, 200000) << parts;
    for (int64_t n : {1, 25, 12000, 199999, 200000})
      EXPECT_EQ(text_of(n), "line " + std::to_string(n) + "\n") << parts << " " << n;
  }
}

}  // namespace
