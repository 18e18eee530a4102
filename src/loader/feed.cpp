// Whole loads of a feed, and the owned lines the loaders store: the copy that fails as when
// memory runs out is "Out of String Space".
#include <atomic>
#include <new>
#include <string_view>

#include "containers/list.h"
#include "core/fatal.h"
#include "core/settings.h"
#include "loader/bytes.h"
#include "loader/internal.h"

namespace loader {

std::atomic<int64_t> copies_until_failure{-1};

void store_text(List* list, std::string_view text, int flag, bool continues) {
  try {
    if (copies_until_failure.load(std::memory_order_relaxed) >= 0 && copies_until_failure-- == 0)
      throw std::bad_alloc();
    list_append(arg_new_str(text), flag, list);
    if (continues) item_set_continues(list_tail(list), true);
  } catch (const std::bad_alloc&) {
    throw OutOfStringSpace{};
  }
}

void store_line(List* list, const Piece& pc) {
  store_text(list,
             std::string_view(reinterpret_cast<const char*>(pc.bytes), static_cast<size_t>(pc.len)),
             pc.flag, pc.continues);
}

int load_feed(Feed& feed, List* list, const Options& opt, const Hooks* hooks) {
  State st;
  RangeEnd r;
  try {
    r = load_range(feed, 0, SIZE_MAX, st, list, opt, hooks);
  } catch (const OutOfStringSpace&) {
    fatal_error("Out of String Space");
  }
  list_set_source(list, reinterpret_cast<const char*>(feed.base));
  return r == RangeEnd::kNotLegal || feed.failed ? 0 : 1;
}

}  // namespace loader

int load_bytes(const char* data, size_t size, List* list) {
  loader::BlockFeed feed(data, size);
  loader::Options opt;
  opt.seven_bit = settings.seven_bit_mode != 0;
  opt.expand_tabs = settings.expand_tabs != 0;
  opt.utf8 = utf8_text();
  return loader::load_feed(feed, list, opt);
}
