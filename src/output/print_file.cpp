// Print to file: the name prompt with its recall, the question for an existing file, the
// opening of the file and the writing of the chosen block, byte for byte as the buffer holds it.
#include "output/print_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/fatal.h"
#include "app/settings.h"
#include "app/shared_strings.h"
#include "browser/frame.h"
#include "browser/page.h"
#include "browser/state.h"
#include "containers/list.h"
#include "output/block_write.h"
#include "output/collect.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/layout.h"

std::string last_file_name;

namespace {
constexpr size_t kMaxName = 50;
constexpr int kRuleRow = 10, kRuleWidth = 80;
constexpr int kPromptRow = 2, kPromptCol = 1;
constexpr const char* kPromptText = "Input File Name (^R to repeat last file) -\n> ";
constexpr const char* kNoPreviousText = "No previous pattern - Hit a key to continue";
constexpr const char* kExistsText = "\nFile Exists: (A)ppend, (O)verwrite or (C)ancel? - ";
constexpr const char* kSureText = "\nOverwrite - are you sure? [y/N] - ";

enum class OpenMode { None, Write, Append };

void draw_prompt() {
  window_clear(dialog_window);
  set_cursor(kRuleRow, 0);
  for (int i = 0; i < kRuleWidth; ++i) put_char('=');
  set_cursor(kPromptRow, kPromptCol);
  set_cursor_shape(kBlockCursorStart, kBlockCursorEnd);
  con_write(kPromptText);
}

std::string& accept(const std::string& entry) {
  hide_cursor();
  set_echo(1);
  last_file_name = entry;
  return last_file_name;
}

// "Overwrite - are you sure?": Enter means no.
OpenMode ask_overwrite() {
  con_write(kSureText);
  set_echo(0);
  for (;;) {
    KeyCode key = read_key();
    if (key == Key::Break) break_exit();
    if (key == Key::Enter) {
      set_echo(1);
      put_char('N');
      return OpenMode::None;
    }
    if (key_upper(key) == 'N' || key_upper(key) == 'Y') {
      set_echo(1);
      put_char(key);
      return key_upper(key) == 'Y' ? OpenMode::Write : OpenMode::None;
    }
    beep();
  }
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
  std::string entry;
  for (;;) {
    entry.clear();
    draw_prompt();
    set_echo(0);
    bool restart = false;
    while (!restart) {
      if (entry.size() >= kMaxName) return accept(entry);
      KeyCode key = read_key();
      if (key == Key::Break) break_exit();
      if (key == ' ' || (key >= Key::Tab && key <= Key::CtrlL)) {
        beep();  // a file name has no blanks
        continue;
      }
      if (key == Key::CtrlR && entry.empty()) {
        if (!last_file_name.empty()) {
          entry = last_file_name;
          con_write(entry);
          last_file_name.clear();
        } else {
          con_write(kNoPreviousText);
          wait_output_key();
          restart = true;
        }
        continue;
      }
      last_file_name.clear();
      if (key >= 0x21 && key <= 0x7E) {
        put_char(key);
        entry.push_back(static_cast<char>(key));
      } else if (key == Key::Backspace && !entry.empty()) {
        int row, col;
        get_cursor(row, col);
        set_cursor(row, col - 1);
        put_char(' ');
        set_cursor(row, col - 1);
        entry.pop_back();
      } else if (key == Key::Esc) {
        hide_cursor();
        restart = true;
      } else if (key == Key::Enter) {
        if (!entry.empty()) return accept(entry);
        hide_cursor();
        return last_file_name;
      }
    }
  }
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
