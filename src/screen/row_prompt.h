// The prompt on the message row for the pager's search and filter: a lead ("/", "?", "&") and
// the entry, typed with the line prompt's editing, with the entries given before on Up and Down.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads an entry after lead on the message row: characters (outside ASCII too, when UTF-8 is
// read), Backspace, Esc (the entry starts again; on an empty entry the prompt is given up),
// Up and Down (the entries of history, the newest last), Enter (accepts, an empty entry too).
// The accepted entry, when not empty, goes to the end of history. Nothing when given up;
// on_break runs for Ctrl-Break.
std::optional<std::string> row_prompt(std::string_view lead, std::vector<std::string>& history,
                                      void (*on_break)());
