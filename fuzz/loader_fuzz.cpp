// Fuzz target: the loader over arbitrary bytes. The first byte picks seven_bit_mode (bit 0),
// expand_tabs (bit 1), the byte-per-glyph reading instead of UTF-8 (bit 2, and always with
// seven_bit_mode) and the block size of a feed that gives the bytes a few at a time (bits
// 2-7, 0 for none); the rest is the file. The fast loader (from a file through load_file, from
// one block, from one block with the SSE2 classifier, and from small moving blocks) must equal the
// byte-by-byte loader, every line must keep the line rules, and the line display must draw every
// line on one row.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "containers/list.h"
#include "containers/program_lists.h"
#include "core/settings.h"
#include "document/document.h"
#include "fuzz_support.h"
#include "loader/loader.h"
#include "loader/bytes.h"
#include "loader/internal.h"
#include "loader/plain_lines.h"
#include "platform/video.h"
#include "screen/console.h"
#include "screen/layout.h"
#include "screen/line_display.h"
#include "text/utf8.h"

namespace {

constexpr int kMaxColumns = 79;

struct Lines {
  int result = -1;
  std::vector<std::string> texts;
  std::vector<int> flags;
  std::vector<bool> continues;  // the line goes on with the file line before it
};

Lines lines_of(List* list, int result) {
  Lines l;
  l.result = result;
  LineBuffer buf;
  int64_t walked = 0;
  for (ListItem it = list_head(list); it; it = item_next(it)) {
    l.texts.emplace_back(item_text(it, buf));
    l.flags.push_back(item_flag(it));
    l.continues.push_back(item_continues(it));
    FUZZ_CHECK(walked > 0 || !item_continues(it), "the first line goes on with one before it");
    ++walked;
  }
  FUZZ_CHECK(walked == list->count, "the list's count is not its number of items");
  return l;
}

// Gives the bytes a block at a time, each time in a new place (a growing read buffer moves).
class TrickleFeed : public loader::Feed {
 public:
  TrickleFeed(const char* data, size_t size, size_t block)
      : data_(data), size_(size), block_(block) {
    complete = false;
    fill();
  }
  bool fill() override {
    if (given_ >= size_) {
      complete = true;
      return false;
    }
    given_ += std::min(block_, size_ - given_);
    auto moved = std::make_unique<unsigned char[]>(given_ ? given_ : 1);
    std::memcpy(moved.get(), data_, given_);
    buf_ = std::move(moved);
    base = buf_.get();
    avail = given_;
    return true;
  }

 private:
  const char* data_;
  size_t size_, block_, given_ = 0;
  std::unique_ptr<unsigned char[]> buf_;
};

// The columns the line display gives a text: an underline sequence "_" BS X is X's columns, a
// UTF-8 character its width (when UTF-8 is read), every other byte one, the final line feed none.
int display_columns(const std::string& t, bool utf8, bool& underlined) {
  int cols = 0;
  underlined = false;
  for (size_t i = 0; i < t.size();) {
    if (t[i] == '_' && i + 1 < t.size() && t[i + 1] == '\b') {
      underlined = true;
      i += 2;
      if (i >= t.size()) break;
    } else if (t[i] == '\n') {
      break;
    }
    const text::Char c = text::char_at(t, i, utf8);
    cols += c.width;
    i += static_cast<size_t>(c.len);
  }
  return cols;
}

// Every byte is ASCII or part of a valid multi-byte character.
bool valid_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const text::Char c = text::char_at(s, i, true);
    if (!c.multibyte && c.cp >= 0x80) return false;
    i += static_cast<size_t>(c.len);
  }
  return true;
}

