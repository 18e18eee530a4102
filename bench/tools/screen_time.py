#!/usr/bin/env python3
"""Times what a program shows on an 80 x 25 pseudo-terminal (TERM=xterm-256color), read through
a small screen model: the time until every expected pattern (a regular expression) is on the
screen. Used by bench/first_page.sh, for qs and for less.

  screen_time.py start  [options] -- PROGRAM [ARGS...]
      from the start of the program until its first page is on the screen
  screen_time.py pipe   [options] -- PROGRAM [ARGS...]
      the program reads a pipe; once it has settled, LINES lines of the file are written to
      it and the writer then waits: from the write until they are on the screen
  screen_time.py follow [options] -- PROGRAM [ARGS...]
      once the first page shows, a line is appended to FILE: from the append until it is on
      the screen; then the CPU the program takes over IDLE seconds of an unchanged file

Options: -e TEXT, -r PATTERN (repeatable: the first page, every text and pattern on the screen
  at once; a pattern is a regular expression, "^" a row's start), -n PATTERN (after the first page: the time until it also shows, as then_s),
  --file FILE (pipe: the lines written; follow: the file appended to), --lines N,
  --idle SECONDS, --timeout SECONDS (default 60; a pattern not seen by then is "n/a").
Prints "screen_s SECONDS" (start, pipe: and "then_s" where asked), or "first_s SECONDS append_s
SECONDS" (follow: and "cpu_pct PERCENT" where asked); "n/a" for a figure not reached.
"""
import argparse
import os
import pty
import re
import select
import struct
import sys
import time
import fcntl
import termios

ROWS, COLS = 25, 80


