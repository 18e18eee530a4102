// gen_gitlog SIZE FILE [--plain]: writes git log -p-like text as git colours it (a coloured
// commit line, bold file headers, cyan hunk heads, red and green changed lines) until SIZE
// bytes (suffixes K, M, G) of coloured text; with --plain the same lines without their colours.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Gives 0 for whatever it cannot read, which main takes as a usage error. "10M" is 10 << 20 =
// 10485760; "abc" stops at 'a' and gives 0, and so does a small "10m", as only capital suffixes
// are known.
uint64_t parse_size(const char* s) {
  char* end = nullptr;
  uint64_t n = std::strtoull(s, &end, 10);
  switch (end && *end ? *end : 0) {
    case 'K': return n << 10;
    case 'M': return n << 20;
    case 'G': return n << 30;
    case 0: return n;
    default: return 0;
  }
}

// A xorshift generator with a fixed start, so every run draws the same numbers. The state must not
// be 0: shifts and xors of 0 give 0 for ever.
struct Rng {
  uint64_t s = 0x9E3779B97F4A7C15ull;
  uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  // A number from 0 to n - 1; n must be above 0, as it is the divisor.
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
};

const char* const kWords[] = {"buffer", "line",  "page",  "count",  "return", "if",    "else",
                              "size_t", "const", "auto",  "for",    "while",  "text",  "std",
                              "string", "view",  "int",   "colour", "state",  "piece", "cut"};
// Taken from the array, so words can be added or removed freely, though that changes the text
// generated.
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];

// Takes one draw per word and puts single blanks between them; with n = 0 it draws nothing and
// returns an empty string.
std::string words(Rng& r, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += kWords[r.below(kWordCount)];
  }
  return s;
}

// One line, coloured (colour) or not, with its line feed.
void put(std::string& out, bool colour, const char* on, const std::string& text) {
  if (colour && on) out += on;
  out += text;
  if (colour && on) out += "\x1b[m";
  out += '\n';
}
}  // namespace

int main(int argc, char** argv) {
  // argc is tested first, so argv[1] is read only when it is there.
  if (argc < 3 || parse_size(argv[1]) == 0) {
    std::fprintf(stderr, "usage: gen_gitlog SIZE FILE [--plain]\n");
    return 2;
  }
  const uint64_t size = parse_size(argv[1]);
  const bool plain = argc > 3 && std::strcmp(argv[3], "--plain") == 0;
  std::FILE* f = std::fopen(argv[2], "wb");
  if (!f) {
    std::perror(argv[2]);
    return 1;
  }
  Rng r;
  uint64_t coloured = 0;
  std::string c, p;  // one commit, coloured and plain
  // Room for 16 + 16 + 8 = 40 hex digits and the closing null.
  char hash[48];
  // Whole commits only, so the output may run past SIZE by part of the last one.
  while (coloured < size) {
    c.clear();
    p.clear();
    for (std::string* out : {&c, &p}) {
      const bool colour = out == &c;
      Rng g = r;  // the same draws for both forms
      std::snprintf(hash, sizeof hash, "%016llx%016llx%08x", static_cast<unsigned long long>(g.next()),
                    static_cast<unsigned long long>(g.next()), static_cast<unsigned>(g.next()));
      put(*out, colour, "\x1b[33m", std::string("commit ") + hash);
      put(*out, colour, nullptr, "Author: A U Thor <author@example.org>");
      put(*out, colour, nullptr, "Date:   Mon Jun 10 12:00:00 2024 +0200");
      put(*out, colour, nullptr, "");
      put(*out, colour, nullptr, "    " + words(g, 6 + g.below(6)));
      put(*out, colour, nullptr, "");
      const int files = 1 + g.below(3);
      for (int k = 0; k < files; ++k) {
        const std::string name = "src/" + std::string(kWords[g.below(kWordCount)]) + ".cpp";
        put(*out, colour, "\x1b[1m", "diff --git a/" + name + " b/" + name);
        put(*out, colour, "\x1b[1m", "index 3f2a9c1..8be04d7 100644");
        put(*out, colour, "\x1b[1m", "--- a/" + name);
        put(*out, colour, "\x1b[1m", "+++ b/" + name);
        const int hunks = 1 + g.below(3);
        for (int h = 0; h < hunks; ++h) {
          const int at = 1 + g.below(900);
          std::string head = "@@ -" + std::to_string(at) + ",7 +" + std::to_string(at) + ",8 @@";
          // Built by hand and not with put, because the colour ends in mid-line: the words after
          // the second @@ stay uncoloured.
          if (colour) head = "\x1b[36m" + head + "\x1b[m";
          out->append(head).append(" ").append(words(g, 3)).append("\n");
          for (int l = 0; l < 10; ++l) {
            // Of six equally likely values one gives a removed line, one an added line and four an
            // unchanged one.
            const int kind = g.below(6);
            const std::string body = std::string(2 + 2 * g.below(4), ' ') + words(g, 2 + g.below(12));
            if (kind == 0)
              put(*out, colour, "\x1b[31m", "-" + body);
            else if (kind == 1)
              put(*out, colour, "\x1b[32m", "+" + body);
            else
              put(*out, colour, nullptr, " " + body);
          }
        }
      }
      if (colour) r = g;
    }
    // The coloured length counts even with --plain, so both modes write the same number of commits
    // and the plain file comes out smaller than SIZE.
    coloured += c.size();
    const std::string& w = plain ? p : c;
    if (std::fwrite(w.data(), 1, w.size(), f) != w.size()) {
      std::perror(argv[2]);
      return 1;
    }
  }
  // Buffered bytes may reach the disk only at the close, so its result decides the exit status
  // too.
  return std::fclose(f) == 0 ? 0 : 1;
}
