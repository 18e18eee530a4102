#!/usr/bin/env python3
"""Counts what the terminal platform writes to a pseudo-terminal.

  pty_bytes.py BUILD scroll   a one-line scroll of rows 1-22 costs under a quarter of a repaint
  pty_bytes.py BUILD cursor   the cursor shapes reach the terminal as DECSCUSR / civis, and
                              the terminal's own shape (DECSCUSR 0) comes back at the end
  pty_bytes.py BUILD unshown  a program that never flushed its screen leaves the terminal
                              untouched: only its standard output reaches it
  pty_bytes.py BUILD down     one Down in the browser on a file of log lines (about 70 columns)
                              costs under 120 bytes, on a terminal that erases in the colour in
                              force and on one that does not

The tools mark the end of each step on the same terminal, so the counts need no timing.
Prints one line of figures and exits 1 when a check fails.
"""
import os
import pty
import select
import struct
import sys
import fcntl
import termios

TIMEOUT = 10


def spawn(path, args, term, env=None):
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(path, [path] + args, dict({"TERM": term, "LANG": "C.UTF-8", "PATH": "/usr/bin:/bin"}, **(env or {})))
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return pid, fd


class Reader:
    def __init__(self, fd):
        self.fd = fd
        self.buf = b""

    def until(self, wanted):
        """Everything up to wanted (which is taken too)."""
        while wanted not in self.buf:
            ready, _, _ = select.select([self.fd], [], [], TIMEOUT)
            if not ready:
                raise SystemExit("timed out waiting for %r; got %r" % (wanted, self.buf[-200:]))
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                data = b""
            if not data:
                raise SystemExit("the tool ended before %r" % wanted)
            self.buf += data
        i = self.buf.index(wanted)
        part, self.buf = self.buf[:i], self.buf[i + len(wanted):]
        return part


def mark(step):
    return b"\x1bP" + step + b"\x1b\\"


def scroll(build):
    pid, fd = spawn(os.path.join(build, "scroll_tool"), [], "xterm-256color")
    r = Reader(fd)
    first = r.until(mark(b"drawn"))
    os.write(fd, b" ")
    scrolled = r.until(mark(b"scrolled"))
    os.write(fd, b" ")
    r.until(mark(b"resumed"))
    repaint = r.until(mark(b"repainted"))
    os.write(fd, b" ")
    os.waitpid(pid, 0)
    print("first draw %d bytes, one-line scroll %d bytes, full repaint %d bytes"
          % (len(first), len(scrolled), len(repaint)))
    ok = True
    if not len(scrolled) * 4 < len(repaint):
        print("the scroll is not under a quarter of a repaint")
        ok = False
    # The scroll goes out as a scroll region and a line feed, not as the 21 moved lines.
    if b"\x1b[2;23r" not in scrolled:
        print("no scroll region for rows 1-22 in %r" % scrolled)
        ok = False
    if b"line 5 of many" in scrolled:
        print("moved lines were sent again")
        ok = False
    return ok


def cursor(build):
    pid, fd = spawn(os.path.join(build, "draw_tool"), ["glyphs"], "xterm-256color")
    r = Reader(fd)
    r.until(b"draw tool ready")
    r.until(b"\x1b[3 q")  # the normal underline shape at start
    ok = True
    for key, seq, name in [(b"b", b"\x1b[1 q", "block"), (b"f", b"\x1b[5 q", "half (bar)"),
                           (b"u", b"\x1b[3 q", "underline"), (b"h", b"\x1b[?25l", "hidden")]:
        os.write(fd, key)
        r.until(seq)
        print("%s cursor: %r" % (name, seq))
    os.write(fd, b"q")
    rest = r.until(b"\x1b[?1049l")
    if b"\x1b[?25h" not in rest:
        print("the cursor was not shown again at the end: %r" % rest)
        ok = False
    # The terminal's own shape comes back (the user's choice), not a steady block.
    if b"\x1b[0 q" not in rest or b"\x1b[2 q" in rest:
        print("the terminal's own cursor shape was not given back: %r" % rest)
        ok = False
    os.waitpid(pid, 0)
    return ok


def unshown(build):
    pid, fd = spawn(os.path.join(build, "draw_tool"), ["unshown"], "xterm-256color")
    out = b""
    while True:
        ready, _, _ = select.select([fd], [], [], TIMEOUT)
        if not ready:
            raise SystemExit("timed out; got %r" % out)
        try:
            data = os.read(fd, 65536)
        except OSError:
            data = b""
        if not data:
            break
        out += data
    _, status = os.waitpid(pid, 0)
    print("unshown screen: the terminal got %r, status %d" % (out, os.waitstatus_to_exitcode(status)))
    return out == b"bye\r\n" and os.waitstatus_to_exitcode(status) == 1


def down(build):
    import tempfile
    steps, limit, ok = 40, 120, True
    with tempfile.TemporaryDirectory() as work:
        name = os.path.join(work, "log.txt")
        with open(name, "w") as f:
            for i in range(1, 200):
                f.write(("2024-06-11 10:%02d:%02d.%03d INFO  [worker-%02d] request %d handled in %d ms"
                         % (i // 60 % 60, i % 60, i * 7 % 1000, i % 32, i, i * 13 % 997)).ljust(70, ".") + "\n")
        for term in ("xterm-256color", "tmux-256color"):
            pid, fd = spawn(os.path.join(build, "qs"), ["-q", name], term,
                            {"COMSPEC": "/bin/sh", "HOME": work})
            r = Reader(fd)
            r.until(b"request 22 handled")
            r.until(b"Bottom Line = 22")
            # From the text of the first step's new line to that of the last step's: whole steps.
            os.write(fd, b"\x1bOB")
            r.until(b"request 23 handled")
            total = 0
            for k in range(steps):
                os.write(fd, b"\x1bOB")
                total += len(r.until(b"request %d handled" % (24 + k))) + len(b"request %d handled" % (24 + k))
            os.kill(pid, 9)
            os.waitpid(pid, 0)
            per = total / steps
            print("%s: one Down %.1f bytes" % (term, per))
            if per >= limit:
                print("one Down costs %.1f bytes, not under %d" % (per, limit))
                ok = False
    return ok


def main():
    build, what = sys.argv[1], sys.argv[2]
    ok = {"scroll": scroll, "cursor": cursor, "unshown": unshown, "down": down}[what](build)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
