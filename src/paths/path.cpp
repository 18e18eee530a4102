// The Path record and the lexical rules of full file names: only "/" separates, ":" is an
// ordinary character, and the last part of a name is kept whole as typed.
#include "paths/path.h"

#include <new>
#include <vector>

#include "core/fatal.h"
#include "platform/file_io.h"

// Turns typed names into absolute ones by text alone; apart from reading the current directory it
// does not ask the file system, so a link in front of ".." is not resolved. Splitting cuts at the
// last "/", normalises the directory part and keeps the last part raw, so a final ".." stays a
// file name there, whereas full_file_name folds it away. A parsed Path lives on the heap until it
// is given to path_free.
Path* fil_path = nullptr;
Path* cur_dir_path = nullptr;

namespace {
constexpr char kSeparator = '/';
}  // namespace

std::string lexically_normal(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i <= path.size()) {
    size_t end = path.find(kSeparator, i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(i, end - i);
    if (part == "..") {
      // "/a/../../b" drops "a" at the first "..", finds nothing to drop at the second and gives
      // "/b".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = end + 1;
  }
  if (parts.empty()) return "/";
  std::string out;
  for (std::string_view part : parts) {
    out.push_back(kSeparator);
    out.append(part);
  }
  return out;
}

std::string full_file_name(std::string_view typed, std::string_view cwd) {
  if (!typed.empty() && typed.front() == kSeparator) return lexically_normal(typed);
  std::string joined(cwd);
  joined.push_back(kSeparator);
  joined.append(typed);
  return lexically_normal(joined);
}

std::string current_directory() { return working_directory(); }

Path* path_parse_in(std::string_view typed, std::string_view cwd) {
  std::string dir;
  std::string_view last = typed;
  size_t sep = typed.rfind(kSeparator);
  if (sep == std::string_view::npos) {
    dir = cwd.empty() ? std::string() : lexically_normal(cwd);
  } else {
    std::string_view typed_dir = typed.substr(0, sep);
    last = typed.substr(sep + 1);
    if (typed_dir.empty() || typed_dir.front() == kSeparator) {
      dir = lexically_normal(typed_dir);  // "/" for the root
    } else if (cwd.empty()) {
      dir.clear();
    } else {
      // A relative directory names a place below the current directory.
      std::string joined(cwd);
      joined.push_back(kSeparator);
      joined.append(typed_dir);
      dir = lexically_normal(joined);
    }
  }
  // The first dot cuts, not the last: "a.tar.gz" gives name "a" and ext "tar.gz", ".rc" an empty
  // name and ext "rc". Without a dot, substr up to npos makes the whole part the name.
  size_t dot = last.find('.');
  std::string_view name = last.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : last.substr(dot + 1);
  Path* path = new (std::nothrow)
      Path{std::string(), std::move(dir), std::string(name), std::string(ext), std::string(last)};
  if (!path) fatal_error("Can't instantiate Path");
  return path;
}

Path* path_parse(std::string_view typed) {
  std::string cwd;
  // An absolute name needs no current directory, so the system is not asked for it. The find test
  // comes first and keeps front() off an empty string.
  if (typed.find(kSeparator) == std::string_view::npos || typed.front() != kSeparator)
    cwd = current_directory();
  return path_parse_in(typed, cwd);
}

void path_free(Path* path) { delete path; }
