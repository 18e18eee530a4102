// The loader's line rules: how the next piece of the file becomes one line text of at most 79
// columns. Written once, over any byte reader, for the byte-by-byte loader and for the lines the
// fast loader hands back to it.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "text/sgr.h"
#include "text/utf8.h"

namespace loader {

constexpr int kColumnBudget = 80;  // a piece holds at most 79 columns
constexpr int kMaxText = 240;      // bytes of a line text with its line feed (241 with the NUL)
// The same when UTF-8 is read: 79 columns of underlined four-byte characters, and marks.
constexpr int kMaxTextUtf8 = 600;
// The same when colour sequences are kept: room for a colour change at every character. A
// piece that reaches it is cut there, short of 79 columns.
constexpr int kMaxTextColour = 4000;
// Bytes a piece may add in one step of the rules: a colour sequence, or a character made bold
// between two of them, with the line feed.
constexpr int kColourStep = text::kMaxSgrBytes + 16;
constexpr int kPieceRoom = kMaxTextColour + 2 * kColourStep;
constexpr unsigned kLineFeed = '\n', kReturn = '\r', kTab = '\t', kBackspace = '\b';
constexpr unsigned kBlank = ' ', kUnderscore = '_';
constexpr unsigned kCtrlB = 0x02, kCtrlS = 0x13, kCtrlZ = 0x1A, kNul = 0x00, kDel = 0x7F;
constexpr unsigned kBit7 = 0x80;

// Bytes 0x80-0xFF are printable characters (when bit 7 is kept).
inline bool is_control(unsigned c) { return c < 0x20 || c == kDel; }
inline bool is_white(unsigned c) {
  return c == kBlank || c == kTab || c == kLineFeed || c == 0x0B || c == 0x0C || c == kReturn;
}

struct Options {
  bool seven_bit = false;   // bit 7 of every byte is cleared; 0xFF is not legal
  bool expand_tabs = true;  // tabs become blanks up to the next multiple of 8
  bool utf8 = false;        // a valid multi-byte UTF-8 sequence is one character (never with
                            // seven_bit); its columns are its width
  bool colours = false;     // colour sequences are kept in the text (no columns); an erase in
                            // line is dropped; a character overstruck by itself is made bold
};

// Carried from piece to piece for the whole load.
struct State {
  int cut_pending = 0;     // the previous piece did not end at a line end
  int underline_mode = 0;  // toggled by ^B and ^S; printable characters are underlined
  int rebuilding = 0;      // an empty remainder of a cut line was just dropped; the next piece
                           // is built in its place (it keeps the dropped piece's was_cut)
  text::Sgr colour;        // the colours in force in the line being read (default at a line
                           // end); a piece after a cut begins with a sequence that sets them
  int in_line = 0;         // the next piece stored goes on with the file line of the last one
                           // stored (no line end came since, and that line's start is stored)
};

// The file's own lines, by the loader's line ends (whatever byte the rules read as one): a piece
// goes on with the file line before it unless a line end came since that line's start. A stored
// piece tells whether it goes on (cut: it ended before a line end); a dropped piece that began a
// file line leaves that start to the next piece stored.
inline bool piece_stored(int& in_line, bool cut) {
  const bool goes_on = in_line != 0;
  in_line = cut ? 1 : 0;
  return goes_on;
}
inline void piece_dropped(int& in_line, bool cut) {
  if (!cut) in_line = 0;
}

// How the line display reads a text, as far as the next byte is concerned: an underline
// sequence is "_" BS X, read greedily from the left; X may be any byte.
enum Parse : uint8_t {
  kAtUnit,           // the next byte starts a character or a sequence
  kAfterUnderscore,  // the last byte is a "_" that starts a unit (BS next makes a prefix)
  kAfterPrefix,      // the last two bytes are an open prefix "_" BS: the next byte is underlined
};

inline Parse parse_step(Parse s, unsigned b) {
  if (s == kAfterPrefix) return kAtUnit;
  if (s == kAfterUnderscore && b == kBackspace) return kAfterPrefix;
  return b == kUnderscore ? kAfterUnderscore : kAtUnit;
}

// The piece being built, with the display's reading before each of its bytes.
struct Piece {
  unsigned char bytes[kPieceRoom];
  Parse before[kPieceRoom];
  uint8_t sgr_end[kPieceRoom];  // at the last byte of a colour sequence, its length; else 0
  int len = 0;
  int flag = 0;            // the text holds an underline sequence
  bool continues = false;  // the piece goes on with the file line of the one before it
  bool cut = false;        // it ended before a line end (the column limit, a stop byte, the end)
  int sgr_bytes = 0;       // of its bytes, those of colour sequences

