#!/usr/bin/env python3
"""vorn in interactive mode on a pseudo-terminal: it greets before any
input, runs a line as soon as it is typed, ends a long loop at the interrupt
key with "interrupted execution" and "Interruption completed." (also while
read() waits for input), and goes on.
Usage: interactive_test.py VORN
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from terminal import CTRL_C, Terminal  # noqa: E402


def main():
    term = Terminal([sys.argv[1]])
    banner = subprocess.run([sys.argv[1], "-v"], input=b"", capture_output=True, timeout=60).stdout
    term.wait_for(banner.replace(b"\n", b"\r\n"))  # banner, then welcome, before any input
    term.wait_for(b"\r\n")                           # and a welcome line
    term.type(b"1+1\n", wait=False)
    term.wait_for(b"\n2\r\n")            # run at once, no further line needed
    term.type(b'x=0;print "go\\n";while(1) x=x+1\n', wait=False)
    term.wait_for(b"go\r\n")             # the loop runs
    time.sleep(0.3)
    term.type(CTRL_C, wait=False)        # the interrupt key
    term.wait_for(b"interrupted execution")
    term.wait_for(b"Interruption completed.")
    term.type(b'print "r\\n";y=read()\n', wait=False)
    term.wait_for(b"r\r\n")
    time.sleep(0.3)
    term.type(CTRL_C, wait=False)        # also ends a read() that waits
    term.wait_for(b"Interruption completed.")
    term.type(b"x>0\n", wait=False)
    term.wait_for(b"\n1\r\n")            # still running, x kept what the loop stored
    term.type(b"quit\n", wait=False)
    status = term.wait_exit()
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        raise AssertionError("exit status %r" % status)
    print("interactive mode ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
