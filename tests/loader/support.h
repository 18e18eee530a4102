// Loader test support: bytes loaded into a list of their own, by the fast and the byte-by-byte
// loader, and the line invariants every loaded text must keep.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "containers/list.h"
#include "loader/bytes.h"
#include "text/utf8.h"

// Characters of UTF-8 text for the tests.
inline const std::string kE = "\xC3\xA9";               // é, one column
inline const std::string kWide = "\xE4\xB8\xAD";        // 中, two columns
inline const std::string kMark = "\xCC\x81";            // combining acute, none
inline const std::string kBox = "\xE2\x94\x80";         // ─
inline const std::string kGothic = "\xF0\x90\x8C\xB0";  // a letter of four bytes, one column

// s n times over.
inline std::string times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += s;
  return out;
}

struct LoadedLines {
  int result = -1;
  std::vector<std::string> texts;
  std::vector<int> flags;
  std::vector<bool> views;
  std::vector<bool> continues;  // the line goes on with the file line before it
};

inline loader::Options load_options(bool seven_bit, bool expand_tabs, bool utf8 = false) {
  loader::Options o;
  o.seven_bit = seven_bit;
  o.expand_tabs = expand_tabs;
  o.utf8 = utf8;
  return o;
}

inline LoadedLines lines_of(List* list, int result) {
  LoadedLines l;
  l.result = result;
  LineBuffer buf;
  for (ListItem it = list_head(list); it; it = item_next(it)) {
    l.texts.emplace_back(item_text(it, buf));
    l.flags.push_back(item_flag(it));
    l.views.push_back(item_is_view(it));
    l.continues.push_back(item_continues(it));
  }
  return l;
}

// Loads bytes with the fast loader (or the reference) into a fresh list.
inline LoadedLines load_with(std::string_view bytes, const loader::Options& opt, bool reference,
                             const loader::Hooks* hooks = nullptr) {
  List* list = list_new();
  loader::BlockFeed feed(bytes.data(), bytes.size());
  int r = reference ? loader::load_reference(feed, list, opt)
                    : loader::load_feed(feed, list, opt, hooks);
  LoadedLines l = lines_of(list, r);
  list_free(list);
  return l;
}

// The columns the line display shows for a text (a UTF-8 character its width when utf8), and
// whether it finds an underline sequence.
inline int display_columns(std::string_view t, bool& underlined, bool utf8 = false) {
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
inline bool valid_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const text::Char c = text::char_at(s, i, true);
    if (!c.multibyte && c.cp >= 0x80) return false;
    i += static_cast<size_t>(c.len);
  }
  return true;
}

inline std::string shown(std::string_view t) {
  std::string s;
  for (unsigned char c : t) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      s.push_back(static_cast<char>(c));
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02X", c);
      s += b;
    }
  }
  return s;
}

// Every line: at most 79 display columns and 240 bytes (600 when UTF-8 is read), no CR and no
// NUL, a LF only at its end (only the last line may be one character without it), no white
// space before the LF, every "_" BS followed by a character that is not LF, and the flag set
// exactly when it is underlined. With utf8_in (UTF-8 read from valid UTF-8 input), every line is
// valid UTF-8 too: none ends inside a character.
inline void expect_line_invariants(const LoadedLines& l, std::string_view context,
                                   bool utf8 = false, bool utf8_in = false) {
  for (size_t n = 0; n < l.texts.size(); ++n) {
    const std::string& t = l.texts[n];
    SCOPED_TRACE(std::string(context) + " line " + std::to_string(n + 1) + ": " + shown(t));
    ASSERT_FALSE(t.empty());
    EXPECT_LE(t.size(), utf8 ? 600u : 240u);
    bool has_lf = t.back() == '\n';
    if (!has_lf) {
      EXPECT_EQ(n + 1, l.texts.size()) << "only the last line may lack its line feed";
      EXPECT_EQ(1u, t.size());
    }
    EXPECT_EQ(std::string::npos, t.find('\r'));
    EXPECT_EQ(std::string::npos, t.find('\0'));
    EXPECT_EQ(has_lf ? t.size() - 1 : std::string::npos, t.find('\n'));
    if (has_lf && t.size() >= 2) {
      char w = t[t.size() - 2];
      EXPECT_TRUE(w != ' ' && w != '\t' && w != '\v' && w != '\f') << "white space before the LF";
    }
    for (size_t i = 0; i + 1 < t.size(); ++i) {
      if (t[i] == '_' && t[i + 1] == '\b') {
        EXPECT_TRUE(i + 2 < t.size() && t[i + 2] != '\n')
            << "underline prefix without its character";
      }
    }
    bool underlined;
    EXPECT_LE(display_columns(t, underlined, utf8), 79);
    EXPECT_EQ(underlined ? 1 : 0, l.flags[n]);
    if (utf8_in) {
      EXPECT_TRUE(valid_utf8(t)) << "a line ends inside a character";
    }
  }
}