  Parse parse() const { return len == 0 ? kAtUnit : parse_step(before[len - 1], bytes[len - 1]); }
  void push(unsigned c) {
    before[len] = parse();
    sgr_end[len] = 0;
    bytes[len++] = static_cast<unsigned char>(c);
  }
  // A colour sequence (its bytes are no characters of the line display's reading).
  void push_sgr(const unsigned char* seq, int n) {
    const Parse p = parse();
    for (int k = 0; k < n; ++k) {
      before[len] = p;
      sgr_end[len] = 0;
      bytes[len++] = seq[k];
    }
    sgr_end[len - 1] = static_cast<uint8_t>(n);
    sgr_bytes += n;
  }
  // The count bytes from `at` on (no part of a colour sequence) go; those after them move up.
  void erase(int at, int count) {
    const size_t n = static_cast<size_t>(len - at - count);
    const Parse there = before[at];  // the reading where the bytes went is the same
    std::memmove(bytes + at, bytes + at + count, n);
    std::memmove(before + at, before + at + count, n * sizeof before[0]);
    std::memmove(sgr_end + at, sgr_end + at + count, n);
    len -= count;
    before[at] = there;
  }
  // The piece ends in a colour sequence: its length, else 0.
  int trailing_sgr(int end) const { return end > 0 ? sgr_end[end - 1] : 0; }
  void pop() { --len; }
  unsigned last() const { return bytes[len - 1]; }
  void set_last(unsigned c) { bytes[len - 1] = static_cast<unsigned char>(c); }
};

enum class LineResult { kLine, kEnd, kNotLegal, kStop };

// A Reader gives get() (the next byte, or -1 at the end), peek() (the same, not consumed),
// peek_at(k) (the byte k places after it, not consumed) and at_stop() (true where the caller
// wants to stop between pieces: the reader's part of the input ends there, but the input goes on).

// The UTF-8 character the reader is at: its length (0 when it is at none) and width.
struct NextChar {
  int len = 0, width = 0;
};
template <class Reader>
NextChar next_char(Reader& in) {
  NextChar n;
  n.len = text::sequence_length([&](int k) { return in.peek_at(static_cast<size_t>(k)); });
  if (n.len == 0) return n;
  unsigned char seq[4];
  for (int k = 0; k < n.len; ++k)
    seq[k] = static_cast<unsigned char>(in.peek_at(static_cast<size_t>(k)));
  n.width = text::char_width(text::decode(seq, n.len));
  return n;
}

// Moves the character the reader is at into the piece, underlined in underline mode.
template <class Reader>
void take_char(Reader& in, const State& st, Piece& pc, int len) {
  if (st.underline_mode && pc.parse() != kAfterPrefix) {
    pc.push(kUnderscore);
    pc.push(kBackspace);
  }
  for (int k = 0; k < len; ++k)
    pc.push(static_cast<unsigned>(in.get()));
}

// Where the last character of the piece starts, and its columns: a whole UTF-8 character
// when UTF-8 is read, else the last byte.
inline int last_char_start(const Piece& pc, bool utf8, int& width) {
  width = 1;
  if (!utf8) return pc.len - 1;
  for (int s = pc.len - 1; s >= 0 && s >= pc.len - 4; --s) {
    const unsigned b = pc.bytes[s];
    if (b < 0x80) break;
    if (b >= 0xC0) {
      const int n = pc.len - s;
      const int len = text::sequence_length(
          [&](int k) { return k < n ? static_cast<int>(pc.bytes[s + k]) : -1; });
      if (len != n) break;
      width = text::char_width(text::decode(pc.bytes + s, len));
      return s;
    }
  }
  return pc.len - 1;
}
template <class Reader>
void skip_line_feed(Reader& in) {
  if (in.peek() == static_cast<int>(kLineFeed)) in.get();
}

// The byte that takes the place of a dropped control character or an overstruck one: bit 7 is
// cleared, and 0x00 or 0x7F there makes the file not legal. -1 at the end of the file.
template <class Reader>
int replacement_byte(Reader& in, bool& not_legal) {
  int d = in.get();
  if (d < 0) return d;
  d &= 0x7F;
  if (d == static_cast<int>(kNul) || d == static_cast<int>(kDel)) not_legal = true;
  return d;
}

// Takes the colour sequence the reader is at into the piece (an open underline prefix stays
// right before its character) and into the state, or drops the erase in line it is at. False
// when it is at neither.
template <class Reader>
bool take_escape(Reader& in, State& st, Piece& pc) {
  if (in.peek() != static_cast<int>(text::kEscape)) return false;
  const int n = text::escape_length([&](int k) { return in.peek_at(static_cast<size_t>(k)); });
  if (n == 0) return false;
  if (n < 0) {
    for (int k = 0; k < -n; ++k)
      in.get();
    return true;
  }
  unsigned char seq[text::kMaxSgrBytes];
  for (int k = 0; k < n; ++k)
    seq[k] = static_cast<unsigned char>(in.get());
  const bool prefix = pc.parse() == kAfterPrefix;
  if (prefix) pc.len -= 2;
  pc.push_sgr(seq, n);
  if (prefix) {
    pc.push(kUnderscore);
    pc.push(kBackspace);
  }
  text::sgr_apply(st.colour, std::string_view(reinterpret_cast<const char*>(seq),
                                              static_cast<size_t>(n)));
  return true;
}

// Colour sequences right after a backspace go before the character at pc.bytes[start, len)
// that the backspace steps back over, so that the next character meets it: where it now starts.
template <class Reader>
int take_escapes_before(Reader& in, State& st, Piece& pc, int start) {
  if (in.peek() != static_cast<int>(text::kEscape)) return start;
  unsigned char ch[4];
  const int n = pc.len - start;
  std::copy(pc.bytes + start, pc.bytes + pc.len, ch);
  pc.len = start;
  while (take_escape(in, st, pc)) {
  }
  for (int k = 0; k < n; ++k)
    pc.push(ch[k]);
  return pc.len - n;
}

// True when the reader is at the same bytes as the piece holds from start on (a character
// overstruck by itself).
template <class Reader>
bool same_char_next(Reader& in, const Piece& pc, int start, int end = -1) {
  if (end < 0) end = pc.len;
  for (int k = 0; start + k < end; ++k)
    if (in.peek_at(static_cast<size_t>(k)) != static_cast<int>(pc.bytes[start + k])) return false;
  return true;
}

// The piece ends in a character made bold and a backspace, and the reader is at that character
// again (a character struck three times); its bytes are then taken.
template <class Reader>
bool struck_again(Reader& in, const Piece& pc) {
  constexpr int kOffLen = 5;
  const int end = pc.len - 1;  // the backspace
  if (end < kOffLen + 1 || pc.trailing_sgr(end) != kOffLen || pc.bytes[end - 2] != '2')
    return false;
  const int last = end - kOffLen;  // the bold character ends here
  int start = last - 1;
  while (start > 0 && last - start < 4 && (pc.bytes[start] & 0xC0) == 0x80)
    --start;
  if (start < 0 || pc.trailing_sgr(start + 1) > 0) return false;
  if (!same_char_next(in, pc, start, last)) return false;
  for (int k = start; k < last; ++k)
    in.get();
  return true;
}

// The character at pc.bytes[start, len), overstruck by the same one the reader is at, becomes
// bold: it is put between a sequence that turns bold on and one that turns it off, which a
// bold character before it shares.
template <class Reader>
void embolden(Reader& in, State& st, Piece& pc, int start) {
  static constexpr unsigned char kOn[] = {text::kEscape, '[', '1', 'm'};
  static constexpr unsigned char kOff[] = {text::kEscape, '[', '2', '2', 'm'};
  constexpr int kOnLen = sizeof kOn, kOffLen = sizeof kOff;
  unsigned char ch[4];
  const int n = pc.len - start;
  for (int k = 0; k < n; ++k) {
    ch[k] = pc.bytes[start + k];
    in.get();
  }
  pc.len = start;
  if (pc.trailing_sgr(pc.len) == kOffLen &&
      std::equal(kOff, kOff + kOffLen, pc.bytes + pc.len - kOffLen)) {
    pc.len -= kOffLen;
    pc.sgr_bytes -= kOffLen;
  } else {
    pc.push_sgr(kOn, kOnLen);
  }
  for (int k = 0; k < n; ++k)
    pc.push(ch[k]);
  pc.push_sgr(kOff, kOffLen);
  st.colour.bold = false;
}

// Builds one piece: at most 79 columns, ended by a line end, the column limit, a stop byte
// (0x1A, 0x00, 0x7F), or the end of the file. Leaves the raw piece, its line feed added and
// its trailing white space (and any underline prefix left dangling) removed.
template <class Reader>
LineResult build_piece(Reader& in, State& st, const Options& opt, Piece& pc) {
  pc.len = 0;
  pc.sgr_bytes = 0;
  pc.cut = false;
  int budget = kColumnBudget;
  bool at_end = false, stopped = false, not_legal = false;
  const int max_text = opt.utf8 ? kMaxTextUtf8 : kMaxText;
  for (;;) {
    // Room for a sequence and the line feed (colour sequences count apart).
    if (pc.len - pc.sgr_bytes > max_text - 4 - (opt.utf8 ? 4 : 0)) break;
    if (pc.len > kMaxTextColour - 4) break;
    if (--budget <= 0) {
      // Colour sequences after the last column belong to this piece, so that a line of exactly
      // 79 columns with a sequence at its end still ends here.
      if (opt.colours && take_escape(in, st, pc)) {
        budget = 1;
        continue;
      }
      // A character of no width stays with the one before it.
      if (!opt.utf8) break;
      const NextChar n = next_char(in);
      if (n.len == 0 || n.width != 0) break;
      take_char(in, st, pc, n.len);
      budget = 1;
      continue;
    }
    if (opt.colours && take_escape(in, st, pc)) {
      ++budget;  // no columns
      continue;
    }
    if (opt.utf8 && in.peek() >= 0xC2) {
      const NextChar n = next_char(in);
      if (n.len > 0) {
        if (n.width > budget) break;  // a wide character that does not fit starts the next line
        take_char(in, st, pc, n.len);
        budget -= n.width - 1;
        continue;
      }
    }
    int c = in.get();
    if (c < 0) {
      at_end = true;
      break;
    }
    unsigned b = static_cast<unsigned>(c);
    if (b == kCtrlZ || b == kNul || b == kDel) {
      stopped = true;
      break;
    }
    if (opt.seven_bit && (b & kBit7)) {
      b &= 0x7F;
      if (b == kDel) return LineResult::kNotLegal;
    }
    if (st.underline_mode && !is_control(b)) {
      // An open prefix already underlines the next byte.
      if (pc.parse() != kAfterPrefix) {
        pc.push(kUnderscore);
        pc.push(kBackspace);
      }
      pc.push(b);
      continue;
    }
    pc.push(b);
    if (b == kReturn) {
      pc.set_last(kLineFeed);
      skip_line_feed(in);
      break;
    }
    if (b == kLineFeed) break;
    // The last byte of the piece, while it is a control character to resolve.
    bool finished = false;
    for (;;) {
      unsigned x = pc.last();
      if (is_control(x)) {
        if (x == kCtrlB || x == kCtrlS) {
          pc.pop();
          st.underline_mode ^= 1;
          ++budget;
        } else if (x == kBackspace) {
          Parse before = pc.before[pc.len - 1];
          if (opt.colours && struck_again(in, pc)) {
            // A bold character struck once more stays as it is.
            pc.pop();
            ++budget;
          } else if (pc.len == 1 || before == kAfterPrefix || pc.trailing_sgr(pc.len - 1) > 0) {
            // Nothing to step back over (the start of the piece, or a colour sequence), or a
            // prefix already waits for its character: the backspace is dropped.
            pc.pop();
            ++budget;
          } else if (before == kAfterUnderscore) {
            budget += 2;  // "_" BS opens an underline sequence and costs no column
          } else {
            pc.pop();
            ++budget;
            // The character before the backspace (all of its bytes) gives way to the next one.
            int width;
            int start = last_char_start(pc, opt.utf8, width);
            if (opt.colours) start = take_escapes_before(in, st, pc, start);
            if (opt.colours && same_char_next(in, pc, start)) {
              embolden(in, st, pc, start);
              continue;
            }
            const NextChar n = opt.utf8 ? next_char(in) : NextChar{};
            if (n.len > 0 && budget + width - n.width >= 1) {
              pc.len = start;
              for (int k = 0; k < n.len; ++k)
                pc.push(static_cast<unsigned>(in.get()));
              budget += width - n.width;
              // The character taken is not a control character to resolve.
              continue;
            }
            int d = replacement_byte(in, not_legal);
            if (not_legal) return LineResult::kNotLegal;
            pc.len = start + 1;
            budget += width - 1;
            if (d < 0) {
              pc.set_last(kLineFeed);
              at_end = true;
            } else {
              pc.set_last(static_cast<unsigned>(d));
            }
          }
        } else if (x == kTab || x == kLineFeed) {
          // a tab stays (see below); a line feed is the line end
        } else if (x == kReturn) {
          pc.set_last(kLineFeed);
          skip_line_feed(in);
        } else {
          int d = replacement_byte(in, not_legal);
          if (not_legal) return LineResult::kNotLegal;
          if (d < 0) {
            pc.set_last(kLineFeed);
            at_end = true;
          } else {
            pc.set_last(static_cast<unsigned>(d));
          }
        }
      }
      if (at_end) {
        finished = true;
        break;
      }
      if (pc.len == 0) break;
      unsigned y = pc.last();
      if (y == kLineFeed) {
        finished = true;
        break;
      }
      if (is_control(y) && y != kTab && y != kBackspace) continue;
      if (opt.expand_tabs && y == kTab) {
        // The tab's column: its place among the bytes, or with UTF-8 read the columns before
        // it (characters by their widths, an underline prefix none).
        const int column = opt.utf8 ? kColumnBudget - 1 - budget : pc.len - 1 - pc.sgr_bytes;
        pc.set_last(kBlank);
        // Blanks up to column 79 at most: a character of no width after them stays on the line.
        for (int k = column % 8; k < 7 && budget > 1 && pc.len < max_text - 1; ++k) {
          pc.push(kBlank);
          --budget;
        }
      }
      break;
    }
    if (finished) break;
  }

  // A piece that stops before a line end gets one, and the next piece may then drop an empty
  // remainder. Only the last piece of the file may be a single character without one.
  // Colour sequences alone at the end of the text are no line; a single character with them
  // is still only one.
  const int chars = pc.len - pc.sgr_bytes;
  if (chars == 0 && (at_end || stopped)) pc.len = pc.sgr_bytes = 0;
  if (pc.len > 0 && pc.last() != kLineFeed && (chars > 1 || stopped)) {
    st.cut_pending = 1;
    pc.cut = true;
    pc.push(kLineFeed);
  }
  // Colours end with the line.
  if (!pc.cut) st.colour = text::Sgr{};
  // No white space before the line feed, and no underline prefix without its character.
  // Colour sequences at the end stay: what goes goes from before them.
  while (pc.len >= 2 && pc.last() == kLineFeed) {
    int at = pc.len - 1;
    while (at > 0 && pc.trailing_sgr(at) > 0)
      at -= pc.trailing_sgr(at);
    if (at >= 1 && is_white(pc.bytes[at - 1])) {
      pc.erase(at - 1, 1);
    } else if (at >= 2 && pc.bytes[at - 1] == kBackspace && pc.bytes[at - 2] == kUnderscore) {
      // A prefix whose character is gone goes; so does a backspace left after an underlined "_".
      const int n = parse_step(pc.before[at - 1], pc.bytes[at - 1]) == kAfterPrefix ? 2 : 1;
      pc.erase(at - n, n);
    } else {
      break;
    }
  }
  return LineResult::kLine;
}

// The piece after a cut begins with the colours in force there.
inline void begin_with_colours(Piece& pc, const text::Sgr& colours) {
  const std::string seq = text::sgr_encode(colours);
  const int n = static_cast<int>(seq.size());
  std::memmove(pc.bytes + n, pc.bytes, static_cast<size_t>(pc.len));
  std::memmove(pc.before + n, pc.before, static_cast<size_t>(pc.len) * sizeof pc.before[0]);
  std::memmove(pc.sgr_end + n, pc.sgr_end, static_cast<size_t>(pc.len));
  for (int k = 0; k < n; ++k) {
    pc.bytes[k] = static_cast<unsigned char>(seq[static_cast<size_t>(k)]);
    pc.before[k] = kAtUnit;
    pc.sgr_end[k] = 0;
  }
  pc.sgr_end[n - 1] = static_cast<uint8_t>(n);
  pc.len += n;
  pc.sgr_bytes += n;
}

// The next line: kLine with the text in pc, kEnd at the end of the file (an empty piece),
// kNotLegal when the file is not a legal text file, or kStop when a dropped piece ends where
// the reader stops (st tells how the next piece is to be built).
template <class Reader>
LineResult read_line(Reader& in, State& st, const Options& opt, Piece& pc) {
  const int was_cut = st.rebuilding ? 1 : st.cut_pending;
  st.rebuilding = 0;
  text::Sgr carried;  // the colours in force where the piece begins
  for (;;) {
    carried = st.colour;
    if (build_piece(in, st, opt, pc) == LineResult::kNotLegal) return LineResult::kNotLegal;
    // The empty remainder of a line cut exactly at its end is dropped.
    if (pc.len - pc.sgr_bytes == 1 && is_white(pc.last()) && st.cut_pending && was_cut) {
      st.cut_pending = 0;
      piece_dropped(st.in_line, pc.cut);
      if (in.at_stop()) {
        st.rebuilding = 1;
        return LineResult::kStop;
      }
      continue;
    }
    break;
  }
  if (was_cut) st.cut_pending = 0;
  if (pc.len == 0) return LineResult::kEnd;
  pc.continues = piece_stored(st.in_line, pc.cut);
  if (!carried.is_default()) begin_with_colours(pc, carried);
  pc.flag = 0;
  for (int i = 0; i < pc.len; ++i)
    if (pc.before[i] == kAfterPrefix) pc.flag = 1;
  return LineResult::kLine;
}

}  // namespace loader
