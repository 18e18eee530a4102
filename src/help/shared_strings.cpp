// The shared strings, the help pages read from help.qs and shown by the main menu, and the
// Ctrl-Break ending.
#include "help/shared_strings.h"

#include <array>
#include <cstdlib>

#include "core/fatal.h"
#include "core/settings.h"
#include "platform/file_io.h"
#include "platform/presenter.h"
#include "platform/system.h"
#include "platform/video.h"
#include "screen/console.h"
#include "screen/layout.h"
#include "screen/line_display.h"

SharedStrings shared;

namespace {
constexpr std::array<std::string_view, kHelpPageCount> kMenuWords = {
    "HELP", "PRINT", "BROWSE", "SEARCH", "MARK", "DOS", "EDIT", "QUIT", "INFO"};
constexpr std::string_view kHintText =
    "== Press \"Ins\" for Menu, \"Esc\" to Quit, \"F1\" for Help ";
constexpr char kRule = '=';
constexpr char kEmptyPage[] = "\n";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A "_", backspace pair with nothing to underline after it (the line's end or a NUL) would stop
// the line display; such pairs are dropped, read the way the display reads them.
std::string without_dangling_underline(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    if (i + 1 < s.size() && s[i] == '_' && s[i + 1] == '\b') {
      if (i + 2 >= s.size() || s[i + 2] == '\0') {
        i += 2;
        continue;
      }
      out.append(s.substr(i, 3));
      i += 3;
      continue;
    }
    out.push_back(s[i++]);
  }
  return out;
}

// Builds the pages of the help file from its bytes, line by line.
struct HelpReader {
  std::vector<std::string> file_pages;
  std::string page = kEmptyPage;
  int page_lines = 0;
  std::string line;  // the first kHelpLineMax bytes of the line being read
  bool line_open = false;
  bool first_digit = false;  // the line being read begins with a digit

  bool done() const { return static_cast<int>(file_pages.size()) >= kHelpFilePages; }

  void byte(char c) {
    if (c == '\n') {
      end_line();
      return;
    }
    if (!line_open) first_digit = is_digit(c);
    line_open = true;
    if (static_cast<int>(line.size()) < kHelpLineMax) line.push_back(c);
  }

  void end_line() {
    if (first_digit && line_open) {
      file_pages.push_back(page);
      page.assign(1, '\n');  // a new page starts with its blank first row
      page_lines = 0;
    } else if (page_lines < kHelpPageLines) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      page.append(without_dangling_underline(line));
      page.push_back('\n');
      ++page_lines;
    }
    line.clear();
    line_open = false;
    first_digit = false;
  }

  // The file's end: a last line without its LF still counts; a page with no closing line is
  // not used.
  void end_file() {
    if (line_open) end_line();
  }
};
}  // namespace

int load_help() {
  FileHandle file = open_for_reading(settings.help_file, OpenWait::kBlock);
  if (!file.is_open()) return 0;
  FileInfo info;
  if (!file_info(file.fd(), info) || info.kind == FileKind::kDirectory) return 0;
  HelpReader reader;
  char buf[4096];
  while (!reader.done()) {
    const int64_t n = read_some(file.fd(), buf, sizeof buf);
    if (n <= 0) {
      reader.end_file();
      break;
    }
    for (int64_t i = 0; i < n && !reader.done(); ++i)
      reader.byte(buf[i]);
  }
  file.close();
  std::vector<std::string>& pages = reader.file_pages;
  pages.resize(kHelpFilePages, kEmptyPage);
  pages.erase(pages.begin() + kUnusedFilePage);
  shared.help_pages = std::move(pages);
  return 1;
}

void build_shared_strings() {
  shared.menu_words.assign(kMenuWords.begin(), kMenuWords.end());
  shared.menu_bar.clear();
  for (std::string_view word : kMenuWords) {
    shared.menu_bar.append("  ");
    shared.menu_bar.append(word);
  }
  shared.break_text = kBreakText;
  shared.return_text = kReturnText;
  if (!load_help()) fatal_error("Cannot find HELP.QS");
  shared.hint_line = kHintText;
  shared.hint_line.append(kScreenCols - kHintText.size(), kRule);
}

int show_help_page(int n) {
  window_clear(page_rule_window);
  for (int i = 0; i < kScreenCols; ++i)
    put_char(kRule);
  window_clear(page_window);
  std::string_view page = kEmptyPage;
  if (n >= 0 && n < static_cast<int>(shared.help_pages.size())) page = shared.help_pages[n];
  // The page's last LF would move the window's cursor below its last row and scroll the page
  // up; without it a page of 20 text lines fits under its blank first row, and one of 21 fits.
  if (!page.empty() && page.back() == '\n') page.remove_suffix(1);
  window_show_line(page_window, page);
  read_key();
  return 1;
}

void break_exit() {
  if (screen_window)
    window_clear(screen_window);
  else
    clear_screen();
  set_cursor_shape(kNormalCursorStart, kNormalCursorEnd);
  present_close();
  stdout_write(std::string_view("\0\a", 2));
  stdout_write(shared.break_text.empty() ? kBreakText : std::string_view(shared.break_text));
  stdout_write("\n");  // the shell's prompt goes on a line of its own
  platform_exit(1);
}

void shared_strings_reset() { shared = SharedStrings{}; }
