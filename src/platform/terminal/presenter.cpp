// The terminal presenter: shows the video buffer on the controlling terminal with ncursesw,
// sending only the cells that changed since the last flush and replaying the buffer's
// scrolls as terminal scrolls.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/key_decoder.h"
#include "platform/presenter.h"
#include "platform/terminal/tty.h"
#include "platform/video.h"

TtyState tty;

namespace {
constexpr int kMinCols = kScreenCols;
constexpr int kMinRows = kScreenRows - 1;  // on 24 rows the status row is left out
constexpr int kStatusRow = kScreenRows - 2;
constexpr char32_t kUnknownGlyph = 0xFFFFFFFF;  // a mirror cell the terminal may not show

enum class ColourMode { None, Eight, EightTight, Sixteen };
enum class CursorShape { Unknown, Hidden, Block, Underline, Bar };

struct Presenter {
  FILE* file = nullptr;
  SCREEN* screen = nullptr;
  ColourMode colours = ColourMode::None;
  bool utf8 = false;
  int rows = 0, cols = 0;
  Cell shown[kScreenRows][kScreenCols];  // what stdscr holds of the video buffer
  bool redraw_all = true;
  bool notice_up = false;
  int cursor_row = -1, cursor_col = -1;
  CursorShape shape = CursorShape::Unknown;
};
Presenter pres;

// PC colour numbers (blue 1, red 4, ...) to the terminal's (red 1, blue 4, ...).
constexpr short kAnsi[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

const char* cap(const char* name) {
  char* s = tigetstr(name);
  return (s == nullptr || s == reinterpret_cast<char*>(-1)) ? nullptr : s;
}

void put_cap(const char* name) {
  if (const char* s = cap(name)) putp(s);
}

bool open_tty() {
  if (pres.file) return true;
  pres.file = std::fopen("/dev/tty", "r+e");
  if (!pres.file) return false;
  tty.fd = fileno(pres.file);
  return true;
}

void setup_colours() {
  pres.colours = ColourMode::None;
  if (!has_colors() || start_color() != OK) return;
  if (COLORS >= 16 && COLOR_PAIRS > 128) {
    pres.colours = ColourMode::Sixteen;
    for (int fg = 0; fg < 16; ++fg)
      for (int bg = 0; bg < 8; ++bg)
        init_pair(static_cast<short>(1 + fg * 8 + bg),
                  static_cast<short>(kAnsi[fg & 7] + (fg & 8)), kAnsi[bg]);
  } else if (COLORS >= 8 && COLOR_PAIRS > 64) {
    pres.colours = ColourMode::Eight;
    for (int fg = 0; fg < 8; ++fg)
      for (int bg = 0; bg < 8; ++bg)
        init_pair(static_cast<short>(1 + fg * 8 + bg), kAnsi[fg], kAnsi[bg]);
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    // 64 pairs with pair 0 fixed: light grey on black is pair 0 and the rest fill 1-63.
    pres.colours = ColourMode::EightTight;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int fg = 0; fg < 8; ++fg)
      for (int bg = 0; bg < 8; ++bg)
        if (fg != 7 || bg != 0)
          init_pair(static_cast<short>((fg ^ 7) * 8 + bg), kAnsi[fg], kAnsi[bg]);
  }
}

// The ncurses attributes and colour pair of a PC attribute byte.
void style_of(uint8_t a, attr_t& at, short& pair) {
  const int fg = a & 0x0F, bg = (a >> 4) & 7;
  at = (a & 0x80) ? A_BLINK : A_NORMAL;
  pair = 0;
  switch (pres.colours) {
    case ColourMode::Sixteen: pair = static_cast<short>(1 + fg * 8 + bg); return;
    case ColourMode::Eight: pair = static_cast<short>(1 + (fg & 7) * 8 + bg); break;
    case ColourMode::EightTight: pair = static_cast<short>(((fg & 7) ^ 7) * 8 + bg); break;
    case ColourMode::None:
      if (bg != 0) at |= A_REVERSE;
      break;
  }
  if (fg & 8) at |= A_BOLD;
}

// A line-drawing stand-in for a glyph the locale cannot show.
chtype fallback_glyph(char32_t g) {
  switch (cp437_byte(g)) {
    case 0xB3: case 0xBA: return ACS_VLINE;
    case 0xC4: case 0xCD: return ACS_HLINE;
    case 0xDA: case 0xC9: case 0xD5: case 0xD6: return ACS_ULCORNER;
    case 0xBF: case 0xBB: case 0xB8: case 0xB7: return ACS_URCORNER;
    case 0xC0: case 0xC8: case 0xD4: case 0xD3: return ACS_LLCORNER;
    case 0xD9: case 0xBC: case 0xBE: case 0xBD: return ACS_LRCORNER;
    case 0xC3: case 0xCC: case 0xC6: case 0xC7: return ACS_LTEE;
    case 0xB4: case 0xB9: case 0xB5: case 0xB6: return ACS_RTEE;
    case 0xC2: case 0xCB: case 0xD1: case 0xD2: return ACS_TTEE;
    case 0xC1: case 0xCA: case 0xCF: case 0xD0: return ACS_BTEE;
    case 0xC5: case 0xCE: case 0xD7: case 0xD8: return ACS_PLUS;
    case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: return ACS_BLOCK;
    case 0xB0: case 0xB1: case 0xB2: return ACS_CKBOARD;
    case 0x18: case 0x1E: return ACS_UARROW;
    case 0x19: case 0x1F: return ACS_DARROW;
    case 0x1A: case 0x10: return ACS_RARROW;
    case 0x1B: case 0x11: return ACS_LARROW;
    case 0xF8: return ACS_DEGREE;
    case 0xF1: return ACS_PLMINUS;
    case 0x07: case 0xF9: case 0xFA: case 0xFE: return ACS_BULLET;
    default: return '?';
  }
}

bool locale_shows(char32_t g) {
  if (pres.utf8 || g < 0x80) return true;
  char buf[MB_LEN_MAX];
  std::mbstate_t st{};
  return std::wcrtomb(buf, static_cast<wchar_t>(g), &st) != static_cast<size_t>(-1);
}

void draw_cell(int trow, int col, const Cell& c) {
  char32_t g = c.glyph == 0 ? U' ' : c.glyph;
  attr_t at;
  short pair;
  style_of(c.attr, at, pair);
  if (locale_shows(g)) {
    wchar_t w[2] = {static_cast<wchar_t>(g), 0};
    cchar_t cc;
    setcchar(&cc, w, at, pair, nullptr);
    mvwadd_wch(stdscr, trow, col, &cc);
  } else {
    mvwaddch(stdscr, trow, col, fallback_glyph(g) | at | COLOR_PAIR(pair));
  }
}

// The terminal row that shows screen row r, or -1 when it is left out.
int term_row(int r) {
  if (r < 0 || r >= kScreenRows) return -1;
  if (pres.rows >= kScreenRows) return r;
  if (r == kStatusRow) return -1;
  return r < kStatusRow ? r : r - 1;
}

bool too_small() { return pres.cols < kMinCols || pres.rows < kMinRows; }

void forget_mirror() {
  for (auto& row : pres.shown)
    for (auto& c : row) c = Cell{kUnknownGlyph, 0};
}

void append_cap(std::string& s, const char* name) {
  if (const char* c = cap(name)) s += c;
}

// The emergency text for the size now: plain attributes, cursor shown and in its usual shape,
// full scroll region, keypad and alternate screen left.
void update_emergency() {
  std::string s;
  append_cap(s, "sgr0");
  append_cap(s, "cnorm");
  append_cap(s, "Se");
  if (const char* csr = cap("csr")) s += tiparm(csr, 0, pres.rows - 1);
  append_cap(s, "rmkx");
  append_cap(s, "rmcup");
  emergency_set(s.data(), static_cast<int>(s.size()));
}

void measure() {
  winsize ws{};
  if (ioctl(tty.fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
      (ws.ws_row != LINES || ws.ws_col != COLS))
    resize_term(ws.ws_row, ws.ws_col);
  if (pres.rows != LINES || pres.cols != COLS) {
    pres.rows = LINES;
    pres.cols = COLS;
    update_emergency();
  }
}

// BIOS cursor lines (start, end) to a shape; bit 5 of start hides the cursor.
CursorShape shape_of(int start) {
  if (start == 0xFF || (start & 0x20)) return CursorShape::Hidden;
  if (start <= 1) return CursorShape::Block;
  if (start <= 5) return CursorShape::Bar;
  return CursorShape::Underline;
}

// Queues the escape sequences for a cursor shape (they go out with the next update).
void queue_shape(CursorShape s) {
  if (s == CursorShape::Hidden) {
    put_cap("civis");
    return;
  }
  put_cap("cnorm");
  const char* ss = cap("Ss");
  if (!ss) return;
  // Blinking shapes, as the PC cursor blinks: 1 block, 3 underline, 5 bar.
  int style = s == CursorShape::Block ? 1 : s == CursorShape::Underline ? 3 : 5;
  putp(tiparm(ss, style));
}

void show_notice() {
  if (pres.notice_up) return;
  char text[96];
  std::snprintf(text, sizeof text, "Quillscroll needs a terminal of at least %d x %d (this one is %d x %d)",
                kMinCols, kMinRows, pres.cols, pres.rows);
  werase(stdscr);
  wattrset(stdscr, A_NORMAL);
  mvwaddstr(stdscr, 0, 0, text);
  wmove(stdscr, 0, 0);
  if (pres.shape != CursorShape::Hidden) queue_shape(pres.shape = CursorShape::Hidden);
  wnoutrefresh(stdscr);
  doupdate();
  pres.notice_up = true;
  pres.redraw_all = true;
}

// A whole-width scroll moves the lines of stdscr and of the mirror alike, so ncurses sends it
// as a terminal scroll and only the freed lines are drawn again.
bool replay_scroll(const ScrollOp& op) {
  if (op.left != 0 || op.right != kScreenCols - 1 || op.lines == 0) return false;
  const int t = term_row(op.top), b = term_row(op.bottom);
  if (t < 0 || b < 0 || b - t != op.bottom - op.top) return false;
  wmove(stdscr, t, 0);
  wsetscrreg(stdscr, t, b);
  scrollok(stdscr, TRUE);
  wscrl(stdscr, op.lines);
  scrollok(stdscr, FALSE);
  wmove(stdscr, 0, 0);
  wsetscrreg(stdscr, 0, LINES - 1);
  const int n = op.lines > 0 ? op.lines : -op.lines;
  if (op.lines > 0) {
    for (int r = op.top; r <= op.bottom; ++r)
      for (int c = 0; c < kScreenCols; ++c)
        pres.shown[r][c] = r + n <= op.bottom ? pres.shown[r + n][c] : Cell{kUnknownGlyph, 0};
  } else {
    for (int r = op.bottom; r >= op.top; --r)
      for (int c = 0; c < kScreenCols; ++c)
        pres.shown[r][c] = r - n >= op.top ? pres.shown[r - n][c] : Cell{kUnknownGlyph, 0};
  }
  return true;
}
}  // namespace

bool present_available() {
  if (pres.screen) return true;
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  bool usable = terminfo_usable(fd);
  close(fd);
  return usable;
}

bool present_take() {
  if (tty.active) return true;
  if (!pres.screen) {
    if (!open_tty()) return false;
    termios found{};
    if (tcgetattr(tty.fd, &found) == 0) emergency_save_modes(found);
    std::setlocale(LC_CTYPE, "");
    pres.utf8 = tty.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    use_tioctl(TRUE);
    pres.screen = newterm(nullptr, pres.file, pres.file);
    if (!pres.screen) return false;
    set_term(pres.screen);
    tty.screen_made = true;
    set_escdelay(static_cast<int>(kEscDelayMicros / 1000));
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    idlok(stdscr, TRUE);
    typeahead(-1);  // every update goes out whole, even with keys waiting
    setup_colours();
  } else {
    // Taken again after it was given back (an overlay program that could not be started).
    reset_prog_mode();
    put_cap("smcup");
  }
  tty.active = true;
  pres.redraw_all = true;
  pres.shape = CursorShape::Unknown;
  pres.rows = pres.cols = 0;
  measure();
  update_emergency();
  return true;
}

void present_note_resize() { resize_pending = 1; }

bool present_flush() {
  check_ending_signal();
  if (!tty.active) {
    if (!video.drawn) {
      video.scrolls.clear();
      return true;
    }
    if (!present_take()) {
      video.scrolls.clear();
      return false;
    }
  }
  if (tty.suspended) return true;
  if (resize_pending) {
    resize_pending = 0;
    measure();
    pres.redraw_all = true;
    pres.notice_up = false;
  }
  if (too_small()) {
    video.scrolls.clear();
    show_notice();
    return true;
  }
  bool changed = false;
  if (pres.redraw_all) {
    werase(stdscr);
    clearok(curscr, TRUE);
    forget_mirror();
    pres.redraw_all = false;
    pres.notice_up = false;
    pres.cursor_row = pres.cursor_col = -1;
    changed = true;
  } else {
    for (const ScrollOp& op : video.scrolls) changed |= replay_scroll(op);
  }
  video.scrolls.clear();

  for (int r = 0; r < kScreenRows; ++r) {
    const int tr = term_row(r);
    if (tr < 0) continue;
    for (int c = 0; c < kScreenCols; ++c) {
      const Cell& want = video.cells[r][c];
      Cell& have = pres.shown[r][c];
      if (want.glyph == have.glyph && want.attr == have.attr) continue;
      draw_cell(tr, c, want);
      have = want;
      changed = true;
    }
  }

  const int cr = term_row(video.cursor_row);
  const int cc = video.cursor_col;
  CursorShape shape = shape_of(video.cursor_start);
  if (cr < 0 || cc < 0 || cc >= kScreenCols) shape = CursorShape::Hidden;
  if (shape != pres.shape) {
    queue_shape(shape);
    pres.shape = shape;
    changed = true;
  }
  const int row = cr < 0 ? 0 : cr, col = (cc < 0 || cc >= kScreenCols) ? 0 : cc;
  if (row != pres.cursor_row || col != pres.cursor_col) {
    pres.cursor_row = row;
    pres.cursor_col = col;
    changed = true;
  }
  if (changed) {
    wmove(stdscr, row, col);
    wnoutrefresh(stdscr);
    doupdate();
    keyboard_note_activity();
  }
  return true;
}

void present_close() {
  if (!tty.active) return;
  if (tty.suspended) reset_prog_mode();
  put_cap("sgr0");
  put_cap("cnorm");
  put_cap("Se");
  endwin();  // cursor to the last row, alternate screen left, modes as found
  tty.active = tty.suspended = false;
  emergency_set(nullptr, 0);
}

void present_suspend() {
  if (!tty.active || tty.suspended) return;
  present_flush();
  put_cap("sgr0");
  put_cap("cnorm");
  put_cap("Se");
  reset_shell_mode();  // keypad transmit off, output sent, modes as found
  tty.suspended = true;
  pres.shape = CursorShape::Unknown;
}

void present_resume() {
  if (!tty.suspended) return;
  tty.suspended = false;
  reset_prog_mode();
  put_cap("smcup");  // the child may have left the alternate screen
  pres.redraw_all = true;
  pres.notice_up = false;
  resize_pending = 1;
}
