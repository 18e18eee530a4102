// Colours of colour sequences as PC attributes and cell colours.
#include "screen/text_colours.h"

#include <utility>

namespace {
constexpr int kBright = 0x08, kBlink = 0x80;
constexpr int kForeground = 0x0F, kBackground = 0x07;
constexpr int kBackgroundShift = 4;
constexpr int kBasicColours = 8, kPaletteColours = 16;
constexpr int kCubeStart = 16, kGreyStart = 232, kCubeSide = 6;

// The terminal's colour order (red 1, blue 4) to the PC's (blue 1, red 4), and back.
constexpr int kPcOfAnsi[kBasicColours] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Rgb {
  int r, g, b;
};
// The PC's 16 colours as a VGA screen shows them.
constexpr Rgb kPcRgb[kPaletteColours] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};

// A palette index (16-255) or a direct colour as red, green and blue.
Rgb rgb_of(int32_t colour) {
  if (colour >= text::kDirectColour)
    return {(colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF};
  if (colour >= kGreyStart) {
    const int v = 8 + 10 * (colour - kGreyStart);
    return {v, v, v};
  }
  const int n = colour - kCubeStart;
  auto level = [](int k) { return k == 0 ? 0 : 55 + 40 * k; };
  return {level(n / (kCubeSide * kCubeSide)), level(n / kCubeSide % kCubeSide), level(n % kCubeSide)};
}

int pc_of_palette(int32_t index) {
  return kPcOfAnsi[index % kBasicColours] | (index >= kBasicColours ? kBright : 0);
}

// A colour's place in a cell beyond the attribute (0 for the 16 the attribute has).
uint32_t cell_colour(int32_t colour) {
  if (colour >= text::kDirectColour) return kCellDirect | static_cast<uint32_t>(colour & 0xFFFFFF);
  return kCellIndexed | static_cast<uint32_t>(colour);
}
}  // namespace

int nearest_pc_colour(int32_t colour) {
  if (colour < kPaletteColours) return pc_of_palette(colour);
  const Rgb c = rgb_of(colour);
  int best = 0;
  long best_d = -1;
  for (int k = 0; k < kPaletteColours; ++k) {
    const long dr = c.r - kPcRgb[k].r, dg = c.g - kPcRgb[k].g, db = c.b - kPcRgb[k].b;
    const long d = dr * dr + dg * dg + db * db;
    if (best_d < 0 || d < best_d) {
      best_d = d;
      best = k;
    }
  }
  return best;
}

TextLook text_look(const text::Sgr& s, int base, int underline, bool colour) {
  int fg = base & kForeground, bg = (base >> kBackgroundShift) & kBackground;
  const int blink = (base & kBlink) || s.blink ? kBlink : 0;
  CellColour cc;
  if (colour) {
    if (s.fg != text::kDefaultColour) {
      fg = nearest_pc_colour(s.fg);
      if (s.fg >= kPaletteColours) cc.fg = cell_colour(s.fg);
    }
    if (s.bg != text::kDefaultColour) {
      bg = nearest_pc_colour(s.bg) & kBackground;
      // A bright background needs more than the attribute holds.
      if (s.bg >= kBasicColours) cc.bg = cell_colour(s.bg);
    }
  }
  if (s.bold) fg |= kBright;
  if (s.underline) {
    fg = underline & kForeground;
    bg = (underline >> kBackgroundShift) & kBackground;
    cc = CellColour{};
  }
  if (s.reverse) {
    // The foreground's brightness goes with it to the background where a cell can show it.
    const int old_fg = fg;
    fg = bg;
    bg = old_fg & kBackground;
    std::swap(cc.fg, cc.bg);
    if (colour && (old_fg & kBright) && cc.bg == 0)
      cc.bg = kCellIndexed | static_cast<uint32_t>(kBasicColours + kPcOfAnsi[old_fg & kBackground]);
  }
  return TextLook{blink | (bg << kBackgroundShift) | fg, cc};
}
