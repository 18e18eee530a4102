// The command line "qs [-color] [-opt] [speed] [editor] filename": a pure parser from the
// arguments to the settings they give, or the kind of bad command line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"

// Written on a bad command line: begins with a new line, eight lines, none after the last.
extern const std::string_view usage_text;

enum class CmdlineStatus {
  Ok,
  PlainUsage,       // an option character that is not a known letter: named, then usage_text
  PlainUsageClear,  // no file name: the screen is cleared, then usage_text as it is
  UsageError,       // any other fault: fatal_error with usage_text
  BadFileName,      // fatal_error with "File name must begin with alphanumeric character"
};

// The name the status line and the error texts give text read from standard input.
constexpr std::string_view kStdinName = "(standard input)";

constexpr int kSpeedMin = 1, kSpeedMax = 50;
constexpr int64_t kSpeedUnit = 600;

// The parser's answer: the settings the command line gives, or the kind of bad command line.
struct CommandLine : CommandLineSettings {
  CmdlineStatus status = CmdlineStatus::Ok;
  std::string unknown_option;  // with PlainUsage: the character not known, as typed
  std::string usage_reason;    // with UsageError: what is wrong, in a few words ("" if untold)
};

// An editor name begins with a letter or digit, or, as a file name may on this host, with "/",
// "./" or "../" (an editor named by its path, as EDITOR often holds it).
bool editor_name_ok(std::string_view name);

// args are the arguments after the program's name. With no file name the text is read from
// standard input when that is not a terminal, or when "-" is the last argument; otherwise the
// command line has no file name (PlainUsageClear).
// from_env, when given, holds the options read before the command line (parse_env_options);
// the command line's own options win over them.
CommandLine parse_command_line(const std::vector<std::string_view>& args,
                               bool stdin_is_terminal = true, const CommandLine* from_env = nullptr);
// The options of QS_OPTIONS: option words (and the speed or editor they ask for), split at
// blanks; anything else, a file name among them, is a UsageError.
CommandLine parse_env_options(std::string_view value);
// The variable that holds options read before the command line.
constexpr std::string_view kOptionsVariable = "QS_OPTIONS";
