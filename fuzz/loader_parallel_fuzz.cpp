// Fuzz target: any bytes, loaded by the fast loader, in chunks taken by threads and byte by
// byte, with the options taken from the first byte (bit 0 seven bits, bit 1 tabs, bits 2-4 the
// threads, bit 5 the byte-per-glyph reading instead of UTF-8, bit 6 colours kept, bit 7 with
// the first bits of the second byte the chunks' size, tiny ones too), must give the same lines,
// flags and result, and every line must keep the line invariants.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "containers/list.h"
#include "loader/bytes.h"
#include "loader/internal.h"
#include "loader/plain_lines.h"
#include "text/utf8.h"

namespace {

struct Lines {
  int result;
  std::string all;     // the texts, each followed by its flag and its continuation mark
  int64_t starts = 0;  // the display lines that begin a file line
};

Lines lines_of(List* list, int result) {
  Lines l{result, {}};
  LineBuffer buf;
  for (ListItem it = list_head(list); it; it = item_next(it)) {
    std::string_view t = item_text(it, buf);
    l.all.append(t);
    l.all.push_back(item_flag(it) ? '1' : '0');
    l.all.push_back(item_continues(it) ? '+' : '.');
    if (!item_continues(it)) ++l.starts;
  }
  return l;
}

void check_invariants(List* list, bool utf8) {
  LineBuffer buf;
  for (ListItem it = list_head(list); it; it = item_next(it)) {
    std::string_view t = item_text(it, buf);
    bool last = !item_next(it);
    if (t.empty() || t.size() > static_cast<size_t>(utf8 ? loader::kMaxTextUtf8 : loader::kMaxText))
      std::abort();
    bool lf = t.back() == '\n';
    if (!lf && !(last && t.size() == 1)) std::abort();
    if (t.find('\r') != t.npos || t.find('\0') != t.npos) std::abort();
    if (lf && t.find('\n') != t.size() - 1) std::abort();
    if (lf && t.size() >= 2 && (t[t.size() - 2] == ' ' || t[t.size() - 2] == '\t')) std::abort();
    int cols = 0;
    bool underlined = false;
    for (size_t i = 0; i < t.size() && t[i] != '\n';) {
      if (t[i] == '_' && i + 1 < t.size() && t[i + 1] == '\b') {
        if (i + 2 >= t.size() || t[i + 2] == '\n') std::abort();
        underlined = true;
        i += 2;
      }
      // A UTF-8 character takes its width, any other byte one column.
      const text::Char c = text::char_at(t, i, utf8);
      cols += c.width;
      i += static_cast<size_t>(c.len);
    }
    if (cols > 79 || underlined != (item_flag(it) != 0)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  loader::Options opt;
  opt.seven_bit = data[0] & 1;
  opt.expand_tabs = data[0] & 2;
  opt.utf8 = !opt.seven_bit && !(data[0] & 0x20);
  opt.colours = data[0] & 0x40;
  int parts = 1 + (data[0] >> 2) % 8;
  size_t skip = 1;
  loader::steal_chunk_bytes = 0;
  if ((data[0] & 0x80) && size > 1) {
    constexpr size_t kChunks[] = {1, 2, 3, 5, 16, 61, 256, 4096};
    loader::steal_chunk_bytes = kChunks[data[1] % 8];
    skip = 2;
  }
  std::string_view bytes(reinterpret_cast<const char*>(data) + skip, size - skip);

  List* ref = list_new();
  loader::BlockFeed rf(bytes.data(), bytes.size());
  Lines want = lines_of(ref, loader::load_reference(rf, ref, opt));
  // Kept colour sequences take no columns: the invariants below are those of plain text.
  if (!opt.colours) {
    check_invariants(ref, opt.utf8);
    if (!plain_count_agrees(bytes, opt.seven_bit, want.starts)) std::abort();
  }
  list_free(ref);

  List* fast = list_new();
  loader::BlockFeed ff(bytes.data(), bytes.size());
  Lines got = lines_of(fast, loader::load_feed(ff, fast, opt));
  list_free(fast);
  if (got.result != want.result || got.all != want.all) std::abort();

  List* par = list_new();
  Lines split = lines_of(par, loader::load_parallel(bytes.data(), bytes.size(), par, opt, parts));
  list_free(par);
  if (split.result != want.result || split.all != want.all) std::abort();
  return 0;
}