class Screen:
    """Just enough of xterm to know which characters are where: cursor moves, erases, scrolling,
    insert and delete of lines and characters, repeat; colours and modes are ignored."""

    def __init__(self):
        self.cells = [[" "] * COLS for _ in range(ROWS)]
        self.row = self.col = 0
        self.top, self.bottom = 0, ROWS - 1
        self.wrap = False
        self.saved = (0, 0)
        self.last = " "
        self.pending = b""

    def text(self):
        return "\n".join("".join(r) for r in self.cells)

    def feed(self, data):
        data = self.pending + data
        self.pending = b""
        i, n = 0, len(data)
        while i < n:
            b = data[i]
            if b == 0x1B:
                end = self.escape(data, i)
                if end is None:
                    self.pending = data[i:]
                    return
                i = end
                continue
            if b < 0x20 or b == 0x7F:
                self.control(b)
                i += 1
                continue
            length = 1 if b < 0x80 else 2 if b >> 5 == 6 else 3 if b >> 4 == 14 else 4 if b >> 3 == 30 else 1
            if i + length > n:
                self.pending = data[i:]
                return
            self.put(data[i:i + length].decode("utf-8", "replace"))
            i += length

    def put(self, ch):
        if self.wrap:
            self.col = 0
            self.line_feed()
            self.wrap = False
        self.cells[self.row][self.col] = ch
        self.last = ch
        if self.col == COLS - 1:
            self.wrap = True
        else:
            self.col += 1

    def line_feed(self):
        if self.row == self.bottom:
            self.scroll_up(1)
        elif self.row < ROWS - 1:
            self.row += 1

    def scroll_up(self, k):
        for _ in range(k):
            del self.cells[self.top]
            self.cells.insert(self.bottom, [" "] * COLS)

    def scroll_down(self, k):
        for _ in range(k):
            del self.cells[self.bottom]
            self.cells.insert(self.top, [" "] * COLS)

    def control(self, b):
        if b == 0x0D:
            self.col, self.wrap = 0, False
        elif b in (0x0A, 0x0B, 0x0C):
            self.line_feed()
            self.wrap = False
        elif b == 0x08:
            self.col, self.wrap = max(0, self.col - 1), False
        elif b == 0x09:
            self.col = min(COLS - 1, (self.col // 8 + 1) * 8)

    def move(self, row, col):
        self.row = max(0, min(ROWS - 1, row))
        self.col = max(0, min(COLS - 1, col))
        self.wrap = False

    def escape(self, data, i):
        """Handles the sequence at data[i] (ESC); returns the index after it, None if incomplete."""
        if i + 1 >= len(data):
            return None
        c = data[i + 1]
        if c == ord("["):
            j = i + 2
            while j < len(data) and not 0x40 <= data[j] <= 0x7E:
                j += 1
            if j >= len(data):
                return None
            self.csi(data[i + 2:j].decode("latin-1"), chr(data[j]))
            return j + 1
        if c == ord("]") or c == ord("P"):  # OSC, DCS: up to BEL or ESC \
            j = i + 2
            while j < len(data):
                if data[j] == 0x07:
                    return j + 1
                if data[j] == 0x1B and j + 1 < len(data) and data[j + 1] == ord("\\"):
                    return j + 2
                j += 1
            return None
        if c in b"()*+#":
            return i + 3 if i + 2 < len(data) else None
        if c == ord("7"):
            self.saved = (self.row, self.col)
        elif c == ord("8"):
            self.move(*self.saved)
        elif c == ord("M"):
            if self.row == self.top:
                self.scroll_down(1)
            elif self.row > 0:
                self.row -= 1
        elif c == ord("D"):
            self.line_feed()
        elif c == ord("E"):
            self.col = 0
            self.line_feed()
        elif c == ord("c"):
            self.__init__()
        return i + 2

    def csi(self, params, final):
        private = params.startswith("?") or params.startswith(">")
        fields = [int(p) if p.isdigit() else 0 for p in params.lstrip("?>=").split(";")] if params else []
        p1 = fields[0] if fields else 0
        one = max(1, p1)
        if private:
            if final == "h" and p1 in (47, 1047, 1049):
                self.erase(0, 0, ROWS - 1, COLS - 1)
            return
        if final in "Hf":
            row = fields[0] if fields else 1
            col = fields[1] if len(fields) > 1 else 1
            self.move(max(1, row) - 1, max(1, col) - 1)
        elif final == "A":
            self.move(self.row - one, self.col)
        elif final in "Be":
            self.move(self.row + one, self.col)
        elif final in "Ca":
            self.move(self.row, self.col + one)
        elif final == "D":
            self.move(self.row, self.col - one)
        elif final == "E":
            self.move(self.row + one, 0)
        elif final == "F":
            self.move(self.row - one, 0)
        elif final in "G`":
            self.move(self.row, one - 1)
        elif final == "d":
            self.move(one - 1, self.col)
        elif final == "J":
            if p1 == 0:
                self.erase(self.row, self.col, ROWS - 1, COLS - 1)
            elif p1 == 1:
                self.erase(0, 0, self.row, self.col)
            else:
                self.erase(0, 0, ROWS - 1, COLS - 1)
        elif final == "K":
            if p1 == 0:
                self.erase(self.row, self.col, self.row, COLS - 1)
            elif p1 == 1:
                self.erase(self.row, 0, self.row, self.col)
            else:
                self.erase(self.row, 0, self.row, COLS - 1)
        elif final == "X":
            for c in range(self.col, min(COLS, self.col + one)):
                self.cells[self.row][c] = " "
        elif final == "b":
            for _ in range(one):
                self.put(self.last)
        elif final == "r":
            top = (fields[0] if fields else 1) or 1
            bottom = (fields[1] if len(fields) > 1 else ROWS) or ROWS
            self.top, self.bottom = top - 1, min(ROWS, bottom) - 1
            self.move(0, 0)
        elif final in "LM" and self.top <= self.row <= self.bottom:
            saved_top = self.top
            self.top = self.row
            (self.scroll_down if final == "L" else self.scroll_up)(one)
            self.top = saved_top
        elif final == "S":
            self.scroll_up(one)
        elif final == "T":
            self.scroll_down(one)
        elif final == "@":
            line = self.cells[self.row]
            line[self.col:self.col] = [" "] * one
            del line[COLS:]
        elif final == "P":
            line = self.cells[self.row]
            del line[self.col:self.col + one]
            line.extend([" "] * (COLS - len(line)))

    def erase(self, r0, c0, r1, c1):
        for r in range(r0, r1 + 1):
            for c in range(c0 if r == r0 else 0, (c1 if r == r1 else COLS - 1) + 1):
                self.cells[r][c] = " "


class Program:
    """The program on the pseudo-terminal, its output fed to the screen model."""

    def __init__(self, argv, stdin_fd=None):
        self.screen = Screen()
        self.start = time.monotonic()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            if stdin_fd is not None:
                os.dup2(stdin_fd, 0)
            env = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                   "HOME": "/tmp", "LESS": "", "COMSPEC": "/bin/sh"}
            try:
                os.execvpe(argv[0], argv, env)
            finally:
                os._exit(127)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        self.ended = False

    def read(self, wait):
        """Reads what the program wrote within WAIT seconds; False once it has ended."""
        if self.ended:
            time.sleep(wait)
            return False
        if select.select([self.fd], [], [], wait)[0]:
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                data = b""
            if not data:
                self.ended = True
                return False
            self.screen.feed(data)
        return True

    def wait_for(self, patterns, timeout):
        """The time (monotonic) at which every pattern is on the screen, None if not by TIMEOUT."""
        deadline = time.monotonic() + timeout
        while True:
            text = self.screen.text()
            if all(re.search(p, text, re.M) for p in patterns):
                return time.monotonic()
            if time.monotonic() > deadline or self.ended:
                return None
            self.read(min(0.05, max(0.0, deadline - time.monotonic())))

    def settle(self, quiet, longest):
        """Reads until the program has written nothing for QUIET seconds (at most LONGEST)."""
        deadline = time.monotonic() + longest
        while time.monotonic() < deadline:
            if not select.select([self.fd], [], [], quiet)[0]:
                return
            self.read(0)

    def cpu_seconds(self):
        """The CPU time of the program's threads so far: nanoseconds from the scheduler, or the
        process's clock ticks where the kernel keeps no schedstat."""
        total, seen = 0, False
        task = "/proc/%d/task" % self.pid
        for tid in os.listdir(task):
            try:
                with open("%s/%s/schedstat" % (task, tid)) as f:
                    total += int(f.read().split()[0])
                    seen = True
            except OSError:
                pass  # a thread that ended meanwhile
        if seen:
            return total / 1e9
        with open("/proc/%d/stat" % self.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime, stime

    def stop(self):
        try:
            os.kill(self.pid, 9)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def seconds(t0, t1):
    return "%.4f" % (t1 - t0) if t1 is not None else "n/a"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("mode", choices=["start", "pipe", "follow"])
    ap.add_argument("-e", dest="expect", action="append", default=[], type=re.escape)
    ap.add_argument("-r", dest="expect", action="append")
    ap.add_argument("-n", dest="then")
    ap.add_argument("--file")
    ap.add_argument("--lines", type=int, default=100)
    ap.add_argument("--idle", type=float, default=0)
    ap.add_argument("--timeout", type=float, default=60)
    ap.add_argument("argv", nargs="+")
    a = ap.parse_args()
    out = []
    if a.mode == "start":
        p = Program(a.argv)
        t1 = p.wait_for(a.expect, a.timeout)
        out.append("screen_s " + seconds(p.start, t1))
        if a.then:
            out.append("then_s " + seconds(p.start, p.wait_for([a.then], a.timeout) if t1 else None))
    elif a.mode == "pipe":
        r, w = os.pipe()
        p = Program(a.argv, stdin_fd=r)
        os.close(r)
        p.settle(0.5, 5)
        with open(a.file, "rb") as f:
            lines = b"".join(f.readline() for _ in range(a.lines))
        t0 = time.monotonic()
        os.write(w, lines)  # and the writer waits, the pipe left open
        out.append("screen_s " + seconds(t0, p.wait_for(a.expect, a.timeout)))
        os.close(w)
    else:
        p = Program(a.argv)
        t1 = p.wait_for(a.expect, a.timeout)
        appended = None
        out.append("first_s " + seconds(p.start, t1))
        if t1 is not None:
            p.settle(0.3, 3)
            line = "appended %d QSFOLLOW" % os.getpid()
            t0 = time.monotonic()
            with open(a.file, "a") as f:
                f.write(line + "\n")
            appended = p.wait_for([re.escape(line)], a.timeout)
            out.append("append_s " + (seconds(t0, appended) if appended else "n/a"))
        else:
            out.append("append_s n/a")
        if a.idle:
            cpu = "n/a"
            if appended:
                p.settle(0.5, 3)
                c0, s0 = p.cpu_seconds(), time.monotonic()
                while time.monotonic() - s0 < a.idle:
                    p.read(0.2)
                c1, s1 = p.cpu_seconds(), time.monotonic()
                cpu = "%.4f" % (100.0 * (c1 - c0) / (s1 - s0))
            out.append("cpu_pct " + cpu)
    text = p.screen.text()
    p.stop()
    print(" ".join(out))
    if os.environ.get("SCREEN_TIME_DUMP"):
        sys.stderr.write(text + "\n")


if __name__ == "__main__":
    main()
