// UTF-8 lines taken a block at a time: the vector classifiers against the byte-by-byte one, and
// the lines of long runs of UTF-8 text (tabs, wide characters, marks and bad forms at every
// column, pieces across the blocks' ends, stretches cut anywhere) against the line rules.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "containers/list.h"
#include "loader/internal.h"
#include "loader/support.h"
#include "loader/utf8_map.h"

namespace {

const std::string kCyrillic = "\xD0\x96";  // Ж
// Bad forms and the valid ones at the edges of the ranges.
const std::vector<std::string> kOdd = {"\xC2\x80",         "\xC2\xA0",
                                       "\xE0\x80\x80",     "\xE0\xA0\x80",
                                       "\xED\xA0\x80",     "\xED\x9F\xBF",
                                       "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80",
                                       "\xF4\x8F\xBF\xBF", "\xF5\x80\x80\x80",
                                       "\xC0\xAF",         "\xC3",
                                       "\xE4\xB8",         "\x80",
                                       "\xD7\x81",         "\x01",
                                       "\xC3\n",           "\xF0\x9F\x98\x80",
                                       "\xEF\xBF\xBD"};

// Plain lines after the case: the block path needs bytes after a piece to take it.
const std::string kPadding = times("after the case\n", 80);

// The lines of bytes with UTF-8 read, by the line rules and by the fast loader with either
// classifier, are the same.
void expect_as_rules(const std::string& bytes, bool expand_tabs) {
  const loader::Options opt = load_options(false, expand_tabs, true);
  const LoadedLines ref = load_with(bytes, opt, true);
  ASSERT_EQ(load_with(bytes, opt, false).texts, ref.texts) << shown(bytes);
  loader::avx2_off = true;
  const LoadedLines sse2 = load_with(bytes, opt, false);
  loader::avx2_off = false;
  ASSERT_EQ(sse2.texts, ref.texts) << shown(bytes) << " (SSE2)";
}

TEST(LoaderUtf8Blocks, VectorClassifiersAgreeWithTheByteByByteOne) {
  std::mt19937 rng(5);
  const std::vector<std::string> atoms = {"a", " ",   "\t",  "\n", "\r",    "\x7F",
                                          kE,  kWide, kMark, kBox, kGothic, kCyrillic};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const size_t words = 1 + rng() % 9;
    while (bytes.size() < words * 64 + 1) {
      const unsigned r = rng() % 10;
      bytes += r < 6   ? atoms[rng() % atoms.size()]
               : r < 8 ? kOdd[rng() % kOdd.size()]
                       : std::string(1, static_cast<char>(rng() % 256));
    }
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    for (int mode = 0; mode < 4; ++mode) {
      const bool expand = mode & 1, plain2 = mode & 2;
      std::vector<loader::MapWord> want(words), got(words);
      loader::map_utf8_bytes(s, words, expand, plain2, want.data());
      for (bool off : {false, true}) {
        loader::avx2_off = off;
        loader::map_utf8(s, words, expand, plain2, got.data());
        loader::avx2_off = false;
        for (size_t k = 0; k < words; ++k) {
          SCOPED_TRACE(shown(bytes) + " word " + std::to_string(k) + " mode " +
                       std::to_string(mode) + (off ? " SSE2" : ""));
          ASSERT_EQ(got[k].special, want[k].special);
          ASSERT_EQ(got[k].cont, want[k].cont);
          ASSERT_EQ(got[k].look, want[k].look);
          ASSERT_EQ(got[k].bad, want[k].bad);
        }
      }
    }
  }
}

// A tab after any number of columns of one-column, wide and no-width characters, up to and
// past the column limit, with tabs expanded and kept.
TEST(LoaderUtf8Blocks, TabsAfterCharactersOfEveryWidth) {
  const std::vector<std::string> fill = {"a", kE, kWide, kBox, "e" + kMark, kCyrillic};
  for (size_t f = 0; f < fill.size(); ++f) {
    for (int n = 0; n < 90; ++n) {
      const std::string line = times(fill[f], n) + "\t" + kE + "x\t" + times(fill[(f + 1) % 6], 9);
      for (bool expand : {true, false}) {
        ASSERT_NO_FATAL_FAILURE(expect_as_rules(line + "\n" + kPadding, expand));
        ASSERT_NO_FATAL_FAILURE(expect_as_rules(line + "\t \r\n" + kPadding, expand));
        ASSERT_NO_FATAL_FAILURE(
            expect_as_rules(times("\t", n % 12) + line + "\n" + kPadding, expand));
      }
    }
  }
}

