#!/usr/bin/env python3
"""Sends 2000 Down keys at once to a pager on an 80 x 25 pseudo-terminal and measures the time
until the page they lead to is on the terminal, and the bytes written to it meanwhile.

  downs.py FILE LAST_TEXT PROGRAM [ARGS...]

The file's lines must each be unique; LAST_TEXT is the text of the bottom line of the page after
the keys. Prints "downs_s SECONDS bytes N". Used by bench/run.sh (for qs and for less).
"""
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time

KEYS = 2000
TIMEOUT = 60


def main():
    name, last, prog = sys.argv[1], sys.argv[2].encode(), sys.argv[3:]
    pid, fd = pty.fork()
    if pid == 0:
        os.execvpe(prog[0], prog + [name], {"TERM": "xterm-256color", "LANG": "C.UTF-8", "PATH": "/usr/bin:/bin",
                                           "COMSPEC": "/bin/sh", "HOME": "/tmp", "LESS": ""})
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    first = open(name, "rb").readline().strip()[:40]
    seen = b""
    deadline = time.time() + TIMEOUT
    while first not in seen and time.time() < deadline:
        if select.select([fd], [], [], 1)[0]:
            seen += os.read(fd, 65536)
    time.sleep(0.5)  # the first page is whole
    while select.select([fd], [], [], 0.2)[0]:
        os.read(fd, 65536)
    t0 = time.time()
    os.write(fd, b"\x1bOB" * KEYS)
    out = b""
    t1 = None
    while time.time() < deadline:
        if not select.select([fd], [], [], 0.5 if t1 else 5)[0]:
            if t1:
                break
            continue
        out += os.read(fd, 65536)
        if t1 is None and last in out[-200000:]:
            t1 = time.time()
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    print("downs_s %s bytes %d" % ("%.3f" % (t1 - t0) if t1 else "n/a", len(out)))


if __name__ == "__main__":
    main()
