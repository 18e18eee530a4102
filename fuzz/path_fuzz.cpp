// Fuzz target: path_parse and the full-name rules. The input is a typed name and, after the
// first NUL byte, a current directory (made absolute). The full name must be normal (absolute,
// no "." or ".." part, no "//", no final "/" but at the root) and normalising it again must
// change nothing; the Path of a full name must give back its directory and last part.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "paths/path.h"

namespace {

bool is_normal(const std::string& p) {
  if (p.empty() || p.front() != '/') return false;
  if (p == "/") return true;
  if (p.back() == '/') return false;
  size_t i = 1;
  while (i <= p.size()) {
    size_t end = p.find('/', i);
    if (end == std::string::npos) end = p.size();
    std::string_view part = std::string_view(p).substr(i, end - i);
    if (part.empty() || part == "." || part == "..") return false;
    i = end + 1;
  }
  return true;
}

void check_path(const Path* path, std::string_view typed, const std::string& context) {
  FUZZ_CHECK(path != nullptr, context);
  FUZZ_CHECK(path->drive.empty(), context);
  FUZZ_CHECK(path->last.find('/') == std::string::npos, context);
  std::string rebuilt = path->name;
  if (path->last.find('.') != std::string::npos) rebuilt += "." + path->ext;
  FUZZ_CHECK(rebuilt == path->last, context);
  FUZZ_CHECK(path->name.find('.') == std::string::npos, context);
  FUZZ_CHECK(path->dir.empty() || is_normal(path->dir), context + " dir " + path->dir);
  FUZZ_CHECK(typed.ends_with(path->last), context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  size_t nul = in.find('\0');
  std::string_view typed = in.substr(0, nul);
  std::string cwd = "/";
  if (nul != std::string_view::npos) cwd += in.substr(nul + 1);
  const std::string context = std::string(typed) + " in " + cwd;

  expect_no_exit("the path rules", [&] {
    const std::string normal_cwd = lexically_normal(cwd);
    FUZZ_CHECK(is_normal(normal_cwd), context);
    FUZZ_CHECK(lexically_normal(normal_cwd) == normal_cwd, context);

    const std::string full = full_file_name(typed, cwd);
    FUZZ_CHECK(is_normal(full), context + " -> " + full);
    FUZZ_CHECK(lexically_normal(full) == full, context + " -> " + full);
    FUZZ_CHECK(full_file_name(full, "/elsewhere") == full, context + " -> " + full);

    // As start-up does: the Path of the full name.
    Path* p = path_parse_in(full, cwd);
    check_path(p, full, context + " -> " + full);
    const std::string back = p->dir == "/" ? "/" + p->last : p->dir + "/" + p->last;
    FUZZ_CHECK(back == full, context + " -> " + full + " -> " + back);
    path_free(p);

    // The typed name as it is, against the given and the real current directory.
    p = path_parse_in(typed, cwd);
    check_path(p, typed, context);
    if (typed.find('/') == std::string_view::npos) FUZZ_CHECK(p->dir == normal_cwd, context);
    path_free(p);
    p = path_parse(typed);
    check_path(p, typed, context);
    path_free(p);
  });
  return 0;
}
