// Print to the printer through a temporary file named from settings.temp_file and the command
// interpreter. The temporary file lives in a place others may write to (QST), so it is always a
// new private file (never through a link, never over anything that stands at its name) and is
// deleted on every way out of the command and of the program.
#include "output/print_printer.h"

#include <cerrno>
#include <new>
#include <string>

#include "browser/state.h"
#include "containers/list.h"
#include "containers/stack.h"
#include "core/fatal.h"
#include "core/settings.h"
#include "document/document.h"
#include "external/interpreter.h"
#include "output/block_write.h"
#include "output/collect.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/presenter.h"
#include "screen/console.h"
#include "screen/layout.h"

namespace {
constexpr const char* kOpenErrorText = "FATAL: Cannot Open Temporary File";
constexpr const char* kCommandErrorText = "FATAL: print_export error";
constexpr const char* kEraseErrorText = "FATAL: Cannot erase temporary file";
constexpr const char* kWaitText = "Please Wait - Processing Command";
constexpr const char* kPrintCommand = "lp -- ";
constexpr int kPrivateMode = 0600;

constexpr int kMoreNames = 999;  // qst001.t ... qst999.t when qst000.t is taken

// The printer's file of one command: a new private file of its own, never one that stands at
// its name already (a leftover, a link, the browsed file); it is removed on every way out.
struct TempFile {
  std::string path;
  int fd = -1;
  int entry = -1;
};

// The name with its number: "dir/qst000.t" becomes "dir/qst007.t" for 7.
std::string numbered_name(const std::string& first, int n) {
  const std::string tail = "000.t";
  if (n == 0 || !first.ends_with(tail)) return first;
  std::string digits = std::to_string(n);
  digits.insert(0, 3 - digits.size(), '0');
  return first.substr(0, first.size() - tail.size()) + digits + ".t";
}

// Creates the first free one of the names; false when none can be created.
bool create_temp_file(TempFile& t) {
  for (int n = 0; n <= kMoreNames; ++n) {
    t.path = numbered_name(settings.temp_file, n);
    t.fd = create_new_file(t.path, kPrivateMode);
    if (t.fd >= 0) {
      t.entry = temp_track(t.path, false);
      return true;
    }
    if (errno != EEXIST) break;  // a missing or closed directory: every name would fail
    if (numbered_name(settings.temp_file, 1) == settings.temp_file) break;  // no numbered names
  }
  return false;
}

void erase_temp_file(TempFile& t) {
  const bool erased = remove_name(t.path);
  temp_untrack(t.entry);
  if (!erased) fatal_error(kEraseErrorText);
}
}  // namespace

Done print_to_printer() {
  if (doc.lines->count == 0) {
    beep();
    return {0, kKeep};
  }

  TempFile temp;
  if (!create_temp_file(temp)) fatal_error(kOpenErrorText);

  const Done chosen = collect_lines(browse.top_line);
  const After after = then(kRepaint, chosen.after);  // the page may have moved in PRINT mode
  if (!chosen.result) {
    close_descriptor(temp.fd);
    fatal_error(kStackErrorText);  // the file goes on the way out
  }

  window_clear(message_window);
  con_write(kWaitText);
  present_flush();  // shown before a long write begins

  const int64_t lines = block_stack->count;
  bool written = write_block(temp.fd);
  if (written) written = write_all(temp.fd, "\f");
  if (!close_descriptor(temp.fd)) written = false;
  if (!written) {
    // Nothing is printed from a file that may be cut short.
    erase_temp_file(temp);
    show_output_box(kWriteErrorText);
    wait_output_key();
    return {1, after};
  }

  if (lines > 0) {
    std::string command;
    try {
      command = kPrintCommand + shell_quote(temp.path);
    } catch (const std::bad_alloc&) {
      fatal_error(kCommandErrorText);
    }
    run_command(command);
  }
  erase_temp_file(temp);
  return {1, after};
}
