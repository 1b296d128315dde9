#!/usr/bin/env python3
"""vorn in interactive mode on a pseudo-terminal: it greets before any
input, runs a line as soon as it is typed, ends a long loop at the interrupt
key with "interrupted execution" and "Interruption completed." (also while
read() waits for input), and goes on.
Usage: interactive_test.py VORN
"""

import os
import pty
import select
import subprocess
import sys
import time


class Terminal:
    def __init__(self, path):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execv(path, [path])
        self.seen = b""

    def wait_for(self, text, timeout=10.0):
        """Reads until text has appeared after what was already matched."""
        end = time.monotonic() + timeout
        while text not in self.seen:
            left = end - time.monotonic()
            if left <= 0:
                raise AssertionError("no %r in %r" % (text, self.seen[-400:]))
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                try:
                    self.seen += os.read(self.fd, 4096)
                except OSError:
                    break
        if text not in self.seen:
            raise AssertionError("no %r in %r" % (text, self.seen[-400:]))
        self.seen = self.seen[self.seen.index(text) + len(text):]

    def type(self, text):
        os.write(self.fd, text)


def main():
    term = Terminal(sys.argv[1])
    banner = subprocess.run([sys.argv[1], "-v"], input=b"", capture_output=True).stdout
    term.wait_for(banner.replace(b"\n", b"\r\n"))  # banner, then welcome, before any input
    term.wait_for(b"\r\n")                           # and a welcome line
    term.type(b"1+1\n")
    term.wait_for(b"\n2\r\n")            # run at once, no further line needed
    term.type(b'x=0;print "go\\n";while(1) x=x+1\n')
    term.wait_for(b"go\r\n")             # the loop runs
    time.sleep(0.3)
    term.type(b"\x03")                   # the interrupt key
    term.wait_for(b"interrupted execution")
    term.wait_for(b"Interruption completed.")
    term.type(b'print "r\\n";y=read()\n')
    term.wait_for(b"r\r\n")
    time.sleep(0.3)
    term.type(b"\x03")                   # also ends a read() that waits
    term.wait_for(b"Interruption completed.")
    term.type(b"x>0\n")
    term.wait_for(b"\n1\r\n")            # still running, x kept what the loop stored
    term.type(b"quit\n")
    _, status = os.waitpid(term.pid, 0)
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        raise AssertionError("exit status %r" % status)
    print("interactive mode ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
