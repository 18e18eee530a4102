// Print to the printer through the temporary file settings.temp_file and the command
// interpreter. The temporary file lives in a place others may write to (QST), so it is opened
// without following a symbolic link, must be a private regular file of ours, and is deleted on
// every way out of the command.
#include "output/print_printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <string>

#include "core/fatal.h"
#include "core/settings.h"
#include "browser/state.h"
#include "containers/list.h"
#include "containers/stack.h"
#include "external/interpreter.h"
#include "output/block_write.h"
#include "output/collect.h"
#include "platform/presenter.h"
#include "screen/console.h"
#include "screen/layout.h"

namespace {
constexpr const char* kOpenErrorText = "FATAL: Cannot Open Temporary File";
constexpr const char* kCommandErrorText = "FATAL: print_export error";
constexpr const char* kEraseErrorText = "FATAL: Cannot erase temporary file";
constexpr const char* kWaitText = "Please Wait - Processing Command";
constexpr const char* kPrintCommand = "lp -- ";
constexpr mode_t kPrivateMode = 0600;

// Opens the temporary file for writing from the start; -1 when it cannot be opened or what
// stands at its name is not a regular file of ours with a single name (a link, a FIFO, a
// device, a file of another user). Only a file that passes is emptied.
int open_temp_file(const std::string& path) {
  int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, kPrivateMode);
  if (fd < 0) return -1;
  struct stat st;
  bool ours =
      ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid();
  if (ours && (st.st_mode & 077) != 0) ours = ::fchmod(fd, kPrivateMode) == 0;
  if (ours) ours = ::ftruncate(fd, 0) == 0;
  int fl = ours ? ::fcntl(fd, F_GETFL) : -1;
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  if (!ours) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void erase_temp_file() {
  if (::unlink(settings.temp_file.c_str()) != 0) fatal_error(kEraseErrorText);
}

// Ctrl-Break in PRINT mode ends the program; the temporary file goes first.
void remove_temp_file_on_break() { ::unlink(settings.temp_file.c_str()); }
}  // namespace

int print_to_printer() {
  if (main_buffer->count == 0) {
    beep();
    return 0;
  }
  browse.screen_drawn = 0;

  int fd = open_temp_file(settings.temp_file);
  if (fd < 0) fatal_error(kOpenErrorText);

  if (!collect_lines(remove_temp_file_on_break)) {
    ::close(fd);
    ::unlink(settings.temp_file.c_str());
    fatal_error(kStackErrorText);
  }

  window_clear(message_window);
  con_write(kWaitText);
  present_flush();  // shown before a long write begins

  const int64_t lines = block_stack->count;
  bool written = write_block(fd);
  if (written) written = write_all(fd, "\f");
  if (::close(fd) != 0) written = false;
  if (!written) {
    // Nothing is printed from a file that may be cut short.
    erase_temp_file();
    show_output_box(kWriteErrorText);
    wait_output_key();
    return 1;
  }

  if (lines > 0) {
    std::string command;
    try {
      command = kPrintCommand + shell_quote(settings.temp_file);
    } catch (const std::bad_alloc&) {
      ::unlink(settings.temp_file.c_str());
      fatal_error(kCommandErrorText);
    }
    run_command(command);
  }
  erase_temp_file();
  return 1;
}
