// Log-like test data: a deterministic stream of ASCII log lines of varied lengths (about 38% of
// them longer than 79 columns, about 3% with tabs), LF or CR LF ends, optionally a marker word
// in one line of a hundred, optionally words in other scripts (UTF-8); or (text) lines of prose
// in several scripts.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

struct GenLogOptions {
  uint64_t size = 100u << 20;  // bytes to write, exactly
  bool crlf = false;
  std::string marker;  // when set, one line in a hundred holds it
  uint64_t seed = 1;
  unsigned utf8_words = 0;  // percent of the words taken from non-ASCII scripts (UTF-8)
  // Lines of 40-100 bytes of UTF-8 text in place of log lines: Latin with accents, Cyrillic,
  // Greek, some CJK, box-drawn table rows, a few tabs; about 30% of the characters non-ASCII.
  bool text = false;
  // With text: 'k' makes most lines CJK, 'c' most lines Cyrillic (0: the mix above).
  char script = 0;
};

class LogGenerator {
 public:
  explicit LogGenerator(const GenLogOptions& o)
      : opt_(o), state_(o.seed * 0x9E3779B97F4A7C15ull + 1) {}

  // Appends the next line (with its line end) to out.
  void line(std::string& out) {
    if (opt_.text) {
      text_line(out);
      return;
    }
    static const char* const kLevels[] = {"INFO ", "INFO ", "INFO ", "DEBUG", "WARN ", "ERROR"};
    static const char* const kWords[] = {
        "request",  "handled", "in",      "ms",     "user",    "session", "opened", "closed",
        "cache",    "miss",    "hit",     "for",    "key",     "value",   "queue",  "depth",
        "retry",    "after",   "timeout", "socket", "read",    "write",   "bytes",  "from",
        "upstream", "backend", "status",  "ok",     "failed",  "worker",  "thread", "pool",
        "commit",   "offset",  "batch",   "size",   "latency", "p99",     "gc",     "pause"};
    constexpr int kWordCount = sizeof kWords / sizeof kWords[0];
    ++lines_;
    ms_ += 1 + next() % 50;
    char head[96];
    uint64_t s = ms_ / 1000, ms = ms_ % 1000;
    int n = std::snprintf(head, sizeof head, "2024-06-%02u %02u:%02u:%02u.%03u %s [worker-%02u] ",
                          static_cast<unsigned>(11 + s / 86400 % 18),
                          static_cast<unsigned>(s / 3600 % 24), static_cast<unsigned>(s / 60 % 60),
                          static_cast<unsigned>(s % 60), static_cast<unsigned>(ms),
                          kLevels[next() % 6], static_cast<unsigned>(next() % 32));
    size_t start = out.size();
    out.append(head, static_cast<size_t>(n));
    // 62% short lines (46-79 columns), 38% long ones (80-400, most of them under 200).
    uint64_t r = next() % 100;
    size_t target = r < 62 ? 46 + next() % 34 : (r < 92 ? 80 + next() % 120 : 200 + next() % 201);
    bool tabs = next() % 100 < 3;
    if (tabs) out += "id\t";
    bool marked = !opt_.marker.empty() && lines_ % 100 == 37;
    if (marked) {
      out += opt_.marker;
      out += ' ';
    }
    static const char* const kUtf8Words[] = {
        "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1",  // Greek
        "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",  // Russian
        "\xD0\xBE\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0",
        "\xE4\xB8\xAD\xE6\x96\x87",              // Chinese, wide
        "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80",  // box drawing
        "\xC3\xA9\xC3\xA8\xC3\xA0"};
    constexpr int kUtf8WordCount = sizeof kUtf8Words / sizeof kUtf8Words[0];
    while (out.size() - start < target) {
      if (tabs && next() % 4 == 0) out += '\t';
      const char* w = opt_.utf8_words > 0 && next() % 100 < opt_.utf8_words
                          ? kUtf8Words[next() % kUtf8WordCount]
                          : kWords[next() % kWordCount];
      out += w;
      if (next() % 5 == 0) {
        out += '=';
        out += std::to_string(next() % 100000);
      }
      out += ' ';
    }
    out.resize(start + target);
    // A character cut at the end goes whole.
    size_t keep = out.size();
    while (keep > start && (static_cast<unsigned char>(out[keep - 1]) & 0xC0) == 0x80)
      --keep;
    if (keep > start && static_cast<unsigned char>(out[keep - 1]) >= 0xC0) out.resize(keep - 1);
    if (out.back() == ' ' || out.back() == '\t') out.back() = '.';
    out += opt_.crlf ? "\r\n" : "\n";
  }

