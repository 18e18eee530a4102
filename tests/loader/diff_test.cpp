// The fast loader against the byte-by-byte loader on many generated inputs: identical lines,
// flags and results, whether the bytes are there at once or come in small blocks, with either
// of the fast loader's byte classifiers.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "loader/internal.h"
#include "loader/plain_lines.h"
#include "loader/support.h"

namespace {

// Gives the bytes a few at a time, copying them to a new place each time (as a growing read
// buffer may move).
class TrickleFeed : public loader::Feed {
 public:
  TrickleFeed(const std::string& data, uint64_t seed) : data_(data), rng_(seed) {
    complete = false;
    fill();
  }
  bool fill() override {
    if (given_ >= data_.size()) {
      complete = true;
      return false;
    }
    size_t n = std::min(data_.size() - given_, static_cast<size_t>(rng_() % 300 + 1));
    given_ += n;
    auto moved =
        std::make_unique<std::vector<unsigned char>>(data_.begin(), data_.begin() + given_);
    buf_ = std::move(moved);
    base = buf_->data();
    avail = given_;
    return true;
  }

 private:
  const std::string& data_;
  std::mt19937_64 rng_;
  size_t given_ = 0;
  std::unique_ptr<std::vector<unsigned char>> buf_;
};

class Generator {
 public:
  explicit Generator(uint64_t seed) : rng_(seed) {}
  bool high_bytes = true;  // plain text holds bytes 0xA0-0xFE (which the line rules take)

  // A file of lines: mostly plain, with the special bytes at the given density.
  std::string file(size_t target, double density) {
    std::string out;
    while (out.size() < target)
      line(out, density);
    return out;
  }

  // Bytes from a small alphabet in which every rule is likely to meet every other.
  // Lines of letters, blanks and tabs up to and across the column limit, ended by every byte
  // the rules read as a line end: the pieces the loader drops are most likely here.
  std::string line_ends(size_t n) {
    static const char* const kParts[] = {"\n", "\r\n", "\r", "\x8A", "\x8D", "\x8D\n", " ",
                                         "\t", "a", "\xC3\xA9", "\xE4\xB8\xAD"};
    std::string s;
    while (s.size() < n) {
      const unsigned r = pick(16);
      if (r < 11)
        s += kParts[r];
      else if (r < 13)
        s.append(79 * (1 + pick(2)) - pick(2), pick(2) ? ' ' : 'x');
      else
        s.append(pick(80), pick(3) ? 'y' : ' ');
    }
    return s;
  }

  std::string soup(size_t n) {
    static const std::string kCommon(
        "_\b\b_ab "
        "\t\r\n\x02\x13\x01\x1B\x0C\xE9\xFF\x80\x8A\x93\x1A\xC3\xA9\xE4\xB8\xAD\xCC\x81\xF0\x9F\x98"
        "\x80");
    static const std::string kRare("\0\x7F", 2);  // they end the file or make it not legal
    std::string s;
    for (size_t i = 0; i < n; ++i) {
      if (pick(1000) < 6)
        s.push_back(kRare[pick(2)]);
      else
        s.push_back(kCommon[pick(static_cast<unsigned>(kCommon.size()))]);
    }
    return s;
  }

 private:
  // UTF-8 characters: two bytes, box drawing, wide, a combining mark, an emoji, and cut ones.
  static constexpr const char* kUtf8[] = {"\xC3\xA9", "\xE2\x94\x80",     "\xE4\xB8\xAD",
                                          "\xCC\x81", "\xF0\x9F\x98\x80", "\xE2\x94",
                                          "\xF0\x9F"};
  unsigned pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

  void plain(std::string& out, int n) {
    for (int i = 0; i < n; ++i) {
      unsigned r = pick(100);
      if (r < 15)
        out.push_back(' ');
      else if (r < 18)
        out.push_back('_');
      else if (r < 20 && high_bytes)
        out.push_back(static_cast<char>(0xA0 + pick(0x5F)));  // high bytes
      else if (r < 30 && high_bytes)
        out += kUtf8[pick(sizeof kUtf8 / sizeof kUtf8[0])];
      else
        out.push_back(static_cast<char>('!' + pick(94)));
    }
  }

  void special(std::string& out) {
    switch (pick(17)) {
      case 0: out += '\t'; break;
      case 1:
        out += "_\b";
        out.push_back(static_cast<char>('a' + pick(26)));
        break;
      case 2: out += "x\by"; break;
      case 3: out += pick(2) ? '\x02' : '\x13'; break;
      case 4: out.push_back(static_cast<char>(pick(2) ? 0x01 : 0x1B)); break;
      case 5: out += '\x0C'; break;
      case 6: out += '\b'; break;
      case 7: out += "_\b"; break;
      case 8: out += '\r'; break;
      case 9:
        if (chance(0.2)) out += '\x1A';
        break;
      case 10:
        if (chance(0.02)) out.push_back('\0');
        break;
      case 11:
        if (chance(0.02)) out += '\x7F';
        break;
      case 12:
        if (chance(0.05)) out += '\xFF';
        break;
      case 13: out.push_back(static_cast<char>(0x80 + pick(0x20))); break;
      case 14:
        for (int i = 0, n = static_cast<int>(pick(200)); i < n; ++i)
          out += "_\b";
        break;
      case 15: out += "\x1B\x80"; break;
      default: out.append(pick(6), ' '); break;
    }
  }

