// Print to file: the name prompt with its recall, the question for an existing file, the
// opening of the file and the writing of the chosen block, byte for byte as the buffer holds it.
#include "output/print_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/fatal.h"
#include "core/settings.h"
#include "help/shared_strings.h"
#include "browser/frame.h"
#include "browser/page.h"
#include "browser/state.h"
#include "containers/list.h"
#include "output/block_write.h"
#include "output/collect.h"
#include "screen/ask.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/layout.h"
#include "screen/line_prompt.h"

std::string last_file_name;

namespace {
constexpr size_t kMaxName = 50;
constexpr const char* kPromptText = "Input File Name (^R to repeat last file) -\n> ";
constexpr const char* kExistsText = "\nFile Exists: (A)ppend, (O)verwrite or (C)ancel? - ";
constexpr const char* kSureText = "\nOverwrite - are you sure? [y/N] - ";

enum class OpenMode { None, Write, Append };

// "Overwrite - are you sure?": Enter means no.
OpenMode ask_overwrite() {
  con_write(kSureText);
  return ask_yes_no(false, break_exit) ? OpenMode::Write : OpenMode::None;
}

// A file (or directory, or device) of that name exists: append, overwrite or neither.
OpenMode choose_mode(const std::string& name) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return OpenMode::Write;
  con_write(kExistsText);
  for (;;) {
    switch (key_upper(read_key())) {  // every other key, Ctrl-Break too, is ignored
      case 'A':
        return OpenMode::Append;
      case 'C':
        return OpenMode::None;
      case 'O':
        return ask_overwrite();
      default:
        break;
    }
  }
}

// Opens the output file; -1 when it cannot be opened. A FIFO without a reader counts as a file
// that cannot be opened rather than holding the program until one comes.
int open_output(const std::string& name, OpenMode mode) {
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK;
  flags |= mode == OpenMode::Append ? O_APPEND : O_TRUNC;
  int fd = ::open(name.c_str(), flags, 0666);
  if (fd < 0) return -1;
  int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}
}  // namespace

std::string& prompt_file_name() {
  browse.screen_drawn = 0;
  const LinePrompt name_prompt = {kPromptText, kMaxName, 0x21, /*bell_on_extended=*/false,
                                  /*bell_on_blanks=*/true, wait_output_key, break_exit};
  std::optional<std::string> entry = line_prompt(name_prompt, last_file_name);
  if (entry) last_file_name = *entry;
  return last_file_name;
}

int print_to_file() {
  if (main_buffer->count == 0) {
    beep();
    return 0;
  }
  int fd = -1;
  while (fd < 0) {
    const std::string name = prompt_file_name();
    if (name.empty()) return 1;
    OpenMode mode = choose_mode(name);
    if (mode == OpenMode::None) continue;  // back to the prompt, where Ctrl-R offers the name
    fd = open_output(name, mode);
    if (fd < 0) {
      show_output_box(kIllegalFileText);
      wait_output_key();
    }
  }

  draw_screen_frame();
  if (settings.file_loaded == 1) draw_page();
  position_report();

  if (!collect_lines()) {
    ::close(fd);
    fatal_error(kStackErrorText);
  }
  bool written = write_block(fd);
  if (::close(fd) != 0) written = false;
  if (!written) {
    show_output_box(kWriteErrorText);
    wait_output_key();
  }
  return 1;
}

void print_file_reset() { last_file_name.clear(); }