  // Calls write(data, size) until exactly opt.size bytes are given; the last line is cut to
  // fit and still ends with the line end.
  template <class Write>
  void run(Write write) {
    std::string buf;
    uint64_t done = 0;
    const size_t end_len = opt_.crlf ? 2 : 1;
    while (done < opt_.size) {
      buf.clear();
      while (buf.size() < (1u << 20))
        line(buf);
      if (done + buf.size() >= opt_.size) {
        buf.resize(static_cast<size_t>(opt_.size - done));
        if (buf.size() >= end_len)
          buf.replace(buf.size() - end_len, end_len, opt_.crlf ? "\r\n" : "\n");
      }
      write(buf.data(), buf.size());
      done += buf.size();
    }
  }

 private:
  // A line of prose (or a row of a box-drawn table) of 40-100 bytes.
  void text_line(std::string& out) {
    // The words are UTF-8 (this file is).
    static const char* const kLatin[] = {
        "the",      "file",     "was",      "opened",  "and",     "read",  "by",
        "Jean-Luc", "Rémy",     "café",     "déjà",    "été",     "naïve", "façade",
        "Größe",    "über",     "Straße",   "Zürich",  "mañana",  "São",   "Kraków",
        "crème",    "Ångström", "François", "Łódź",    "Škoda",   "und",   "le",
        "des",      "für",      "présenté", "système", "données", "of",    "in"};
    static const char* const kCyrillic[] = {"Москва", "ошибка", "файл",    "строка", "данные",
                                            "и",      "в",      "система", "2024",   "OK"};
    static const char* const kGreek[] = {"Ελλάδα", "αρχείο", "και"};
    static const char* const kCjk[] = {"中文", "文件", "東京", "データ", "OK", "v2.1", "(日本)"};
    const size_t start = out.size();
    const size_t target = 40 + next() % 61;
    const uint64_t kind = next() % 100;
    const auto words = [&](const char* const* w, size_t n, const char* sep) {
      while (out.size() - start < target) {
        out += w[next() % n];
        out += next() % 12 == 0 ? "," : "";
        out += sep;
      }
    };
    if (kind < 6) {  // a row of a table, or its rule
      if (next() % 3 == 0) {
        out += "├";
        while (out.size() - start + 6 < target)
          out += next() % 9 == 0 ? "┼" : "─";
        out += "┤";
      } else {
        out += "│ ";
        while (out.size() - start + 8 < target) {
          out += kLatin[next() % (sizeof kLatin / sizeof *kLatin)];
          out += " │ ";
        }
      }
    } else {
      if (kind < 9) out += "key\t";  // a few lines with tabs
      if (opt_.script == 'k' && kind < 80)
        words(kCjk, sizeof kCjk / sizeof *kCjk, "");
      else if (opt_.script == 'c' && kind < 85)
        words(kCyrillic, sizeof kCyrillic / sizeof *kCyrillic, " ");
      else if (kind < 62)
        words(kLatin, sizeof kLatin / sizeof *kLatin, " ");
      else if (kind < 88)
        words(kCyrillic, sizeof kCyrillic / sizeof *kCyrillic, " ");
      else if (kind < 94)
        words(kGreek, sizeof kGreek / sizeof *kGreek, " ");
      else
        words(kCjk, sizeof kCjk / sizeof *kCjk, "");
      while (out.back() == ' ' || out.back() == ',')
        out.pop_back();
      out += '.';
    }
    out += opt_.crlf ? "\r\n" : "\n";
  }

  uint64_t next() {  // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  GenLogOptions opt_;
  uint64_t state_;
  uint64_t lines_ = 0;
  uint64_t ms_ = 0;
};

// "1G", "100M", "64K" or a number of bytes; 0 when it is none of these.
inline uint64_t parse_size(const char* s) {
  char* end;
  unsigned long long v = std::strtoull(s, &end, 10);
  if (end == s) return 0;
  if (*end == 'K' || *end == 'k')
    v <<= 10;
  else if (*end == 'M' || *end == 'm')
    v <<= 20;
  else if (*end == 'G' || *end == 'g')
    v <<= 30;
  else if (*end != '\0')
    return 0;
  return v;
}