// Input whose lines must come out valid UTF-8: valid itself, with no control bytes but the
// line ends, tabs, backspaces and the underline switches (others take the byte after them
// with bit 7 cleared).
bool clean_utf8(std::string_view s) {
  for (unsigned char c : s)
    if ((c < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\b' && c != 0x02 && c != 0x13) ||
        c == 0x7F)
      return false;
  return valid_utf8(s);
}

bool is_white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void check_line_rules(const Lines& l, bool utf8, bool clean) {
  for (size_t n = 0; n < l.texts.size(); ++n) {
    const std::string& t = l.texts[n];
    FUZZ_CHECK(!t.empty(), "an empty line");
    const bool has_lf = t.back() == '\n';
    if (!has_lf) {
      // The loader's one exception: a last line of a single character at the end of the file.
      FUZZ_CHECK(n + 1 == l.texts.size() && t.size() == 1, t);
    }
    FUZZ_CHECK(t.find('\r') == std::string::npos, t);
    FUZZ_CHECK(t.find('\0') == std::string::npos, t);
    FUZZ_CHECK(t.find('\n') == (has_lf ? t.size() - 1 : std::string::npos), t);
    if (has_lf && t.size() >= 2) FUZZ_CHECK(!is_white(t[t.size() - 2]), t);
    for (size_t i = 0; i + 1 < t.size(); ++i)
      if (t[i] == '_' && t[i + 1] == '\b') FUZZ_CHECK(i + 2 < t.size() && t[i + 2] != '\n', t);
    bool underlined;
    FUZZ_CHECK(display_columns(t, utf8, underlined) <= kMaxColumns, t);
    FUZZ_CHECK((underlined ? 1 : 0) == l.flags[n], t);
    // No line ends inside a character: valid UTF-8 in, valid UTF-8 lines out.
    if (utf8 && clean) FUZZ_CHECK(valid_utf8(t), t);
  }
}

void check_same(const Lines& a, const Lines& b, const char* what) {
  if (a.result != b.result || a.texts != b.texts || a.flags != b.flags ||
      a.continues != b.continues) fuzz_fail(what);
}

// Every line drawn from the text window's first row: it must end on the next row (or, for the
// last line without a line feed, on the same row), and the line display must not give up.
void check_display(const Lines& l) {
  for (const std::string& t : l.texts) {
    text_window->cursor_row = 0;
    text_window->cursor_col = 0;
    expect_no_exit("window_show_line", [&] { window_show_line(text_window, t); });
    const bool has_lf = t.back() == '\n';
    FUZZ_CHECK(text_window->cursor_row == (has_lf ? 1 : 0), t);
  }
}

// load_file over the bytes as a file: the main buffer, and doc.line_count its count.
Lines load_through_file(const uint8_t* data, size_t size, bool seven_bit, bool expand_tabs,
                        bool utf8) {
  int fd = memfd_create("qs-fuzz", MFD_CLOEXEC);
  if (fd < 0) fuzz_fail("memfd_create failed");
  for (size_t done = 0; done < size;) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) fuzz_fail("writing the memfd failed");
    done += static_cast<size_t>(n);
  }
  settings_reset();
  program_lists_reset();
  loader_reset();
  settings.seven_bit_mode = seven_bit;
  settings.expand_tabs = expand_tabs;
  settings.byte_glyphs = utf8 ? 0 : 1;
  settings.quiet_start = 1;
  settings.decompress_off = 1;  // the loader's rules on the bytes (decompress_fuzz has the rest)
  settings.file_name = "/proc/self/fd/" + std::to_string(fd);
  Lines l;
  expect_no_exit("load_file", [&] { l = lines_of(doc.lines, load_file()); });
  ::close(fd);
  FUZZ_CHECK(doc.line_count == doc.lines->count,
             "line_count is not the main buffer's count");
  return l;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  headless_reset();
  console_reset();
  settings_reset();
  program_lists_reset();
  settings.colour_mode = 1;
  layout_init();
  window_clear(text_window);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool seven_bit = data[0] & 1, expand_tabs = data[0] & 2,
             utf8 = !seven_bit && !(data[0] & 4);
  const size_t block = data[0] >> 2;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const size_t n = size - 1;
  loader::Options opt;
  opt.seven_bit = seven_bit;
  opt.expand_tabs = expand_tabs;
  opt.utf8 = utf8;

  Lines reference, fast, fast_sse2, trickled;
  expect_no_exit("the loaders", [&] {
    List* list = list_new();
    loader::BlockFeed ref_feed(bytes, n);
    reference = lines_of(list, loader::load_reference(ref_feed, list, opt));
    list_free(list);

    list = list_new();
    loader::BlockFeed feed(bytes, n);
    fast = lines_of(list, loader::load_feed(feed, list, opt));
    list_free(list);

    // The records in a space taken ahead, as a long file's are.
    list = list_new();
    list_expect(list, int64_t{1} << 17);
    loader::BlockFeed feed2(bytes, n);
    loader::avx2_off = true;
    fast_sse2 = lines_of(list, loader::load_feed(feed2, list, opt));
    loader::avx2_off = false;
    list_free(list);

    if (block > 0) {
      list = list_new();
      TrickleFeed small(bytes, n, block * 4 - 3);
      trickled = lines_of(list, loader::load_feed(small, list, opt));
      list_free(list);
    }
  });
  check_line_rules(reference, utf8, clean_utf8(std::string_view(bytes, n)));
  const auto starts = std::count(reference.continues.begin(), reference.continues.end(), false);
  FUZZ_CHECK(plain_count_agrees(std::string_view(bytes, n), seven_bit, starts),
             "the file lines are not as many as the line ends");
  check_same(fast, reference, "the fast loader differs from the byte-by-byte loader");
  check_same(fast_sse2, reference, "the fast loader's SSE2 classifier differs");
  if (block > 0) check_same(trickled, reference, "the fast loader over small blocks differs");

  // Colour sequences kept, as for text from a pipe: the fast loader's coloured views against
  // the line rules.
  loader::Options kept = opt;
  kept.colours = true;
  Lines colour_reference, colour_fast;
  expect_no_exit("the loaders keeping colours", [&] {
    List* list = list_new();
    loader::BlockFeed ref_feed(bytes, n);
    colour_reference = lines_of(list, loader::load_reference(ref_feed, list, kept));
    list_free(list);
    list = list_new();
    loader::BlockFeed feed(bytes, n);
    colour_fast = lines_of(list, loader::load_feed(feed, list, kept));
    list_free(list);
  });
  check_same(colour_fast, colour_reference,
             "keeping colours, the fast loader differs from the byte-by-byte loader");

  Lines from_file = load_through_file(data + 1, n, seven_bit, expand_tabs, utf8);
  check_same(from_file, reference, "load_file differs from the byte-by-byte loader");
  if (reference.result == 1) check_display(reference);
  return 0;
}
