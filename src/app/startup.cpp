// Start-up: reads the command line into the settings, checks the file and the command
// interpreter, finds the help file, names the temporary file, completes the file name, loads the
// file and hands over to the browse loop.
#include "app/startup.h"

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "app/browse_loop.h"
#include "browser/frame.h"
#include "containers/list.h"
#include "containers/stack.h"
#include "core/cmdline.h"
#include "core/env.h"
#include "core/fatal.h"
#include "core/settings.h"
#include "document/document.h"
#include "external/interpreter.h"
#include "help/shared_strings.h"
#include "help/title.h"
#include "loader/loader.h"
#include "loader/samples.h"
#include "paths/find_on_path.h"
#include "platform/presenter.h"
#include "platform/safe_text.h"
#include "platform/system.h"
#include "platform/video.h"
#include "screen/console.h"
#include "screen/layout.h"
#include "screen/palette.h"
#include "screen/window.h"
#include "text/eight_bit.h"
#include "text/utf8.h"

namespace {
constexpr std::string_view kStatusHead = "== Quillscroll 2.00 == File : ";
constexpr std::string_view kStatusMiddle = " == Lines : ";
constexpr std::string_view kEllipsis = "...";
constexpr char kHelpName[] = "help.qs";
constexpr char kTempName[] = "qst000.t";

// The loading box: the frame on rows 2-8, columns 1-29; the text inside on row 5.
constexpr int kLoadTop = 3, kLoadLeft = 2, kLoadWidth = 27, kLoadHeight = 5;
constexpr int kLoadTextRow = 5, kLoadTextCol = 2;
constexpr int kPlainAttr = 7;
// The rows of the screen that are not text: the header, the status line and the message row.
constexpr int kFrameRows = 3;

// A compressed file damaged within the first page has too little to browse: not legal.
bool damaged_in_first_page() {
  return doc.damaged_after >= 0 && doc.damaged_after < video_rows() - kFrameRows;
}
// The progress bar (or, for input of unknown size, the count of lines read): the bottom
// inside row of the loading box.
constexpr int kBarRow = 7, kBarLeft = 2, kBarWidth = 27;
constexpr uint8_t kBarGlyph = 219;

struct LoadingBar {
  uint8_t attr = kPlainAttr;
  int cells = -1;  // bar cells drawn, -1 before the bar is shown
};
LoadingBar bar;

void draw_bar(size_t done, size_t total) {
  int cells = static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * kBarWidth);
  if (cells > kBarWidth) cells = kBarWidth;
  if (cells == bar.cells) return;
  for (int c = bar.cells < 0 ? 0 : bar.cells; c < cells; ++c)
    video_put(kBarRow, kBarLeft + c, kBarGlyph, bar.attr);
  bar.cells = cells;
  present_flush();
}

// For input of unknown size: " <n> lines read" where the bar would be.
void draw_count(int64_t lines) {
  char text[kBarWidth + 1];
  const int len =
      std::snprintf(text, sizeof text, " %lld lines read", static_cast<long long>(lines));
  for (int c = 0; c < kBarWidth; ++c)
    video_put(kBarRow, kBarLeft + c, c < len ? static_cast<unsigned char>(text[c]) : ' ', bar.attr);
  bar.cells = 0;
  present_flush();
}

void apply_command_line(const CommandLine& cl) { static_cast<CommandLineSettings&>(settings) = cl; }

void read_command_line(int argc, char** argv) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i)
    args.emplace_back(argv[i]);
  // Options from the environment first; the command line's win.
  std::string env_value;
  CommandLine from_env;
  const bool have_env = copy_env(env_value, "QS_OPTIONS") && !env_value.empty();
  if (have_env) {
    from_env = parse_env_options(env_value);
    if (from_env.status != CmdlineStatus::Ok)
      fatal_error(std::string(kOptionsVariable) + " holds no options qs knows: " +
                  safe_text(env_value) + std::string(usage_text));
  }
  CommandLine cl = parse_command_line(args, stdin_kind() == StdinKind::kTerminal,
                                      have_env ? &from_env : nullptr);
  switch (cl.status) {
    case CmdlineStatus::Ok: break;
    case CmdlineStatus::PlainUsageClear: clear_screen(); [[fallthrough]];
    case CmdlineStatus::PlainUsage:
      present_close();
      if (!cl.unknown_option.empty())
        stdout_write("ERROR : unknown option -" + safe_text(cl.unknown_option) + "\n");
      stdout_write(usage_text);
      stdout_write("\n");
      platform_exit(1);
    // What is wrong, when the parser can say, on the "ERROR : " line before the usage text.
    case CmdlineStatus::UsageError: fatal_error(cl.usage_reason + std::string(usage_text));
    case CmdlineStatus::BadFileName:
      fatal_error("File name must begin with alphanumeric character");
  }
  apply_command_line(cl);
}

