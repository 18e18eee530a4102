#!/usr/bin/env python3
"""Bytes a pager writes to an 80 x 25 pseudo-terminal for each PgDn through a file it reads from
a pipe (cat FILE | PROGRAM ARGS...), one key at a time, each page waited for.

  pgdn_bytes.py FILE KEYS PROGRAM [ARGS...]

Prints "pgdn_bytes N" (the mean over KEYS pages). Used by bench/run.sh (for qs and less -R).
"""
import fcntl
import os
import pty
import select
import shlex
import struct
import sys
import termios
import time

SETTLE = 0.25
TIMEOUT = 60


def drain(fd, quiet):
    got = b""
    while True:
        if not select.select([fd], [], [], quiet)[0]:
            return got
        try:
            got += os.read(fd, 65536)
        except OSError:
            return got


def main():
    name, keys, prog = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    pid, fd = pty.fork()
    if pid == 0:
        cmd = "cat %s | %s" % (shlex.quote(name), " ".join(shlex.quote(a) for a in prog))
        os.execvpe("/bin/sh", ["/bin/sh", "-c", cmd],
                   {"TERM": "xterm-256color", "LANG": "C.UTF-8", "PATH": "/usr/bin:/bin",
                    "COMSPEC": "/bin/sh", "HOME": "/tmp", "LESS": "", "LINES": "25", "COLUMNS": "80"})
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    deadline = time.time() + TIMEOUT
    seen = b""
    while b"commit" not in seen and time.time() < deadline:
        if select.select([fd], [], [], 1)[0]:
            seen += os.read(fd, 65536)
    drain(fd, 1.0)  # the first page is whole
    total = 0
    for _ in range(keys):
        os.write(fd, b"\x1b[6~")
        total += len(drain(fd, SETTLE))
    os.killpg(pid, 9)  # the shell and the pipeline it started
    os.waitpid(pid, 0)
    print("pgdn_bytes %d" % (total // keys))


if __name__ == "__main__":
    main()
