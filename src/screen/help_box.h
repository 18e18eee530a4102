// The help box of F1: the browse keys in two columns over the text.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Shows the box, waits for a key other than Ctrl-2 and puts back what it covered (the caller
// rewrites the position report). Returns 1.
int help_screen();
// One row of a key summary made from a command table: the keys, and what they do.
struct HelpRow {
  std::string keys;
  std::string text;
};
// The same box with the given rows in two columns (as many as fit) and a last line under them,
// for a key set other than the default one. Returns 1.
int help_list_screen(std::string_view title, const std::vector<HelpRow>& rows,
                     std::string_view last_line);
// Blanks rows 2-19, columns 2-77 in attribute 0x00.
void help_area_blank();
