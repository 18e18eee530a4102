// Quit and shutdown: the quit menu's answer, qs.out, and the program's normal end (or the
// hand-over to zu).
#include "quit/quit.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "screen/popup.h"
#include "containers/list.h"
#include "core/fatal.h"
#include "core/settings.h"
#include "paths/find_on_path.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/presenter.h"
#include "platform/process.h"
#include "platform/system.h"
#include "screen/console.h"
#include "screen/layout.h"
#include "text/sgr.h"

namespace {
constexpr const char* kOutputName = "qs.out";
constexpr const char* kChainProgram = "zu";
constexpr const char* kIoError = "FATAL: Unknown File IO Error";
constexpr const char* kCorrupt = "FATAL: Main Buffer is Corrupt";
constexpr size_t kWriteChunk = 64 * 1024;

void please_wait() {
  window_clear(message_window);
  con_write("Please Wait - Processing Command");
  present_flush();  // shown before a long write begins
}

// The new qs.out, written beside the old one under a name of its own and renamed over it at the
// end, so that the old file (the browsed file itself, perhaps) stays whole until the new one is
// complete. A link named qs.out is replaced, not written through.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { replace_abandon(file_); }

  // Creates the new file; false when it cannot, or when an existing qs.out may not be written.
  // The new file takes over the old one's permissions.
  bool open() {
    FileInfo old;
    const bool had_old = link_info(kOutputName, old) && old.kind == FileKind::kRegular;
    if (had_old && !may_write(kOutputName)) return false;
    return replace_open(file_, kOutputName, /*follow_links=*/false);
  }

  // The text without its colour sequences.
  void write(std::string_view text) {
    if (text::may_hold_sgr(text))
      pending_.append(text::without_sgr(text));
    else
      pending_.append(text);
    if (pending_.size() >= kWriteChunk) flush();
  }

  // Puts the finished file in place of qs.out.
  void commit() {
    flush();
    if (!replace_commit(file_)) fail(kIoError);
  }

  // Removes the unfinished file and ends the program.
  [[noreturn]] void fail(const char* message) {
    replace_abandon(file_);
    fatal_error(message);
  }

 private:
  void flush() {
    if (!write_all(file_.fd, pending_)) fail(kIoError);
    pending_.clear();
  }

  Replacement file_;
  std::string pending_;
};

std::string program_in(const std::string& dir, const char* name) {
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

void clear_for_exit() {
  set_cursor_shape(kNormalCursorStart, kNormalCursorEnd);
  window_clear(screen_window);
}

// The end after the quit menu's answer: 1 saves the buffer, -1 discards it.
[[noreturn]] void finish(int answer) {
  if (answer == 1)
    save_buffer();
  else
    discard_buffer();
  clear_for_exit();
  if (settings.chain_on_exit) {
    // Only along PATH: a zu in the current directory is never run.
    std::string dir;
    if (find_program_on_path(dir, kChainProgram)) {
      const std::vector<std::string> args = {kChainProgram,
                                             settings.colour_mode == 1 ? "-cq" : "-mq"};
      process_exec(program_in(dir, kChainProgram),
                   args);  // comes back only when zu cannot be started
    }
  }
  present_close();
  stdout_write("Quillscroll is finished\n");
  platform_exit(0);
}
}  // namespace

int quit_command() {
  const int r = quit_menu();
  if (r != -1 && r != 1) return r;
  finish(r);
}

void quit_at_once() { finish(-1); }

// The lines are written as they stand and the buffer is emptied at once afterwards, its memory
// left to the system: taking the lines off one at a time, or even freeing them, would cost
// seconds on a buffer of many millions of lines, and the program ends right after.
int save_buffer() {
  const int64_t lines = doc.lines->count;
  if (lines == 0) return 1;
  OutputFile out;
  if (!out.open()) fatal_error(kIoError);
  please_wait();
  LineBuffer buf;
  ListItem item = list_head(doc.lines);
  for (int64_t i = 0; i < lines; ++i, item = item_next(item)) {
    if (!item) out.fail(kCorrupt);
    out.write(item_text_copy(item, buf));
  }
  out.commit();
  list_abandon(doc.lines);
  return 0;
}

int discard_buffer() {
  please_wait();
  list_abandon(doc.lines);
  return -1;
}
