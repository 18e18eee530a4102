// The search along PATH for the companion files (help.qs, qse, zu).
#include "paths/find_on_path.h"

#include "core/env.h"
#include "platform/file_io.h"

namespace {
// Walks a colon-separated list of directories and reports the first one that holds a given name.
// The lookups that read PATH fetch the variable and pass it to their _in twins, which both end in
// search_path and differ in whether relative entries count. A hit is judged by existence alone, so
// a directory or a file without execute permission matches too.
constexpr char kListSeparator = ':';
}  // namespace

bool file_exists(const std::string& name) { return name_exists(name); }

namespace {
int search_path(std::string& dir_out, std::string_view name, std::string_view path_value,
                bool absolute_only) {
  size_t i = 0;
  while (i < path_value.size()) {
    size_t end = path_value.find(kListSeparator, i);
    if (end == std::string_view::npos) end = path_value.size();
    std::string_view entry = path_value.substr(i, end - i);
    // Moves past the separator before the skips below, so that a skipped entry still advances the
    // loop: "/a::/b" gives "/a", "" and "/b".
    i = end + 1;
    // An empty entry stands for the current directory, where every caller looks anyway.
    if (entry.empty()) continue;
    if (absolute_only && entry.front() != '/') continue;
    std::string candidate(entry);
    candidate.push_back('/');
    candidate.append(name);
    if (file_exists(candidate)) {
      dir_out.assign(entry);
      return 1;
    }
  }
  return 0;
}
}  // namespace

int find_on_path_in(std::string& dir_out, std::string_view name, std::string_view path_value) {
  return search_path(dir_out, name, path_value, false);
}

int find_program_on_path_in(std::string& dir_out, std::string_view name,
                            std::string_view path_value) {
  return search_path(dir_out, name, path_value, true);
}

int find_on_path(std::string& dir_out, std::string_view name) {
  std::string value;
  if (!copy_env(value, "PATH")) return 0;
  return find_on_path_in(dir_out, name, value);
}

int find_program_on_path(std::string& dir_out, std::string_view name) {
  std::string value;
  if (!copy_env(value, "PATH")) return 0;
  return find_program_on_path_in(dir_out, name, value);
}

std::string program_directory() {
  const std::string buf = program_file();
  const size_t slash = buf.rfind('/');
  if (slash == std::string::npos) return "";
  // A slash at index 0 is the root itself; substr(0, 0) would turn it into "", the answer for an
  // unknown directory.
  return slash == 0 ? "/" : buf.substr(0, slash);
}

std::string current_drive() { return ""; }
