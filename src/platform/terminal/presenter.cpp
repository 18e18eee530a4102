// The terminal presenter: shows the video buffer on the controlling terminal with ncursesw,
// sending only the cells that changed since the last flush and replaying the buffer's
// scrolls as terminal scrolls.
#define NCURSES_WIDECHAR 1
#include "platform/presenter.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/system.h"
#include "platform/terminal/direct.h"
#include "platform/terminal/tty.h"
#include "platform/video.h"

TtyState tty;

void tty_write_all(const std::string& s) {
  const char* p = s.data();
  size_t left = s.size();
  while (left > 0) {
    ssize_t n = write(tty.fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

namespace {
constexpr int kMinCols = kScreenCols;
constexpr int kMinRows = kScreenRows - 1;  // on 24 rows the status row is left out
constexpr int kStatusRow = kScreenRows - 2;
constexpr char32_t kUnknownGlyph = 0xFFFFFFFF;  // a mirror cell the terminal may not show

enum class CursorShape { Unknown, Hidden, Block, Underline, Bar };

struct Presenter {
  FILE* file = nullptr;
  FILE* out = nullptr;  // where ncurses writes: a copy of file's descriptor
  SCREEN* screen = nullptr;
  int rows = 0, cols = 0;
  std::vector<CellRow> shown;  // what stdscr holds of the video buffer, row for row
  bool redraw_all = true;
  bool notice_up = false;
  int cursor_row = -1, cursor_col = -1;
  CursorShape shape = CursorShape::Unknown;
  std::string after;  // escape sequences to send after the next update
};
Presenter pres;

const char* cap(const char* name) {
  char* s = tigetstr(name);
  return (s == nullptr || s == reinterpret_cast<char*>(-1)) ? nullptr : s;
}

// Escape sequences the presenter sends itself are collected in a string and written straight
// to the terminal: ncurses' putp would write them to standard output.
void add_text(std::string& s, const char* text) { terminfo_append(s, text); }
void add_cap(std::string& s, const char* name) { terminfo_append(s, cap(name)); }
// The terminal's own cursor shape back: where the program can set shapes (Ss), "shape 0", the
// terminal's default, since the Se of many entries is a steady block, not the user's shape.
void add_cursor_default(std::string& s) {
  if (cap("Ss"))
    s.append("\033[0 q");
  else
    add_cap(s, "Se");
}
// Plain attributes and the terminal's own colours.
void add_normal_attributes(std::string& s) { terminfo_append_plain_attributes(s); }

void send(std::string& s) {
  tty_write_all(s);
  s.clear();
}

bool open_tty() {
  if (pres.file) return true;
  pres.file = std::fopen("/dev/tty", "r+e");
  if (!pres.file) return false;
  tty.fd = fileno(pres.file);
  return true;
}

// The terminal row that shows screen row r, or -1 when it is left out.
int term_row(int r) {
  if (r < 0 || r >= video.rows) return -1;
  if (pres.rows >= kScreenRows) return r;
  if (r == kStatusRow) return -1;
  return r < kStatusRow ? r : r - 1;
}

bool too_small() { return pres.cols < kMinCols || pres.rows < kMinRows; }

void forget_mirror() {
  CellRow unknown;
  unknown.fill(Cell{kUnknownGlyph, 0});
  pres.shown.assign(static_cast<size_t>(video.rows), unknown);
}

// The emergency text for the size now: plain attributes, cursor shown and in its usual shape,
// full scroll region, keypad and alternate screen left.
void update_emergency() {
  std::string s;
  add_cap(s, "sgr0");
  add_cap(s, "cnorm");
  add_cursor_default(s);
  if (const char* csr = cap("csr")) add_text(s, tiparm(csr, 0, pres.rows - 1));
  add_cap(s, "rmkx");
  add_cap(s, "rmcup");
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
  video_fit_terminal(pres.rows);
}

// BIOS cursor lines (start, end) to a shape; bit 5 of start hides the cursor.
CursorShape shape_of(int start) {
  if (start == 0xFF || (start & 0x20)) return CursorShape::Hidden;
  if (start <= 1) return CursorShape::Block;
  if (start <= 5) return CursorShape::Bar;
  return CursorShape::Underline;
}

// Queues the escape sequences for a cursor shape; they go out right after the next update.
void queue_shape(CursorShape s) {
  if (s == CursorShape::Hidden) {
    add_cap(pres.after, "civis");
    return;
  }
  add_cap(pres.after, "cnorm");
  const char* ss = cap("Ss");
  if (!ss) return;
  // Blinking shapes, as the PC cursor blinks: 1 block, 3 underline, 5 bar.
  int style = s == CursorShape::Block ? 1 : s == CursorShape::Underline ? 3 : 5;
  add_text(pres.after, tiparm(ss, style));
}

void update_now() {
  doupdate();
  send(pres.after);
}

void show_notice() {
  if (pres.notice_up) return;
  char text[96];
  std::snprintf(text, sizeof text,
                "Quillscroll needs a terminal of at least %d x %d (this one is %d x %d)", kMinCols,
                kMinRows, pres.cols, pres.rows);
  werase(stdscr);
  wattrset(stdscr, A_NORMAL);
  // Broken at blanks to the terminal's width.
  const std::string words = text;
  int row = 0;
  size_t at = 0;
  while (at < words.size() && row < pres.rows) {
    size_t end = at + static_cast<size_t>(pres.cols);
    if (end >= words.size()) {
      end = words.size();
    } else {
      size_t blank = words.rfind(' ', end);
      if (blank != std::string::npos && blank > at) end = blank;
    }
    mvwaddnstr(stdscr, row++, 0, words.c_str() + at, static_cast<int>(end - at));
    at = end;
    while (at < words.size() && words[at] == ' ')
      ++at;
  }
  wmove(stdscr, 0, 0);
  if (pres.shape != CursorShape::Hidden) queue_shape(pres.shape = CursorShape::Hidden);
  // After a resize the terminal may keep what it showed, where ncurses believes it blank.
  clearok(curscr, TRUE);
  wnoutrefresh(stdscr);
  update_now();
  pres.notice_up = true;
  pres.redraw_all = true;
}

// The terminal taken back from whoever had it meanwhile (a child, or the shell while the program
// was stopped): the program's modes and keypad, the alternate screen (the other may have left
// it), and every cell sent again.
void retake() {
  reset_prog_mode();
  std::string s;
  add_cap(s, "smcup");
  send(s);
  terminfo_forget_attributes();
  pres.redraw_all = true;
  pres.notice_up = false;
  pres.shape = CursorShape::Unknown;
  resize_pending = 1;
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

namespace {
// The descriptors the program may hold at once: standard input, output and error, the wake
// pipe, the terminal twice, its description while it is read, the browsed file, the help file,
// a file written, the printer's file, a child's report pipe and the memory holder's pipe; and
// of them how many must still be free when the screen is first drawn.
constexpr int kDescriptorsNeeded = 16;
constexpr int kDescriptorsFree = 10;

// Why the descriptors are too few, or "" when they will do.
std::string descriptor_problem() {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return "";
  // A soft limit below the hard one is raised as far as the program needs.
  if (lim.rlim_cur < static_cast<rlim_t>(kDescriptorsNeeded) && lim.rlim_max > lim.rlim_cur) {
    rlimit raised = lim;
    raised.rlim_cur = std::min<rlim_t>(lim.rlim_max, kDescriptorsNeeded);
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) lim = raised;
  }
  bool enough = lim.rlim_cur >= static_cast<rlim_t>(kDescriptorsNeeded);
  if (enough && lim.rlim_cur < 1024) {
    int free_now = 0;
    for (int fd = 0; fd < static_cast<int>(lim.rlim_cur); ++fd)
      if (fcntl(fd, F_GETFD) < 0) ++free_now;
    enough = free_now >= kDescriptorsFree;
  }
  if (enough) return "";
  return "Too few file descriptors (ulimit -n " + std::to_string(lim.rlim_cur) +
         "): Quillscroll needs " + std::to_string(kDescriptorsNeeded);
}

// Why the terminal could not be taken, once that failed: it is not tried again.
std::string take_failure;
}  // namespace

void present_unavailable() {
  present_close();
  stdout_write("ERROR : Cannot open the terminal" +
               (take_failure.empty() ? std::string() : " (" + take_failure + ")") + "\n");
  platform_exit(1);
}

std::string present_problem() {
  constexpr const char* kCannot = "Cannot open the terminal";
  if (pres.screen) return "";
  if (std::string few = descriptor_problem(); !few.empty()) return few;
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return kCannot;
  std::string type;
  const std::string why = terminfo_choose(fd, type);
  close(fd);
  return why.empty() ? "" : std::string(kCannot) + " (" + why + ")";
}

bool present_take() {
  if (tty.active) return true;
  if (!take_failure.empty()) return false;
  if (!pres.screen) {
    // A failure is kept: the program is ended with it, never left to try again on each poll.
    auto failed = [](const char* what) {
      take_failure = errno != 0 ? std::string(what) + ": " + std::strerror(errno) : what;
      return false;
    };
    errno = 0;
    if (!open_tty()) return failed("/dev/tty");
    termios found{};
    if (tcgetattr(tty.fd, &found) == 0) emergency_save_modes(found);
    std::setlocale(LC_CTYPE, "");
    tty.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::string type;
    if (const std::string why = terminfo_choose(tty.fd, type); !why.empty()) {
      take_failure = why;
      return false;
    }
    use_tioctl(TRUE);
    if (!pres.out) {
      int out_fd = fcntl(tty.fd, F_DUPFD_CLOEXEC, 0);
      pres.out = out_fd < 0 ? nullptr : fdopen(out_fd, "w");
      if (!pres.out) {
        if (out_fd >= 0) close(out_fd);
        pres.out = pres.file;
      }
    }
    errno = 0;
    pres.screen = newterm(type.empty() ? nullptr : type.c_str(), pres.out, pres.file);
    if (!pres.screen) return failed("the terminal description");
    set_term(pres.screen);
    set_escdelay(static_cast<int>(kEscDelayMicros / 1000));
    if (tty.signal_keys)
      cbreak();
    else
      raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    idlok(stdscr, TRUE);
    typeahead(-1);  // every update goes out whole, even with keys waiting
    cells_setup();
    direct_setup(pres.out != pres.file ? fileno(pres.out) : -1);
  } else {
    retake();  // taken again after it was given back (an overlay program that could not start)
  }
  tty.active = true;
  pres.redraw_all = true;
  pres.shape = CursorShape::Unknown;
  pres.rows = pres.cols = 0;
  measure();
  update_emergency();
  return true;
}

void present_measure() {
  const int fd = tty.fd >= 0 ? tty.fd : open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) video_fit_terminal(ws.ws_row);
  if (fd != tty.fd) close(fd);
}

void present_signal_keys(bool on) {
  tty.signal_keys = on;
  if (pres.screen && tty.active && !tty.suspended) {
    if (on)
      cbreak();
    else
      raw();
  }
}

void present_repaint() {
  pres.redraw_all = true;
  pres.notice_up = false;
}

bool present_flush() {
  check_ending_signal();
  if (!tty.active) {
    if (!video.drawn) {
      video.scrolls.clear();
      return true;
    }
    if (!present_take()) {
      video.scrolls.clear();
      present_unavailable();
    }
  }
  if (tty.suspended) return true;
  if (continue_pending) {
    continue_pending = 0;
    retake();
  }
  if (resize_pending) {
    resize_pending = 0;
    measure();
    pres.redraw_all = true;
    pres.notice_up = false;
  }
  if (too_small()) {
    video.scrolls.clear();
    direct_release(pres.rows, pres.cursor_row, pres.cursor_col);
    show_notice();
    return true;
  }
  const int cr = term_row(video.cursor_row);
  const int cc = video.cursor_col;
  const int row = cr < 0 ? 0 : cr, col = (cc < 0 || cc >= kScreenCols) ? 0 : cc;
  bool changed = false, sent = false;
  if (pres.shown.size() != static_cast<size_t>(video.rows)) pres.redraw_all = true;
  if (!pres.redraw_all && !video.scrolls.empty()) {
    DirectView v{&pres.shown,
                 std::vector<int>(static_cast<size_t>(video.rows)),
                 row,
                 col,
                 pres.cursor_row,
                 pres.cursor_col};
    for (int r = 0; r < video.rows; ++r)
      v.term_row[static_cast<size_t>(r)] = term_row(r);
    sent = direct_send(video.scrolls, video.cells, v);
  }
  // What was sent behind ncurses' back is made known to it before anything of this frame goes
  // into stdscr, and only when ncurses is to draw (a flush with nothing new leaves it).
  const int before_row = pres.cursor_row, before_col = pres.cursor_col;
  auto to_ncurses = [&] {
    if (!sent) direct_release(pres.rows, before_row, before_col);
  };
  if (pres.redraw_all) {
    to_ncurses();
    werase(stdscr);
    clearok(curscr, TRUE);
    forget_mirror();
    pres.redraw_all = false;
    pres.notice_up = false;
    pres.cursor_row = pres.cursor_col = -1;
    changed = true;
  } else {
    if (!video.scrolls.empty()) to_ncurses();
    for (const ScrollOp& op : video.scrolls)
      changed |= replay_scroll(op);
  }
  video.scrolls.clear();

  for (int r = 0; r < video.rows; ++r) {
    const int tr = term_row(r);
    if (tr < 0) continue;
    const Cell* want = video.cells[static_cast<size_t>(r)].data();
    Cell* have = pres.shown[static_cast<size_t>(r)].data();
    // A row with wide characters in it, now or before, is drawn whole when it changes: a cell
    // drawn over half of a wide character changes how the other half shows.
    bool wide = false, differs = false;
    for (int c = 0; c < kScreenCols; ++c) {
      wide |= want[c].kind != kNarrowCell || have[c].kind != kNarrowCell;
      differs |= !(want[c] == have[c]);
    }
    if (!differs) continue;
    to_ncurses();
    for (int c = 0; c < kScreenCols;) {
      if (!wide && want[c] == have[c]) {
        ++c;
        continue;
      }
      c += cells_draw(tr, c, want);
    }
    for (int c = 0; c < kScreenCols; ++c)
      have[c] = want[c];
    changed = true;
  }

  CursorShape shape = shape_of(video.cursor_start);
  if (cr < 0 || cc < 0 || cc >= kScreenCols) shape = CursorShape::Hidden;
  if (shape != pres.shape) {
    queue_shape(shape);
    pres.shape = shape;
    changed = true;
  }
  if (row != pres.cursor_row || col != pres.cursor_col) {
    pres.cursor_row = row;
    pres.cursor_col = col;
    changed = true;
  }
  if (changed) {
    to_ncurses();
    wmove(stdscr, row, col);
    wnoutrefresh(stdscr);
    if (sent) {
      send(pres.after);  // stdscr holds what was sent; ncurses is told before it writes again
    } else {
      update_now();
    }
    keyboard_note_activity();
  }
  return true;
}

void present_close() {
  if (!tty.active) return;
  if (tty.suspended) reset_prog_mode();
  direct_release(pres.rows, pres.cursor_row, pres.cursor_col);
  std::string s;
  add_normal_attributes(s);
  add_cap(s, "cnorm");
  add_cursor_default(s);
  send(s);
  tcflush(tty.fd, TCIFLUSH);  // keys typed before the end never reach whoever reads next
  endwin();  // cursor to the last row, alternate screen left, modes as found
  tty.active = tty.suspended = false;
  emergency_set(nullptr, 0);
}

void present_suspend() {
  if (!tty.active || tty.suspended) return;
  present_flush();
  direct_release(pres.rows, pres.cursor_row, pres.cursor_col);
  std::string s;
  add_normal_attributes(s);
  add_cap(s, "cnorm");
  add_cursor_default(s);
  send(s);
  reset_shell_mode();  // keypad transmit off, output sent, modes as found
  tty.suspended = true;
  pres.shape = CursorShape::Unknown;
}

void present_resume() {
  if (!tty.suspended) return;
  tty.suspended = false;
  retake();
}
