// How a cell looks on the terminal: the colour pairs and attributes of a PC attribute byte,
// and the glyph, in the columns the video buffer gives it, with stand-ins where the locale or
// the drawing library's width table cannot show it.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <string>
#include <utility>

#include "platform/cell_send.h"
#include "platform/terminal/tty.h"
#include "platform/video.h"

namespace {
// Turns a PC attribute byte and a glyph into what the terminal can draw, by two routes.
// cells_setup chooses the colour mode once ncurses is running, and everything after it reads that
// mode. cells_draw then puts a cell into stdscr through colour pairs, while cells_append_sgr
// builds the escape sequences for the same look without ncurses drawing. Both use the same colour
// table and mode, so a change to one route must be matched in the other.
enum class ColourMode { None, Eight, EightTight, Sixteen };

// What the terminal can show, found when it is taken. Written by cells_setup.
struct CellStyle {
  ColourMode colours = ColourMode::None;
  bool palette = false;  // the 256 colours of the xterm palette, each with a pair made for it
  bool direct = false;   // colours are 0xRRGGBB values (a direct-colour terminfo entry)
};
CellStyle style;

// The pairs made for cells of finer colours, after the fixed ones; begun again when full.
constexpr int kFixedPairs = 1 + 16 * 8;
struct FinePairs {
  std::map<std::pair<int, int>, int> made;
  int next = kFixedPairs;
};
FinePairs fine_pairs;
constexpr int kPaletteSize = 256;
constexpr int kDirectColours = 1 << 24;

// PC colour numbers (blue 1, red 4, ...) to the terminal's (red 1, blue 4, ...).
constexpr short kAnsi[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

void setup_colours() {
  style = CellStyle{};
  fine_pairs = FinePairs{};
  if (!has_colors() || start_color() != OK) return;
  if (COLORS >= 16 && COLOR_PAIRS > 128) {
    style.colours = ColourMode::Sixteen;
    style.direct = COLORS >= kDirectColours;
    style.palette = (COLORS >= kPaletteSize || style.direct) && COLOR_PAIRS > kFixedPairs + 16;
    for (int fg = 0; fg < 16; ++fg)
      for (int bg = 0; bg < 8; ++bg)
        init_pair(static_cast<short>(1 + fg * 8 + bg), static_cast<short>(kAnsi[fg & 7] + (fg & 8)),
                  kAnsi[bg]);
  } else if (COLORS >= 8 && COLOR_PAIRS > 64) {
    style.colours = ColourMode::Eight;
    for (int fg = 0; fg < 8; ++fg)
      for (int bg = 0; bg < 8; ++bg)
        init_pair(static_cast<short>(1 + fg * 8 + bg), kAnsi[fg], kAnsi[bg]);
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    // 64 pairs with pair 0 fixed: light grey on black is pair 0 and the rest fill 1-63.
    style.colours = ColourMode::EightTight;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int fg = 0; fg < 8; ++fg)
      for (int bg = 0; bg < 8; ++bg)
        if (fg != 7 || bg != 0)
          init_pair(static_cast<short>((fg ^ 7) * 8 + bg), kAnsi[fg], kAnsi[bg]);
  }
}

// The ncurses attributes and colour pair of a PC attribute byte.
void style_of(uint8_t a, attr_t& at, short& pair) {
  // Attribute 0x9E is blink, background 1, foreground 14. That gives pair 114 with sixteen
  // colours; with eight it gives pair 50, or 9 in the tight layout, plus bold.
  const int fg = a & 0x0F, bg = (a >> 4) & 7;
  at = (a & 0x80) ? A_BLINK : A_NORMAL;
  pair = 0;
  switch (style.colours) {
    // Returns before the bold step, because the pair already holds the bright colour.
    case ColourMode::Sixteen: pair = static_cast<short>(1 + fg * 8 + bg); return;
    case ColourMode::Eight: pair = static_cast<short>(1 + (fg & 7) * 8 + bg); break;
    case ColourMode::EightTight: pair = static_cast<short>(((fg & 7) ^ 7) * 8 + bg); break;
    case ColourMode::None:
      // Without colours, any background but black shows as reverse video.
      if (bg != 0) at |= A_REVERSE;
      break;
  }
  if (fg & 8) at |= A_BOLD;
}

// The levels of the xterm palette's colour cube, and its parts.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};
constexpr int kCubeStart = 16, kGreyStart = 232, kGreys = 24;
// The xterm palette's first 16 colours, in the terminal's order.
constexpr int kBasicRgb[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                               0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                               0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

int rgb_of_index(int n) {
  if (n < 16) return kBasicRgb[n];
  if (n >= kGreyStart) {
    const int v = 8 + 10 * (n - kGreyStart);
    return v << 16 | v << 8 | v;
  }
  n -= kCubeStart;
  return kCubeLevels[n / 36] << 16 | kCubeLevels[n / 6 % 6] << 8 | kCubeLevels[n % 6];
}

int distance(int a, int b) {
  const int dr = ((a >> 16) & 0xFF) - ((b >> 16) & 0xFF), dg = ((a >> 8) & 0xFF) - ((b >> 8) & 0xFF),
            db = (a & 0xFF) - (b & 0xFF);
  return dr * dr + dg * dg + db * db;
}

// The palette colour nearest to a direct colour: the nearest of the cube or of the greys.
int nearest_index(int rgb) {
  auto nearest_level = [](int v) {
    int best = 0;
    for (int k = 1; k < 6; ++k)
      if (std::abs(kCubeLevels[k] - v) < std::abs(kCubeLevels[best] - v)) best = k;
    return best;
  };
  const int cube = kCubeStart + 36 * nearest_level((rgb >> 16) & 0xFF) +
                   6 * nearest_level((rgb >> 8) & 0xFF) + nearest_level(rgb & 0xFF);
  const int grey_level = (((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3;
  int grey = kGreyStart + (grey_level - 3) / 10;
  if (grey < kGreyStart) grey = kGreyStart;
  if (grey >= kGreyStart + kGreys) grey = kGreyStart + kGreys - 1;
  return distance(rgb_of_index(grey), rgb) < distance(rgb_of_index(cube), rgb) ? grey : cube;
}

// The terminal's number for a cell colour.
int terminal_colour(uint32_t c) {
  const int value = static_cast<int>(c & 0xFFFFFF);
  if (c & kCellDirect) return style.direct ? value : nearest_index(value);
  // Under a direct-colour entry the first 8 are still the terminal's own.
  return style.direct && value >= 8 ? rgb_of_index(value) : value;
}

// The pair of a cell with finer colours than its attribute (0 when the terminal has none).
int fine_pair(const Cell& c) {
  if (!style.palette || c.colour == CellColour{}) return 0;
  const int fg_pc = c.attr & 0x0F, bg_pc = (c.attr >> 4) & 7;
  const int fg = c.colour.fg ? terminal_colour(c.colour.fg) : kAnsi[fg_pc & 7] + (fg_pc & 8);
  const int bg = c.colour.bg ? terminal_colour(c.colour.bg) : kAnsi[bg_pc];
  const auto key = std::make_pair(fg, bg);
  if (const auto it = fine_pairs.made.find(key); it != fine_pairs.made.end()) return it->second;
  if (fine_pairs.next >= COLOR_PAIRS) {
    fine_pairs.made.clear();
    fine_pairs.next = kFixedPairs;
  }
  const int pair = fine_pairs.next++;
  if (init_extended_pair(pair, fg, bg) != OK) return 0;
  fine_pairs.made.emplace(key, pair);
  return pair;
}

// A line-drawing stand-in for a glyph the locale cannot show.
chtype fallback_glyph(char32_t g) {
  switch (cp437_byte(g)) {
    case 0xB3:
    case 0xBA: return ACS_VLINE;
    case 0xC4:
    case 0xCD: return ACS_HLINE;
    case 0xDA:
    case 0xC9:
    case 0xD5:
    case 0xD6: return ACS_ULCORNER;
    case 0xBF:
    case 0xBB:
    case 0xB8:
    case 0xB7: return ACS_URCORNER;
    case 0xC0:
    case 0xC8:
    case 0xD4:
    case 0xD3: return ACS_LLCORNER;
    case 0xD9:
    case 0xBC:
    case 0xBE:
    case 0xBD: return ACS_LRCORNER;
    case 0xC3:
    case 0xCC:
    case 0xC6:
    case 0xC7: return ACS_LTEE;
    case 0xB4:
    case 0xB9:
    case 0xB5:
    case 0xB6: return ACS_RTEE;
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2: return ACS_TTEE;
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0: return ACS_BTEE;
    case 0xC5:
    case 0xCE:
    case 0xD7:
    case 0xD8: return ACS_PLUS;
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF: return ACS_BLOCK;
    case 0xB0:
    case 0xB1:
    case 0xB2: return ACS_CKBOARD;
    case 0x18:
    case 0x1E: return ACS_UARROW;
    case 0x19:
    case 0x1F: return ACS_DARROW;
    case 0x1A:
    case 0x10: return ACS_RARROW;
    case 0x1B:
    case 0x11: return ACS_LARROW;
    case 0xF8: return ACS_DEGREE;
    case 0xF1: return ACS_PLMINUS;
    case 0x07:
    case 0xF9:
    case 0xFA:
    case 0xFE: return ACS_BULLET;
    default: return '?';
  }
}

bool locale_shows(char32_t g) {
  if (tty.utf8 || g < 0x80) return true;
  char buf[MB_LEN_MAX];
  std::mbstate_t st{};
  return std::wcrtomb(buf, static_cast<wchar_t>(g), &st) != static_cast<size_t>(-1);
}

int library_width(char32_t c) { return wcwidth(static_cast<wchar_t>(c)); }

// Puts one character with its marks at (trow, col); false when ncurses cannot make a cell of
// it. (Adding reports an error in the last cell of the screen, where the cursor cannot move on,
// though the character is placed.)
// fine is the pair of finer colours than pair's (0: none).
bool put_char(int trow, int col, const char32_t* chars, attr_t at, short pair, int fine) {
  wchar_t w[2 + kCellMarks] = {};
  for (int k = 0; k < 1 + kCellMarks && chars[k] != 0; ++k)
    w[k] = static_cast<wchar_t>(chars[k]);
  cchar_t cc;
  if (setcchar(&cc, w, at, pair, fine > 0 ? &fine : nullptr) != OK) return false;
  mvwadd_wch(stdscr, trow, col, &cc);
  return true;
}
}  // namespace

int cells_draw(int trow, int col, const Cell* line) {
  const Cell& c = line[col];
  const bool wide =
      c.kind == kWideCell && col + 1 < kScreenCols && line[col + 1].kind == kWideRight;
  char32_t g = c.glyph == 0 || (c.kind != kNarrowCell && !wide) ? U' ' : c.glyph;
  attr_t at;
  short pair;
  style_of(c.attr, at, pair);
  int fine = fine_pair(c);
  if (tty.utf8) {
    // Every character goes in exactly the columns the video buffer gives it, by the width
    // ncurses (and the terminal) will take it to have.
    const CellSend plan = plan_cell_send(g, wide ? 2 : 1, c.marks, library_width);
    int at_col = col;
    for (int k = 0; k < plan.count; ++k) {
      const SentChar& s = plan.sent[k];
      if (!put_char(trow, at_col, s.chars, at, pair, fine)) {
        const char32_t alone[1 + kCellMarks] = {stand_in_glyph(library_width)};
        if (!put_char(trow, at_col, alone, at, pair, fine))
          mvwaddch(stdscr, trow, at_col, '?' | at | COLOR_PAIR(pair));
        at_col += 1;
      } else {
        at_col += library_width(s.chars[0]) == 2 ? 2 : 1;
      }
    }
    while (at_col < col + (wide ? 2 : 1))
      mvwaddch(stdscr, trow, at_col++, ' ' | at | COLOR_PAIR(pair));
  } else {
    // Another character set: what it cannot encode, in the cells the buffer gives, becomes
    // a line-drawing stand-in or "?".
    wchar_t w[2 + kCellMarks] = {static_cast<wchar_t>(g)};
    int n = 1;
    for (char32_t m : c.marks)
      if (m != 0 && locale_shows(m) && wcwidth(static_cast<wchar_t>(m)) == 0)
        w[n++] = static_cast<wchar_t>(m);
    cchar_t cc;
    const bool fits = g < 0x80 || wcwidth(static_cast<wchar_t>(g)) == (wide ? 2 : 1);
    if (!locale_shows(g) || !fits || setcchar(&cc, w, at, pair, fine > 0 ? &fine : nullptr) != OK) {
      mvwaddch(stdscr, trow, col, fallback_glyph(g) | at | COLOR_PAIR(pair));
      if (wide) mvwaddch(stdscr, trow, col + 1, ' ' | at | COLOR_PAIR(pair));
    } else {
      mvwadd_wch(stdscr, trow, col, &cc);
      if (wide && g < 0x80) mvwaddch(stdscr, trow, col + 1, ' ' | at | COLOR_PAIR(pair));
    }
  }
  return wide ? 2 : 1;
}

void cells_setup() { setup_colours(); }

namespace {
const char* cap_of(const char* name) {
  char* s = tigetstr(name);
  // tigetstr returns -1 for a name that is not a string capability and null for an absent one;
  // both become nullptr.
  return (s == nullptr || s == reinterpret_cast<char*>(-1)) ? nullptr : s;
}

// What the terminal shows for a PC attribute byte where every colour is set explicitly.
struct Look {
  int fg = -1, bg = -1;  // -1: the terminal's own colour (as after sgr0)
  bool blink = false, bold = false;
};

Look look_of(uint8_t a) {
  Look k;
  const int fg = a & 0x0F, bg = (a >> 4) & 7;
  k.blink = (a & 0x80) != 0;
  k.fg = kAnsi[fg & 7] + (style.colours == ColourMode::Sixteen ? (fg & 8) : 0);
  k.bg = kAnsi[bg];
  k.bold = style.colours == ColourMode::Eight && (fg & 8);
  return k;
}
}  // namespace

bool cells_explicit_colours() {
  // cells_append_sgr uses these capabilities without checking them, so this must hold before it is
  // called. Bold matters only with eight colours, where it stands for brightness.
  return (style.colours == ColourMode::Sixteen || style.colours == ColourMode::Eight) &&
         cap_of("setaf") && cap_of("setab") && cap_of("sgr0") && cap_of("blink") &&
         (style.colours == ColourMode::Sixteen || cap_of("bold"));
}

void cells_append_sgr(std::string& out, int from, uint8_t to) {
  // A negative from means plain attributes: both colours are then -1, differ from any wanted
  // colour and are sent.
  Look have = from < 0 ? Look{} : look_of(static_cast<uint8_t>(from));
  const Look want = look_of(to);
  // Blink and bold are switched off through sgr0, which also drops the colours, so have is reset
  // and both are sent again. With sixteen colours, 0x8F to 0x0F sends sgr0, foreground 15 and
  // background 0.
  if ((have.blink && !want.blink) || (have.bold && !want.bold)) {
    terminfo_append(out, cap_of("sgr0"));
    have = Look{};
  }
  if (want.blink && !have.blink) terminfo_append(out, cap_of("blink"));
  if (want.bold && !have.bold) terminfo_append(out, cap_of("bold"));
  if (want.fg != have.fg) terminfo_append(out, tiparm(cap_of("setaf"), want.fg));
  if (want.bg != have.bg) terminfo_append(out, tiparm(cap_of("setab"), want.bg));
}
