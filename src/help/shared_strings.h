// The strings many commands share, the help pages and the Ctrl-Break ending.
#pragma once
#include <string>
#include <string_view>
#include <vector>

constexpr int kHelpPageCount = 9;
// Limits of the help file: a text line keeps at most 88 bytes (the rest of a longer line is
// dropped), a page at most 21 text lines (later lines are dropped), the file ten pages.
constexpr int kHelpLineMax = 88;
constexpr int kHelpPageLines = 21;
constexpr int kHelpFilePages = 10;
// The file page that no menu word shows.
constexpr int kUnusedFilePage = 7;

constexpr std::string_view kBreakText = "Quillscroll Terminated with Ctrl-Break";
constexpr std::string_view kReturnText = "Press any key to return to Quillscroll";

// Built once by build_shared_strings.
struct SharedStrings {
  std::vector<std::string> menu_words;  // HELP ... INFO
  std::string menu_bar;                 // 58 characters
  std::string hint_line;                // 80 characters
  std::string break_text;
  std::string return_text;
  // 0-8: a LF, then each text line with its LF. A page the file does not hold is a lone LF.
  std::vector<std::string> help_pages;
};
extern SharedStrings shared;

// Ends the program with "Cannot find HELP.QS" when the help file cannot be read.
void build_shared_strings();
// Reads settings.help_file into shared.help_pages. Returns 0 when the file cannot be opened (a
// directory cannot), 1 otherwise. A CR before a line's LF is not part of the line; a last line
// without its LF still counts.
int load_help();
// Shows help page n (0-8) in the page window under a rule of "=", waits for a key; returns 1.
int show_help_page(int n);
// Blanks the screen, restores the cursor and the terminal, writes NUL, BEL and break_text to
// standard output and ends with status 1.
[[noreturn]] void break_exit();
void shared_strings_reset();
