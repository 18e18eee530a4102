// The strings many commands share, the help pages, the Ctrl-Break ending and copy_env.
#pragma once
#include <string>
#include <string_view>
#include <vector>

constexpr int kHelpPageCount = 9;

// Built once by build_shared_strings.
struct SharedStrings {
  std::vector<std::string> menu_words;  // HELP ... INFO
  std::string menu_bar;                 // 58 characters
  std::string hint_line;                // 80 characters
  std::string break_text;
  std::string return_text;
  std::vector<std::string> help_pages;  // 0-8
};
extern SharedStrings shared;

void build_shared_strings();
int load_help();
int show_help_page(int n);
[[noreturn]] void break_exit();
// 0 when the variable is not set; otherwise value gets it and the result is 1.
int copy_env(std::string& value, const char* name);
void shared_strings_reset();
