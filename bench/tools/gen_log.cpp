// gen_log SIZE FILE [--crlf] [--marker=WORD] [--seed=N] [--utf8=PERCENT]
// [--text[=cjk|=cyrillic]]: writes a log-like test file of exactly SIZE bytes (suffixes K, M, G),
// the same bytes for the same arguments.
#include "gen_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// All arguments are checked before the output is opened, so a bad size or an unknown option leaves
// an existing FILE as it was.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: gen_log SIZE FILE [--crlf] [--marker=WORD] [--seed=N] [--utf8=PERCENT] "
                 "[--text[=cjk|=cyrillic]]\n");
    return 2;
  }
  GenLogOptions o;
  o.size = parse_size(argv[1]);
  // parse_size gives 0 for an unreadable size, and a plain "0" is turned down with it.
  if (o.size == 0) {
    std::fprintf(stderr, "gen_log: bad size %s\n", argv[1]);
    return 2;
  }
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--crlf") == 0)
      o.crlf = true;
    else if (std::strncmp(argv[i], "--marker=", 9) == 0)
      o.marker = argv[i] + 9;
    else if (std::strncmp(argv[i], "--seed=", 7) == 0)
      o.seed = std::strtoull(argv[i] + 7, nullptr, 10);
    else if (std::strcmp(argv[i], "--text") == 0)
      o.text = true;
    else if (std::strcmp(argv[i], "--text=cjk") == 0 ||
             std::strcmp(argv[i], "--text=cyrillic") == 0) {
      o.text = true;
      // Both names begin with 'c' at index 7, so index 8 tells them apart: 'j' in cjk, 'y' in
      // cyrillic.
      o.script = argv[i][8] == 'j' ? 'k' : 'c';  // --text=cjk or --text=cyrillic
    } else if (std::strncmp(argv[i], "--utf8=", 7) == 0)
      o.utf8_words = static_cast<unsigned>(std::atoi(argv[i] + 7));
    else {
      std::fprintf(stderr, "gen_log: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  std::FILE* f = std::fopen(argv[2], "wb");
  if (!f) {
    std::perror(argv[2]);
    return 1;
  }
  bool ok = true;
  // After a short write ok stays false and nothing more is written, though the generator runs to
  // its end.
  LogGenerator(o).run([&](const char* d, size_t n) { ok = ok && std::fwrite(d, 1, n, f) == n; });
  // fclose stands first so that the file is closed even when a write has failed.
  if (std::fclose(f) != 0 || !ok) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
