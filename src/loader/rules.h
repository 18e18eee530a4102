// The loader's line rules: how the next piece of the file becomes one line text of at most 79
// columns. Written once, over any byte reader, for the byte-by-byte loader and for the lines the
// fast loader hands back to it.
#pragma once
#include <cstdint>

#include "text/utf8.h"

namespace loader {

constexpr int kColumnBudget = 80;  // a piece holds at most 79 columns
constexpr int kMaxText = 240;      // bytes of a line text with its line feed (241 with the NUL)
// The same when UTF-8 is read: 79 columns of underlined four-byte characters, and marks.
constexpr int kMaxTextUtf8 = 600;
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
};

// Carried from piece to piece for the whole load.
struct State {
  int cut_pending = 0;     // the previous piece did not end at a line end
  int underline_mode = 0;  // toggled by ^B and ^S; printable characters are underlined
  int rebuilding = 0;      // an empty remainder of a cut line was just dropped; the next piece
                           // is built in its place (it keeps the dropped piece's was_cut)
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
  unsigned char bytes[kMaxTextUtf8 + 16];
  Parse before[kMaxTextUtf8 + 16];
  int len = 0;
  int flag = 0;            // the text holds an underline sequence
  bool continues = false;  // the piece goes on with the file line of the one before it
  bool cut = false;        // it ended before a line end (the column limit, a stop byte, the end)

  Parse parse() const { return len == 0 ? kAtUnit : parse_step(before[len - 1], bytes[len - 1]); }
  void push(unsigned c) {
    before[len] = parse();
    bytes[len++] = static_cast<unsigned char>(c);
  }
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

// Builds one piece: at most 79 columns, ended by a line end, the column limit, a stop byte
// (0x1A, 0x00, 0x7F), or the end of the file. Leaves the raw piece, its line feed added and
// its trailing white space (and any underline prefix left dangling) removed.
template <class Reader>
LineResult build_piece(Reader& in, State& st, const Options& opt, Piece& pc) {
  pc.len = 0;
  pc.cut = false;
  int budget = kColumnBudget;
  bool at_end = false, stopped = false, not_legal = false;
  const int max_text = opt.utf8 ? kMaxTextUtf8 : kMaxText;
  for (;;) {
    if (pc.len > max_text - 4 - (opt.utf8 ? 4 : 0)) break;  // room for a sequence and the line feed
    if (--budget <= 0) {
      // A character of no width stays with the one before it.
      if (!opt.utf8) break;
      const NextChar n = next_char(in);
      if (n.len == 0 || n.width != 0) break;
      take_char(in, st, pc, n.len);
      budget = 1;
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
          if (pc.len == 1 || before == kAfterPrefix) {
            // Nothing to step back over (the start of the piece), or a prefix already waits
            // for its character: the backspace is dropped.
            pc.pop();
            ++budget;
          } else if (before == kAfterUnderscore) {
            budget += 2;  // "_" BS opens an underline sequence and costs no column
          } else {
            pc.pop();
            ++budget;
            // The character before the backspace (all of its bytes) gives way to the next one.
            int width;
            const int start = last_char_start(pc, opt.utf8, width);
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
        const int column = opt.utf8 ? kColumnBudget - 1 - budget : pc.len - 1;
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
  if (pc.len > 0 && pc.last() != kLineFeed && (pc.len > 1 || stopped)) {
    st.cut_pending = 1;
    pc.cut = true;
    pc.push(kLineFeed);
  }
  // No white space before the line feed, and no underline prefix without its character.
  while (pc.len >= 2 && pc.last() == kLineFeed) {
    if (is_white(pc.bytes[pc.len - 2])) {
      pc.pop();
      pc.set_last(kLineFeed);
    } else if (pc.len >= 3 && pc.bytes[pc.len - 2] == kBackspace &&
               pc.bytes[pc.len - 3] == kUnderscore) {
      // A prefix whose character is gone goes; so does a backspace left after an underlined "_".
      pc.len -= pc.before[pc.len - 1] == kAfterPrefix ? 2 : 1;
      pc.set_last(kLineFeed);
    } else {
      break;
    }
  }
  return LineResult::kLine;
}

// The next line: kLine with the text in pc, kEnd at the end of the file (an empty piece),
// kNotLegal when the file is not a legal text file, or kStop when a dropped piece ends where
// the reader stops (st tells how the next piece is to be built).
template <class Reader>
LineResult read_line(Reader& in, State& st, const Options& opt, Piece& pc) {
  const int was_cut = st.rebuilding ? 1 : st.cut_pending;
  st.rebuilding = 0;
  for (;;) {
    if (build_piece(in, st, opt, pc) == LineResult::kNotLegal) return LineResult::kNotLegal;
    // The empty remainder of a line cut exactly at its end is dropped.
    if (pc.len == 1 && is_white(pc.bytes[0]) && st.cut_pending && was_cut) {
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
  pc.flag = 0;
  for (int i = 0; i < pc.len; ++i)
    if (pc.before[i] == kAfterPrefix) pc.flag = 1;
  return LineResult::kLine;
}

}  // namespace loader