  void line(std::string& out, double density) {
    int len;
    unsigned shape = pick(20);
    if (shape == 0)
      len = 79;
    else if (shape == 1)
      len = 158;
    else if (shape == 2)
      len = 78 + static_cast<int>(pick(3));
    else if (shape < 8)
      len = 80 + static_cast<int>(pick(300));
    else
      len = static_cast<int>(pick(80));
    std::string body;
    if (shape == 3) body.append(79 + pick(170), ' ');  // blank runs across the column limit
    plain(body, len);
    for (size_t i = 0; i < body.size(); ++i) {
      if (!chance(density)) continue;
      std::string s;
      special(s);
      body.insert(i, s);
      i += s.size();
    }
    if (pick(8) == 0) body.append(pick(4) + 1, pick(2) ? ' ' : '\t');
    out += body;
    unsigned end = pick(20);
    if (end < 10)
      out += '\n';
    else if (end < 18)
      out += "\r\n";
    else if (end < 19)
      out += '\r';
  }

  std::mt19937_64 rng_;
};

void expect_same(const LoadedLines& want, const LoadedLines& got, const std::string& what) {
  ASSERT_EQ(want.result, got.result) << what;
  ASSERT_EQ(want.texts.size(), got.texts.size()) << what;
  for (size_t i = 0; i < want.texts.size(); ++i) {
    ASSERT_EQ(shown(want.texts[i]), shown(got.texts[i])) << what << " line " << i + 1;
    ASSERT_EQ(want.flags[i], got.flags[i]) << what << " line " << i + 1;
    ASSERT_EQ(want.continues[i], got.continues[i]) << what << " line " << i + 1 << " continues";
  }
}

void check_all_ways(const std::string& bytes, const std::string& ctx, uint64_t seed) {
  // seven_bit 0 and 1 read every byte as a glyph; 2 is seven_bit off with UTF-8 read.
  for (int seven = 0; seven <= 2; ++seven) {
    for (int expand = 0; expand <= 1; ++expand) {
      std::string what = ctx + " seven_bit=" + std::to_string(seven & 1) +
                         " expand_tabs=" + std::to_string(expand) + (seven == 2 ? " utf8" : "");
      loader::Options opt = load_options(seven == 1, expand, seven == 2);
      LoadedLines ref = load_with(bytes, opt, true);
      LoadedLines fast = load_with(bytes, opt, false);
      ASSERT_NO_FATAL_FAILURE(expect_same(ref, fast, what + " (whole)"));
      loader::avx2_off = true;
      LoadedLines sse2 = load_with(bytes, opt, false);
      loader::avx2_off = false;
      ASSERT_NO_FATAL_FAILURE(expect_same(ref, sse2, what + " (whole, SSE2 classifier)"));
      List* list = list_new();
      TrickleFeed feed(bytes, seed);
      LoadedLines trickled = lines_of(list, loader::load_feed(feed, list, opt));
      list_free(list);
      ASSERT_NO_FATAL_FAILURE(expect_same(ref, trickled, what + " (trickled)"));
      ASSERT_NO_FATAL_FAILURE(expect_line_invariants(ref, what, opt.utf8));
      const auto starts = std::count(ref.continues.begin(), ref.continues.end(), false);
      ASSERT_TRUE(plain_count_agrees(bytes, opt.seven_bit, starts))
          << what << ": " << starts << " file lines, not "
          << plain_file_lines(bytes, opt.seven_bit).lines;
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(LoaderDifferential, GeneratedFilesAtEveryDensity) {
  const double kDensities[] = {0.0, 0.0005, 0.005, 0.03, 0.2, 0.8};
  Generator gen(20240611);
  for (int i = 0; i < 1500; ++i) {
    double density = kDensities[i % 6];
    gen.high_bytes =
        i % 4 != 1;  // some files of ASCII only, so that most lines take the plain path
    size_t size = static_cast<size_t>(i % 7 == 0 ? 20000 : 1 + (i * 131) % 3000);
    std::string bytes = gen.file(size, density);
    ASSERT_NO_FATAL_FAILURE(
        check_all_ways(bytes, "file " + std::to_string(i), static_cast<uint64_t>(i)));
    if (HasFailure()) return;
  }
}

TEST(LoaderDifferential, ByteSoup) {
  Generator gen(77);
  for (int i = 0; i < 3000; ++i) {
    std::string bytes = gen.soup(static_cast<size_t>(1 + (i * 37) % 700));
    ASSERT_NO_FATAL_FAILURE(
        check_all_ways(bytes, "soup " + std::to_string(i), static_cast<uint64_t>(i)));
    if (HasFailure()) return;
  }
}

// The file lines counted from the line records equal a plain count of the line ends.
TEST(LoaderDifferential, FileLinesAsManyAsLineEnds) {
  Generator gen(4242);
  for (int i = 0; i < 1500; ++i) {
    std::string bytes = gen.line_ends(static_cast<size_t>(1 + (i * 53) % 1200));
    ASSERT_NO_FATAL_FAILURE(
        check_all_ways(bytes, "line ends " + std::to_string(i), static_cast<uint64_t>(i)));
    if (HasFailure()) return;
  }
}

// Every bad form, and the valid forms at the edges of the ranges, at every place in a long run
// of valid text: the fast loader reads such runs a block of bytes at a time.
TEST(LoaderDifferential, FormsInsideRunsOfValidText) {
  const std::string kForms[] = {"\xC2\x80",
                                "\xC2\x9F",
                                "\xC0\xAF",
                                "\xC1\xBF",
                                "\xE0\x80\x80",
                                "\xE0\x9F\xBF",
                                "\xED\xA0\x80",
                                "\xF0\x80\x80\x80",
                                "\xF0\x8F\xBF\xBF",
                                "\xF4\x90\x80\x80",
                                "\xF5\x80\x80\x80",
                                "\xFF",
                                "\x80",
                                "\xE2\x94",
                                "\xF0\x9F\x98",
                                "\xE2\x94\x80\x80",
                                "\xC2\xA0",
                                "\xE0\xA0\x80",
                                "\xED\x9F\xBF",
                                "\xF0\x90\x80\x80",
                                "\xF4\x8F\xBF\xBF",
                                "\xCC\x81",
                                "\xE4\xB8\xAD",
                                "\xF0\x9F\x98\x80"};
  const std::string run = "ab \xC3\xA9\xE2\x94\x80\xE4\xB8\xAD\xCE\xBB\xD0\xB6 cd";
  for (const std::string& form : kForms) {
    for (size_t at = 0; at <= 2 * run.size(); ++at) {
      std::string bytes = run + run + run + run;
      bytes.insert(at, form);
      bytes += "\n" + bytes + bytes + bytes + "\n";
      ASSERT_NO_FATAL_FAILURE(check_all_ways(bytes, shown(form) + " at " + std::to_string(at), at));
      if (HasFailure()) return;
    }
  }
}

// Soup behind plain lines, so that the fast loader hands over in the middle of a file with the
// state of the lines before (cut, underlining) to carry.
TEST(LoaderDifferential, SoupBetweenPlainLines) {
  Generator gen(991);
  for (int i = 0; i < 1500; ++i) {
    std::string bytes = gen.file(400, 0.0) + gen.soup(static_cast<size_t>(i % 90)) +
                        gen.file(400, 0.0) + gen.soup(static_cast<size_t>(i % 13)) +
                        gen.file(300, 0.0);
    ASSERT_NO_FATAL_FAILURE(
        check_all_ways(bytes, "mix " + std::to_string(i), static_cast<uint64_t>(i)));
    if (HasFailure()) return;
  }
}

// The pieces the fast loader takes straight from the bitmap, at the edges of its rules: lines
// of 78 to 81 and 158 to 160 columns, blank remainders of cut lines, trailing blanks and tabs,
// empty lines after a cut, each repeated so that it falls at every place in a word of bits.
TEST(LoaderDifferential, PlainPiecesAtTheEdges) {
  const std::string a78(78, 'a'), a79(79, 'a'), a80(80, 'a');
  const std::string kLines[] = {a78 + "\n",
                                a79 + "\n",
                                a80 + "\n",
                                a79 + a79 + "\n",
                                a79 + a80 + "b\n",
                                a79 + std::string(79, ' ') + "\n",
                                a79 + std::string(85, ' ') + "x\n",
                                std::string(78, 'c') + " \n",
                                std::string(70, 'c') + "\t\n",
                                "\n",
                                " \n",
                                "x\r\n",
                                a79 + "\r\n",
                                std::string(200, ' ') + "\n",
                                "short line\n"};
  for (size_t i = 0; i < std::size(kLines); ++i) {
    for (size_t j = 0; j < std::size(kLines); ++j) {
      std::string bytes;
      for (int k = 0; k < 70; ++k)
        bytes += kLines[(i + (k % 3 == 0 ? 0 : j) * static_cast<size_t>(k)) % std::size(kLines)];
      ASSERT_NO_FATAL_FAILURE(check_all_ways(
          bytes, "edges " + std::to_string(i) + "," + std::to_string(j), i * 31 + j));
      if (HasFailure()) return;
    }
  }
}

}  // namespace