void check_environment() {
  if (settings.read_stdin) {
    if (stdin_kind() == StdinKind::kClosed)
      fatal_error(std::string(kStdinName) + " is closed: no text to read");
  } else if (!file_exists(settings.file_name)) {
    fatal_error("Cannot open " + safe_text(settings.file_name));
  }
  // With neither COMSPEC nor SHELL (cron, env -i, some service managers) the POSIX shell serves.
  const std::string comspec = current_interpreter();
  if (!file_exists(comspec)) fatal_error("Cannot find COMMAND.COM");
  settings.comspec_path = comspec;
}

// The typed name becomes the full name; fil_path and cur_dir_path are parsed from it and from
// the current directory.
void complete_file_name() {
  std::string cwd = current_directory();
  if (cwd.empty()) fatal_error("Cannot read the current directory");
  std::string pattern = cwd;
  if (pattern.back() != '/') pattern.push_back('/');
  pattern.push_back('*');
  if (cur_dir_path) path_free(cur_dir_path);
  cur_dir_path = path_parse_in(pattern, cwd);
  settings.file_name = full_file_name(settings.file_name, cwd);
  if (fil_path) path_free(fil_path);
  fil_path = path_parse_in(settings.file_name, cwd);
}

// A file whose high bytes mostly do not form UTF-8, on samples through it, is read byte per
// glyph as with -a; -a and -u decide it themselves, and text from standard input is UTF-8.
void choose_reading() {
  settings.eight_bit_text = 0;
  if (settings.read_stdin || settings.byte_glyphs || settings.force_utf8) return;
  const std::vector<std::string> samples = loader::file_samples(settings.file_name);
  settings.eight_bit_text =
      text::looks_like_utf8(std::vector<std::string_view>(samples.begin(), samples.end())) ? 0 : 1;
}

// The terminal is asked for before the text is read and the screen first drawn, so that every
// error before that is written whatever the terminal, and with none at all.
void check_terminal() {
  const std::string problem = present_problem();
  if (!problem.empty()) fatal_error(problem);
}
// -o: a text of no more lines than the screen has rows, less one (for the shell's prompt after
// it), is written to standard output as its file lines are, and the program ends at once.
bool write_if_one_screen() {
  if (doc.lines->count > video_rows() - 1) return false;
  std::string out;
  LineBuffer buf;
  for (ListItem it = list_head(doc.lines); it; it = item_next(it)) {
    std::string_view t = item_text(it, buf);
    // A cut line goes on in the next piece: the line feed of the cut goes.
    const ListItem next = item_next(it);
    if (next && item_continues(next) && !t.empty() && t.back() == '\n') t.remove_suffix(1);
    out.append(t);
  }
  stdout_write(out);
  return true;
}
}  // namespace

void loading_box() {
  const Attributes& c = palette().loading_box;
  Attributes* attrs = attr_new(c.background, c.foreground, c.bright, c.blink);
  bar = LoadingBar{};
  bar.attr = static_cast<uint8_t>(attr_byte(attrs) & 0x7F);  // the box's colour, not blinking
  Window* box = popup_open(attrs, attrs, kLoadTop, kLoadLeft, kLoadWidth, kLoadHeight);
  set_cursor(kLoadTextRow, kLoadTextCol);
  con_printf("%s", " LOADING FILE: PLEASE WAIT");
  window_free(box);
  attr_free(attrs);
}

