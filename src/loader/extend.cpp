// Extending a text by the bytes that came after it: load_range over the new stretch from the
// last line end, as the whole load would have made it.
#include "loader/extend.h"

#include <cstring>

#include "containers/list.h"
#include "loader/bytes.h"
#include "loader/internal.h"

namespace loader {
namespace {
// A line end the rules never read any further after: a line feed (with seven-bit text, a byte
// that is one once bit 7 is cleared). A carriage return is not one here: the line feed that may
// come after it belongs to it.
bool is_line_feed(unsigned char c, bool seven_bit) {
  return c == kLineFeed || (seven_bit && c == (kLineFeed | kBit7));
}

// The lines made from s[from, to) into list (with st the state at from), taken into out.
RangeEnd load_into(List* out, Feed& feed, const char* base, size_t from, size_t to, State& st,
                   const Options& opt, int64_t& made) {
  List* part = list_new();
  list_set_source(part, base);
  const RangeEnd r = load_range(feed, from, to, st, part, opt, nullptr);
  made = part->count;
  list_splice(out, part);
  list_free(part);
  return r;
}
}  // namespace

size_t after_last_line_end(const unsigned char* s, size_t from, size_t to, bool seven_bit) {
  if (!seven_bit) {
    const void* hit = to > from ? memrchr(s + from, '\n', to - from) : nullptr;
    return hit ? static_cast<size_t>(static_cast<const unsigned char*>(hit) - s) + 1 : from;
  }
  for (size_t p = to; p > from; --p)
    if (is_line_feed(s[p - 1], true)) return p;
  return from;
}

Extended extend_lines(List* list, const char* base, size_t end, Extension& ext, const Options& opt,
                      size_t most) {
  list_drop_tail(list, ext.provisional);
  ext.provisional = 0;
  if (end <= ext.resume) return Extended::kDone;
  const auto* s = reinterpret_cast<const unsigned char*>(base);
  const size_t window = end - ext.resume > most ? ext.resume + most : end;
  const size_t to = after_last_line_end(s, ext.resume, window, opt.seven_bit);
  BlockFeed feed(base, end);
  int64_t made = 0;
  if (to > ext.resume) {
    if (load_into(list, feed, base, ext.resume, to, ext.st, opt, made) == RangeEnd::kNotLegal)
      return Extended::kNotLegal;
    ext.resume = to;
    if (window < end) return Extended::kMore;
  }
  if (end > ext.resume) {
    State st = ext.st;
    if (load_into(list, feed, base, ext.resume, SIZE_MAX, st, opt, made) == RangeEnd::kNotLegal) {
      list_drop_tail(list, made);
      return Extended::kNotLegal;
    }
    ext.provisional = made;
  }
  return Extended::kDone;
}

namespace {
// Whether s[from, to) may turn the underlining over: only ^B and ^S do, and a control
// character takes the next byte with bit 7 cleared in its place, so a byte that is one of them
// once bit 7 is cleared.
bool may_turn_underline(const unsigned char* s, size_t from, size_t to) {
  unsigned hits = 0;
  for (size_t p = from; p < to; ++p) {
    const unsigned c = s[p] & 0x7F;
    hits |= (c == kCtrlB) | (c == kCtrlS);
  }
  return hits != 0;
}

bool same_state(const State& a, const State& b) {
  return a.cut_pending == b.cut_pending && a.underline_mode == b.underline_mode &&
         a.rebuilding == b.rebuilding && a.in_line == b.in_line && a.colour.is_default() &&
         b.colour.is_default();
}

// The state after loading s[from, to) from st (lines made and thrown away).
State state_after(const char* base, size_t from, size_t to, State st, const Options& opt) {
  List* scratch = list_new();
  list_set_source(scratch, base);
  BlockFeed feed(base, to);
  load_range(feed, from, to, st, scratch, opt, nullptr);
  list_free(scratch);
  return st;
}

// The state of the rules at resume (just after a line end, or 0) in a text made whole from its
// start, found from its bytes alone. Just after a line end the state is the start's but for the
// underlining, and for whether the line before ended by dropping the empty rest of a cut (which
// the next piece remembers). A text that cannot turn the underlining on has it off; the second
// is found by making the last lines again from a line start further back, once as if it had and
// once as if not: where both end the same, that is the state (else from further back). A text
// that can turn it on is made again from its start.
State state_found(const char* base, size_t resume, const Options& opt) {
  const auto* s = reinterpret_cast<const unsigned char*>(base);
  if (resume == 0) return State{};
  if (may_turn_underline(s, 0, resume)) return state_after(base, 0, resume, State{}, opt);
  for (size_t back = size_t{4} << 10;; back *= 4) {
    const size_t from = resume <= back ? 0 : after_last_line_end(s, 0, resume - back, opt.seven_bit);
    State st;
    const State a = state_after(base, from, resume, st, opt);
    if (from == 0) return a;
    st.rebuilding = 1;
    if (same_state(a, state_after(base, from, resume, st, opt))) return a;
  }
}
}  // namespace

Extension extension_of_loaded(const char* base, size_t size, const Options& opt,
                              const LoadedEnd* end) {
  const auto* s = reinterpret_cast<const unsigned char*>(base);
  Extension ext;
  ext.resume = after_last_line_end(s, 0, size, opt.seven_bit);
  // Where the load told where its last stretch began (a piece start, the state there known),
  // only the lines from there to the last line end are made again: a few MiB at most, whatever
  // the text's size, and none of its earlier pages read again.
  if (end && end->size == size && end->at <= ext.resume)
    ext.st = state_after(base, end->at, ext.resume, end->st, opt);
  else
    ext.st = state_found(base, ext.resume, opt);
  if (ext.resume < size) {
    List* rest = list_new();
    list_set_source(rest, base);
    BlockFeed feed(base, size);
    State st = ext.st;
    load_range(feed, ext.resume, SIZE_MAX, st, rest, opt, nullptr);
    ext.provisional = rest->count;
    list_free(rest);
  }
  return ext;
}

}  // namespace loader
