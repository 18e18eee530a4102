// The parameters of colour sequences, read into colours and attributes and written back.
#include "text/sgr.h"

#include <vector>

namespace text {

namespace {
// Turns a colour sequence into changes to an Sgr, and an Sgr back into one sequence. Reading runs
// in two steps: the bytes are split into numbers, then sgr_apply walks them from left to right, so
// a later parameter overrides an earlier one. Writing starts from the defaults and emits no reset,
// so its result is right only where the defaults are in force.
constexpr int kNoValue = -1;           // a parameter left empty
constexpr int kValueCap = 1'000'000;   // larger numbers are read as this (no overflow)
constexpr int kExtended = 5, kRgb = 2;  // 38;5;n and 38;2;r;g;b
constexpr int kMaxComponent = 255;

// The parameters of seq, each a number or kNoValue.
std::vector<int> parameters(std::string_view seq) {
  std::vector<int> p;
  if (seq.size() < 3) return p;
  // Drops ESC "[" and the final "m". An empty body still yields one kNoValue, so ESC "[m" resets
  // like 0.
  const std::string_view body = seq.substr(2, seq.size() - 3);
  int value = kNoValue;
  for (char c : body) {
    if (c == ';') {
      p.push_back(value);
      value = kNoValue;
    } else {
      const int d = c - '0';
      // Past 100000 the next digit gives kValueCap, and it stays there however many digits follow.
      value = value == kNoValue ? d : value > kValueCap / 10 ? kValueCap : value * 10 + d;
    }
  }
  p.push_back(value);
  return p;
}

// The colour of an extended parameter at p[i] (38 or 48): how many parameters it takes after
// the 38, with colour set when it is a valid one.
size_t extended_colour(const std::vector<int>& p, size_t i, int32_t& colour, bool& valid) {
  valid = false;
  if (i + 1 >= p.size()) return 0;
  const int kind = p[i + 1];
  if (kind == kExtended) {
    if (i + 2 >= p.size()) return 1;
    const int n = p[i + 2];
    if (n >= 0 && n <= kMaxComponent) {
      colour = n;
      valid = true;
    }
    return 2;
  }
  if (kind == kRgb) {
    // Cut short, as in 38;2;10;20: the 3 parameters left are all consumed, so 10 and 20 are not
    // read as attributes.
    if (i + 4 >= p.size()) return p.size() - 1 - i;
    const int r = p[i + 2], g = p[i + 3], b = p[i + 4];
    auto ok = [](int v) { return v >= 0 && v <= kMaxComponent; };
    if (ok(r) && ok(g) && ok(b)) {
      // 255, 128, 0 gives 0x1FF8000; the bit above the 24 keeps even black apart from palette
      // index 0.
      colour = kDirectColour | (r << 16) | (g << 8) | b;
      valid = true;
    }
    return 4;
  }
  return 1;
}

// colour must not be kDefaultColour: -1 would pass the first test and write 29. Bright index 9
// becomes 91, or 101 as background.
void append_colour(std::string& out, int32_t colour, bool background) {
  const int base = background ? 40 : 30;
  if (colour < 8) {
    out += std::to_string(base + colour);
  } else if (colour < 16) {
    out += std::to_string(base + 60 + colour - 8);
  } else if (colour < kDirectColour) {
    out += std::to_string(base + 8) + ";5;" + std::to_string(colour);
  } else {
    out += std::to_string(base + 8) + ";2;" + std::to_string((colour >> 16) & 0xFF) + ";" +
           std::to_string((colour >> 8) & 0xFF) + ";" + std::to_string(colour & 0xFF);
  }
  out += ';';
}
}  // namespace

void sgr_apply(Sgr& s, std::string_view seq) {
  const std::vector<int> p = parameters(seq);
  for (size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == kNoValue || v == 0) {
      s = Sgr{};
    } else if (v == 1) {
      s.bold = true;
    } else if (v == 4 || v == 21) {
      s.underline = true;
    } else if (v == 5 || v == 6) {
      s.blink = true;
    } else if (v == 7) {
      s.reverse = true;
    } else if (v == 22) {
      s.bold = false;
    } else if (v == 24) {
      s.underline = false;
    } else if (v == 25) {
      s.blink = false;
    } else if (v == 27) {
      s.reverse = false;
    } else if (v >= 30 && v <= 37) {
      s.fg = v - 30;
    } else if (v >= 40 && v <= 47) {
      s.bg = v - 40;
    } else if (v >= 90 && v <= 97) {
      s.fg = v - 90 + 8;
    } else if (v >= 100 && v <= 107) {
      s.bg = v - 100 + 8;
    } else if (v == 39) {
      s.fg = kDefaultColour;
    } else if (v == 49) {
      s.bg = kDefaultColour;
    } else if (v == 38 || v == 48) {
      int32_t colour = kDefaultColour;
      bool valid = false;
      // The count is added even for an invalid colour. In 38;5;196;1 it is 2, and the loop's own
      // step then lands on the 1, read as bold.
      i += extended_colour(p, i, colour, valid);
      if (valid) (v == 38 ? s.fg : s.bg) = colour;
    }
  }
}

std::string sgr_encode(const Sgr& s) {
  if (s.is_default()) return "";
  std::string out = "\x1b[";
  if (s.bold) out += "1;";
  if (s.underline) out += "4;";
  if (s.blink) out += "5;";
  if (s.reverse) out += "7;";
  if (s.fg != kDefaultColour) append_colour(out, s.fg, false);
  if (s.bg != kDefaultColour) append_colour(out, s.bg, true);
  // Each piece ends in ";", and the last one becomes the "m". The early return for defaults
  // guarantees a piece, without which this would overwrite the "[".
  out.back() = 'm';
  return out;
}

std::string without_sgr(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    // An erase in line gives 0 here, so its bytes stay in the text.
    if (const size_t n = sgr_length(s, i)) {
      i += n;
      continue;
    }
    out.push_back(s[i++]);
  }
  return out;
}

}  // namespace text