// A line of exactly 79 columns is cut there, its line end an empty remainder: what follows
// (blanks across the limit, another such line) loads as the rules load it.
TEST(LoaderUtf8Blocks, LinesOfExactlyTheColumnLimit) {
  const std::vector<std::string> full = {std::string(79, 'a'), times(kE, 79),
                                         times(kWide, 39) + "a",
                                         times(kBox, 78) + "e" + kMark + "b"};
  for (const std::string& line : full) {
    for (int blanks : {0, 1, 78, 79, 80, 90, 158, 160}) {
      const std::string next = std::string(static_cast<size_t>(blanks), ' ');
      for (const std::string end : {"\n", "\r\n"}) {
        ASSERT_NO_FATAL_FAILURE(expect_as_rules(
            line + end + next + "x" + end + line + end + next + end + kPadding, true));
      }
    }
  }
}

// A long line whose cut falls at every column before, on and after a wide character, a mark,
// a tab, a bad byte, a line end or blanks, with the line starting at several places of a word
// of the map; the remainder is long enough to be cut again.
TEST(LoaderUtf8Blocks, CutsAtEveryColumnAroundEachForm) {
  struct Fill {
    std::string ch;
    int width;
  };
  const std::vector<Fill> fills = {{"a", 1},  {kE, 1},          {kWide, 2},
                                   {kBox, 1}, {"e" + kMark, 1}, {kCyrillic, 1}};
  const std::vector<std::string> forms = {kWide,   "e" + kMark, kMark,  kWide + kMark, "\t",
                                          "\xC3",  "\x80",      "\r\n", "\r",          "  ",
                                          kGothic, "\xE4\xB8",  "\x7F"};
  for (const Fill& f : fills) {
    for (int cols = 70; cols <= 82; ++cols) {
      const std::string before =
          times(f.ch, cols / f.width) + std::string(static_cast<size_t>(cols % f.width), 'a');
      for (const std::string& x : forms) {
        for (int shift : {0, 29, 63}) {
          const std::string bytes = std::string(static_cast<size_t>(shift), 'b') + "\n" + before +
                                    x + times(kWide + "a" + kE, 60) + "\n" + kPadding;
          for (bool expand : {true, false})
            ASSERT_NO_FATAL_FAILURE(expect_as_rules(bytes, expand));
        }
      }
    }
  }
}

// Each odd form at every place of a long line of valid text, the bytes after it there too.
TEST(LoaderUtf8Blocks, OddFormsAtEveryPlaceOfALongLine) {
  std::vector<std::string> odd = kOdd;
  odd.insert(odd.end(), {kWide, kMark, kGothic, "\t"});
  const std::vector<std::string> fill = {kE, kBox, "a", "\xCE\xBB"};
  for (const std::string& x : odd) {
    for (size_t f = 0; f < fill.size(); ++f) {
      for (int at = 0; at < 170; ++at) {
        std::string bytes;
        for (int k = 0; static_cast<int>(bytes.size()) < at; ++k)
          bytes += fill[(f + (k % 7 == 3)) % fill.size()];
        bytes += x + times(fill[f], 90) + "\n" + times(kE, 70) + x + "\n" + kPadding;
        ASSERT_NO_FATAL_FAILURE(expect_as_rules(bytes, true));
      }
    }
  }
}

// Text like a user's: lines of words in several scripts, some long, some with tabs, CR LF,
// blanks at the cut, now and then a bad byte.
std::string mixed_text(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  const std::vector<std::string> words = {
      "the",          "file",      "R" + kE + "my", times(kCyrillic, 5), kWide + kWide,
      times(kBox, 6), "e" + kMark, kGothic,         "\xCE\xBB\xCE\xB1",  "x"};
  std::string out;
  while (out.size() < size) {
    const unsigned kind = rng() % 100;
    const size_t target = kind < 70 ? 10 + rng() % 90 : 80 + rng() % 300;
    const size_t start = out.size();
    while (out.size() - start < target) {
      out += words[rng() % words.size()];
      const unsigned r = rng() % 100;
      out += r < 4 ? "\t" : r < 5 ? kOdd[rng() % kOdd.size()] : r < 7 ? "   " : " ";
    }
    const unsigned end = rng() % 10;
    out += end < 7 ? "\n" : end < 9 ? "\r\n" : "  \n";
  }
  return out;
}

TEST(LoaderUtf8Blocks, MixedTextInOneBlockAndInStretches) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    const std::string bytes = mixed_text(60000 + seed * 7919, seed);
    for (bool expand : {true, false}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " expand_tabs " + std::to_string(expand));
      ASSERT_NO_FATAL_FAILURE(expect_as_rules(bytes, expand));
      const loader::Options opt = load_options(false, expand, true);
      const LoadedLines ref = load_with(bytes, opt, true);
      for (int parts : {2, 3, 7}) {
        List* list = list_new();
        const int r = loader::load_parallel(bytes.data(), bytes.size(), list, opt, parts);
        const LoadedLines got = lines_of(list, r);
        list_free(list);
        ASSERT_EQ(got.result, ref.result) << parts << " stretches";
        ASSERT_EQ(got.texts, ref.texts) << parts << " stretches";
      }
    }
  }
}

}  // namespace
