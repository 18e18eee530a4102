// Print to file: the name prompt with its recall, the question for an existing file, the
// output made ready, and the chosen block written byte for byte as the buffer holds it; the
// file changes only once the block is there.
#include "output/print_file.h"

#include "browser/frame.h"
#include "browser/page.h"
#include "browser/state.h"
#include "containers/list.h"
#include "containers/stack.h"
#include "core/fatal.h"
#include "core/settings.h"
#include "document/document.h"
#include "help/shared_strings.h"
#include "output/block_write.h"
#include "output/collect.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/mapping.h"
#include "screen/ask.h"
#include "screen/console.h"
#include "screen/follow.h"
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
  if (!name_exists(name)) return OpenMode::Write;
  con_write(kExistsText);
  for (;;) {
    switch (key_upper(read_key())) {  // every other key, Ctrl-Break too, is ignored
      case 'A': return OpenMode::Append;
      case 'C': return OpenMode::None;
      case 'O': return ask_overwrite();
      default: break;
    }
  }
}

// Where the block goes, made ready before PRINT mode so that a name that cannot be written is
// found out first, but with nothing changed until the block is there: a regular file (new or to
// be overwritten) gets a new file beside it that is renamed over it at the end (the old bytes
// stay whole, the browsed file's among them); anything else is opened without truncating, and
// emptied only when the block is written.
struct Output {
  Replacement replacement;  // used when replacing
  int fd = -1;              // the file written in place (append, a device), else -1
  bool truncate = false;    // a file that could not be replaced: emptied when the block comes

  int write_fd() const { return fd >= 0 ? fd : replacement.fd; }
};

// Opens in place without changing anything yet. A FIFO without a reader counts as a file that
// cannot be opened rather than holding the program until one comes.
int open_output(const std::string& name, OpenMode mode) {
  return open_in_place(name, mode == OpenMode::Append);
}

// False when the name cannot be written.
bool prepare_output(Output& out, const std::string& name, OpenMode mode) {
  out = Output{};
  FileInfo st;
  const bool exists = name_info(name, st);
  if (mode == OpenMode::Append || (exists && st.kind != FileKind::kRegular)) {
    out.fd = open_output(name, mode);
    return out.fd >= 0;
  }
  if (exists && !may_write(name)) return false;  // a read-only file
  // A file with other names keeps them all (it is overwritten in place), unless it is the
  // browsed file, whose bytes the page shows.
  const bool browsed = exists && mapping_is_file(name);
  const bool linked = exists && st.links > 1 && !browsed;
  if (!linked && replace_open(out.replacement, name, /*follow_links=*/true)) return true;
  // A directory that takes no new file: a writable file in it is overwritten in place, but
  // never the browsed file.
  if (!exists || browsed) return false;
  out.fd = open_output(name, mode);
  out.truncate = true;
  return out.fd >= 0;
}

void abandon_output(Output& out) {
  if (out.fd >= 0) close_descriptor(out.fd);
  out.fd = -1;
  replace_abandon(out.replacement);
}

// Writes the block and puts the file in place; false when any of it failed (a replaced file
// is then left as it was).
bool finish_output(Output& out) {
  // The room for the whole block first: a full file system, a quota or the file-size limit is
  // found before the old text (of a file overwritten in place, or appended to) changes at all.
  const int fd = out.write_fd();
  FileInfo now;
  const uint64_t at = out.truncate || !file_info(fd, now) ? 0 : now.size;
  bool ok = reserve_space(fd, at, block_bytes());
  if (ok && out.truncate) ok = truncate_file(out.fd);
  if (ok)
    ok = write_block(fd);
  else
    drop_block();
  if (out.fd >= 0) {
    if (!close_descriptor(out.fd)) ok = false;
    out.fd = -1;
    return ok;
  }
  if (!ok) {
    replace_abandon(out.replacement);
    return false;
  }
  return replace_commit(out.replacement);
}
}  // namespace

std::string& prompt_file_name() {
  const LinePrompt name_prompt = {kPromptText,
                                  kMaxName,
                                  0x21,
                                  /*bell_on_extended=*/false,
                                  /*bell_on_blanks=*/true,
                                  wait_output_key,
                                  break_exit};
  std::optional<std::string> entry = line_prompt(name_prompt, last_file_name);
  if (entry) last_file_name = *entry;
  return last_file_name;
}

Done print_to_file() {
  if (doc.lines->count == 0) {
    beep();
    return {0, kKeep};
  }
  Output out;
  for (;;) {
    const ScreenLayer asking(kDialogKeepRows);  // the prompt and its questions stay at the top
    const std::string name = prompt_file_name();
    if (name.empty()) return {1, kRepaint};
    OpenMode mode = choose_mode(name);
    if (mode == OpenMode::None) continue;  // back to the prompt, where Ctrl-R offers the name
    if (prepare_output(out, name, mode)) break;
    show_output_box(kIllegalFileText);
    wait_output_key();
  }

  draw_screen_frame();
  const int64_t top = doc.loaded == 1 ? draw_page(browse.top_line) : browse.top_line;
  position_report(top);

  const Done chosen = collect_lines(top);
  // The page may have moved: where draw_page put it, then in PRINT mode.
  const After after = then(After{After::Screen::Repaint, top}, chosen.after);
  if (!chosen.result) {
    abandon_output(out);
    fatal_error(kStackErrorText);
  }
  if (block_stack->count == 0) {  // nothing chosen: the file stays as it was
    abandon_output(out);
    return {1, after};
  }
  if (!finish_output(out)) {
    show_output_box(kWriteErrorText);
    wait_output_key();
  }
  return {1, after};
}

void print_file_reset() { last_file_name.clear(); }
