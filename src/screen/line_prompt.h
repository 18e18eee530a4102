// The line-input prompt shared by the search pattern and the output file name: the dialog rows
// with a rule on row 10, a block cursor, Ctrl-R to recall the previous entry, Esc to start
// again, Enter on an empty entry to give up, and acceptance once the entry is full.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "screen/keys.h"

struct LinePrompt {
  const char* text;        // written at row 2, column 1 (ends with the "> " line)
  size_t max_length;       // characters; reaching it accepts the entry without Enter
  KeyCode first_accepted;  // the lowest character taken (up to 0x7E)
  bool bell_on_extended;   // keys 0x80 and above ring the bell (else they are ignored)
  bool bell_on_blanks;     // blank, Tab and Ctrl-J to Ctrl-L ring the bell
  void (*wait_any_key)();  // the wait after "No previous pattern - Hit a key to continue"
  void (*on_break)();      // Ctrl-Break: ends the program
};

// Reads an entry. When UTF-8 is read, a typed character outside ASCII (a letter, a symbol, a
// mark) is one character of the entry, kept as its UTF-8 bytes. last is the remembered entry:
// Ctrl-R on an empty entry offers it, and every other key, except those that ring the bell and
// Ctrl-Break, empties it. Returns the accepted entry (the cursor hidden, echo on), or nothing when
// the user gave up (the cursor hidden). Ctrl-Break ends the program.
std::optional<std::string> line_prompt(const LinePrompt& prompt, std::string& last);