void loading_bar(size_t done, size_t total, int64_t lines) {
  if (total == 0)
    draw_count(lines);
  else
    draw_bar(done, total);
}

LoadProgress start_progress() { return settings.quiet_start ? nullptr : loading_bar; }

std::string make_status_line(std::string_view file_name, int64_t line_count, bool growing) {
  const std::string count = std::to_string(line_count) + (growing ? "+" : "");
  const size_t fixed = kStatusHead.size() + kStatusMiddle.size() + count.size() + 1;
  // The line is written to the screen as teletype output, where a line feed, carriage return,
  // backspace or bell in a file name would break the row or move the cursor: control bytes
  // show as "?".
  std::string name = safe_text(file_name);
  // Columns, not bytes: a UTF-8 name is shortened by whole characters.
  const bool utf8 = utf8_text();
  if (fixed + text::columns(name, utf8) > static_cast<size_t>(kScreenCols)) {
    size_t keep = kScreenCols - fixed - kEllipsis.size();
    name = std::string(kEllipsis) + std::string(text::suffix_columns(name, keep, utf8));
  }
  std::string line(kStatusHead);
  line.append(name);
  line.append(kStatusMiddle);
  line.append(count);
  line.push_back(' ');
  line.append(kScreenCols - text::columns(line, utf8), '=');
  return line;
}

std::string find_help_file() {
  std::string dir;
  if (find_on_path(dir, kHelpName)) return dir + "/" + kHelpName;
  std::string here = program_directory();
  if (!here.empty()) {
    std::string beside = (here == "/" ? "" : here) + "/" + kHelpName;
    if (file_exists(beside)) return beside;
  }
  return kHelpName;
}

std::string temp_file_name() {
  std::string dir;
  // An empty QST names no directory; the file goes to the current one as when QST is unset.
  if (copy_env(dir, "QST") && !dir.empty()) return dir + "/" + kTempName;
  return kTempName;
}

int qs_main(int argc, char** argv) {
  fatal_set_screen_restore(clear_for_exit);
  platform_install_signals();
  read_command_line(argc, argv);
  check_environment();
  // Text typed at the terminal is read as the terminal is (lines, Ctrl-D at the end) before
  // the screen is drawn.
  if (settings.read_stdin && stdin_kind() == StdinKind::kTerminal) settings.quiet_start = 1;
  // Whether the text fits is known only once it is read: nothing is drawn before.
  if (settings.one_screen) settings.quiet_start = 1;
  video_set_fixed_height(settings.fixed_height == 1);
  present_measure();
  // The terminal is asked for before any text is read, with or without -q: without one, an
  // endless pipe would be read for nothing.
  check_terminal();
  if (!settings.quiet_start) title_screen();
  settings.help_file = find_help_file();
  settings.temp_file = temp_file_name();
  build_shared_strings();
  if (!doc.lines) doc.lines = list_new();
  if (!scratch_stack) scratch_stack = stack_new();
  if (!block_stack) block_stack = stack_new();
  if (!settings.read_stdin) complete_file_name();
  choose_reading();
  if (!settings.quiet_start) {
    loading_box();
    present_flush();  // shown now, however long the input takes to come
  }
  // Browsing starts as soon as the lines of a first page are there (a page and one: the screen's
  // rows are more than that); the load goes on behind it.
  if (!load_start(video_rows(), start_progress()) || damaged_in_first_page()) {
    swap_text_attr(kPlainAttr);
    clear_screen();
    cursor_home();
    fatal_error(safe_text(settings.file_name) + " is not a legal file");
  }
  if (settings.one_screen && write_if_one_screen()) platform_exit(0);
  doc.loaded = 1;
  if (settings.read_stdin) stdin_from_terminal();
  doc.status_line = make_status_line(settings.file_name, doc.line_count, load_running());
  layout_init();
  fit_screen_height();
  platform_ignore_interrupt();
  browse_loop();
}

void startup_reset() {
  bar = LoadingBar{};
  if (fil_path) path_free(fil_path);
  if (cur_dir_path) path_free(cur_dir_path);
  fil_path = nullptr;
  cur_dir_path = nullptr;
}
