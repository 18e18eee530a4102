// The external editor: a shell script in a private directory of its own that runs the editor on
// the browsed file, and the launcher qse that runs the script, removes it and its directory, and
// starts the browser again on the same file.
#include "external/editor.h"

#include <string_view>
#include <vector>

#include "browser/frame.h"
#include "core/cmdline.h"
#include "core/env.h"
#include "core/fatal.h"
#include "core/settings.h"
#include "document/document.h"
#include "external/interpreter.h"
#include "help/shared_strings.h"
#include "paths/find_on_path.h"
#include "paths/path.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/process.h"
#include "screen/console.h"
#include "screen/layout.h"
#include "text/utf8.h"

RestartArgs restart_args;

namespace {
constexpr const char* kDefaultEditor = "vi";
constexpr const char* kLauncher = "qse";
constexpr const char* kBrowser = "qs";
constexpr std::string_view kNeedsFileText = "The editor needs a file: this text came from a pipe";
constexpr std::string_view kNeedsPlainText =
    "The editor needs a plain file: this text was decompressed";

std::string restart_options() {
  std::string o = "-";
  o += settings.colour_mode == 1 ? "c" : "m";
  o += "q";
  if (settings.expand_tabs == 0) o += "t";
  if (settings.seven_bit_mode == 1) o += "w";
  if (settings.byte_glyphs == 1) o += "a";
  if (settings.force_utf8 == 1) o += "u";
  if (settings.fixed_height == 1) o += "f";
  if (settings.file_colours == 1) o += "r";
  if (settings.decompress_off == 1) o += "z";
  if (settings.less_keys == 1) o += "k";
  if (settings.chain_on_exit == 1) o += "i";
  o += "se";
  return o;
}

// The first three characters of the name, padded with "0", then "00000.bat". A UTF-8
// character of the name is one character, never cut.
std::string batch_name(std::string_view name) {
  std::string n(name.substr(0, text::offset_of_char(name, 3, true)));
  n.append(3 - text::char_count(n, true), '0');
  return n + "00000.bat";
}

std::string join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return "./" + std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

// The file name as the editor is to be given it: a name that begins with "-" gets "./" in front,
// so that the editor does not take it for an option.
std::string editor_argument(const std::string& name) {
  return shell_quote(name.starts_with('-') ? "./" + name : name);
}

// The script is made new (never over a file or through a link) in a directory no one else can
// enter; both are removed on the way out if the launcher does not take them over.
void write_batch(const std::string& path, const std::string& text) {
  int fd = create_new_file(path, 0700);
  if (fd < 0) fatal_error("Cannot Open Batch File");
  temp_track(path, false);
  const bool written = write_all(fd, text);
  const bool closed = close_descriptor(fd);
  // A cut-off script would run only part of its lines.
  if (!written || !closed) fatal_error("FATAL: Unknown File IO Error");
}

bool executable(const std::string& path) { return may_run(path); }

// The launcher beside the running program, else along PATH; the browser is expected beside the
// launcher. False when there is no launcher: the current directory is not looked in.
bool find_programs(std::string& launcher, std::string& browser) {
  std::string dir = program_directory();
  if (dir.empty() || !executable(join(dir, kLauncher))) {
    dir.clear();
    if (!find_program_on_path(dir, kLauncher)) return false;
  }
  launcher = join(dir, kLauncher);
  browser = join(dir, kBrowser);
  return true;
}
}  // namespace

std::string editor_command() {
  if (settings.editor_given == 1) return settings.editor_name;
  std::string value;
  if (!copy_env(value, "EDITOR")) return kDefaultEditor;
  const size_t first = value.find_first_not_of(" \t");
  if (first == std::string::npos) return kDefaultEditor;
  return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

RestartArgs restart_arguments(const std::string& editor) {
  RestartArgs r;
  r.options = restart_options();
  r.speed = std::to_string(settings.scroll_delay / kSpeedUnit);
  // The editor used this time, so that the browser started again runs the same one; a name
  // its command line would not take (an EDITOR of "~/bin/ed") leaves it the default.
  r.editor = editor_name_ok(editor) ? editor : kDefaultEditor;
  return r;
}

std::string edit_batch_name() {
  if (!fil_path || fil_path->dir.empty() || fil_path->dir[0] != '/')
    fatal_error("Bad Data in fil_path");
  return batch_name(fil_path->name);
}

std::string write_edit_batch() {
  const std::string editor = editor_command();
  const std::string name = edit_batch_name();
  std::string why;
  const std::string dir = make_private_dir("qs-edit.", &why);
  if (dir.empty()) fatal_error("Cannot Open Batch File (no safe directory for it: " + why + ")");
  const std::string batch = dir + "/" + name;

  std::string text = "cd " + shell_quote(fil_path->drive + fil_path->dir) + " || exit 1\n";
  text += editor + " " + editor_argument(fil_path->last) + "\n";
  // The editor's status is the script's, so that the launcher sees an editor not found (127).
  text += "qs_status=$?\n";
  const bool have_start_dir = cur_dir_path && !cur_dir_path->dir.empty();
  const std::string start_dir = have_start_dir ? cur_dir_path->drive + cur_dir_path->dir : "/";
  text += "cd " + shell_quote(start_dir) + "\n";
  text += "exit $qs_status\n";
  restart_args = restart_arguments(editor);

  write_batch(batch, text);
  return batch;
}

void edit_file() {
  if (settings.read_stdin || doc.decompressed) {
    // There is no file to hand over: the text came from standard input, or the file holds it
    // compressed (an editor would show, or write back, the compressed bytes).
    beep();
    window_clear(message_window);
    con_write(settings.read_stdin ? kNeedsFileText : kNeedsPlainText);
    while (key_waiting() == Key::None) {
    }
    position_report();
    return;
  }
  std::string launcher, browser;
  if (!find_programs(launcher, browser)) fatal_error("Failed to Execute Batch File");
  const std::string batch = write_edit_batch();
  window_clear(screen_window);
  set_cursor_shape(kNormalCursorStart, kNormalCursorEnd);
  process_exec(launcher, {kLauncher, batch, browser, restart_args.options, restart_args.speed,
                          restart_args.editor, settings.file_name});
  fatal_error("Failed to Execute Batch File");
}
