// Path: a file name as typed, split into drive, directory, name and extension, and the
// lexical rules that turn a typed file name into a full one.
#pragma once
#include <string>
#include <string_view>

struct Path {
  std::string drive;  // always empty on this host
  std::string dir;    // begins with "/" ("/" for the root), or empty
  std::string name;   // the part before the first dot of the last part
  std::string ext;    // the part after that dot, or empty
  std::string last;   // the last part as typed (name and extension whole)
};

// Splits typed at its last "/": the part after it is the file name (last), the part before it the
// directory. Without any "/" the directory is the current directory; a relative directory is
// joined to it. Ends the program with "Can't instantiate Path" when there is no memory.
Path* path_parse(std::string_view typed);
// path_parse with cwd standing for the current directory (cwd begins with "/").
Path* path_parse_in(std::string_view typed, std::string_view cwd);
void path_free(Path* path);

// The path made lexically normal: absolute, no "." or ".." parts, no repeated or final "/"
// ("/" for the root; ".." at the root stays at the root). path must begin with "/".
std::string lexically_normal(std::string_view path);
// The full name of a typed file name: an absolute name normalised, a relative one joined to cwd
// and normalised.
std::string full_file_name(std::string_view typed, std::string_view cwd);
// The current directory as the system gives it, or "" when it cannot be read.
std::string current_directory();

// Set by start-up: the browsed file's Path and the directory current at start-up (its name "*").
extern Path* fil_path;
extern Path* cur_dir_path;
