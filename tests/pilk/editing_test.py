#!/usr/bin/env python3
"""pilk at a terminal, through the line editor: a line edited with the
cursor keys, Home, End, Ctrl-A, Ctrl-E, Ctrl-W and Ctrl-U, Up and Down recall, Ctrl-R search, Tab inserted as the blank it is,
the lines of "?" and "!" edited like the others, Ctrl-D ending the input,
and the interrupt key ending pilk as before, with the terminal put back in
its normal mode. Each case starts its own pilk.
Usage: editing_test.py PILK
"""

import os
import signal
import sys
import termios

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from terminal import (BACKSPACE, CTRL_A, CTRL_C, CTRL_D, CTRL_E, CTRL_R, CTRL_U, CTRL_W, DOWN, END,  # noqa: E402
                      ENTER, HOME, LEFT, RIGHT, TAB, UP, Terminal, check)

PILK = None


def normal_mode(term):
    modes = term.terminal_modes()
    return modes[3] & termios.ICANON and modes[3] & termios.ECHO


def finish(term):
    term.type(CTRL_D)
    status = term.wait_exit()
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        raise AssertionError("exit status %r" % status)
    if not normal_mode(term):
        raise AssertionError("the terminal was left out of its normal mode")


def editing_and_recall():
    term = Terminal([PILK])
    term.run(b"2 3+p" + LEFT + LEFT + b"0" + ENTER, b"32")       # 2 30+p
    term.run(UP + BACKSPACE + b"*p" + ENTER, b"1024")          # 2 30+*p: 32 times 32
    term.run(b"c 9 1-p" + ENTER, b"8")
    term.run(CTRL_R + b"30+" + ENTER, b"256")                  # 2 30+*p again, on 8: 8 times 32
    term.run(b"3 4*p" + CTRL_A + b"c_" + ENTER, b"-12")        # c_3 4*p
    finish(term)


def cursor_and_deletion_keys():
    term = Terminal([PILK])
    term.run(b"3 4+p" + HOME + b"1" + END + b"p" + ENTER, b"17\r\n17")         # 13 4+pp
    term.run(b"5 6*p" + CTRL_A + b"2" + CTRL_E + b" 1+p" + ENTER, b"150\r\n151")  # 25 6*p 1+p
    term.run(b"9 8-p" + LEFT * 5 + RIGHT + b"0" + ENTER, b"82")              # 90 8-p
    term.run(b"c 1 234" + CTRL_W + b"5+p" + ENTER, b"6")                      # the word 234 goes
    term.run(b"c 77 88" + CTRL_U + b"4 4*p" + ENTER, b"16")                   # the whole line goes
    term.run(b"c 1 2+p" + ENTER, b"3")
    term.run(b"c 2 2*p" + ENTER, b"4")
    term.run(UP + UP + DOWN + ENTER, b"4")                                    # back two, forward one
    finish(term)


def tab_inserts_itself():
    term = Terminal([PILK])
    term.run(b"c4" + TAB + b"5+p" + ENTER, b"9")               # 45 if Tab were dropped
    finish(term)


def question_and_shell_lines():
    term = Terminal([PILK])
    term.type(b"?" + ENTER)                                    # runs the next line
    term.run(b"7 8p" + LEFT + b"*" + ENTER, b"56")             # 7 8*p
    term.run(b"!echo shell" + LEFT + b"s" + ENTER, b"shelsl")
    finish(term)


def interrupt_ends_pilk():
    term = Terminal([PILK])
    term.run(b"1 2+p" + ENTER, b"3")
    term.type(b"12 3")
    term.wait_for(b"12 3")
    term.type(CTRL_C, wait=False)
    status = term.wait_exit()
    if not os.WIFSIGNALED(status) or os.WTERMSIG(status) != signal.SIGINT:
        raise AssertionError("status %r, not the end by the interrupt signal" % status)
    if not normal_mode(term):
        raise AssertionError("the terminal was left in the editor's mode")


def main():
    global PILK
    PILK = sys.argv[1]
    failures = []
    cases = [editing_and_recall, cursor_and_deletion_keys, tab_inserts_itself, question_and_shell_lines, interrupt_ends_pilk]
    for case in cases:
        check(case.__name__, case, failures)
    print("%d passed, %d failed" % (len(cases) - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    sys.exit(main())
