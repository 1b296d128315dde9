#!/usr/bin/env python3
"""vorn at a terminal, through the line editor: cursor keys, Home and End,
Ctrl-A, word and line deletion, Up recall, Ctrl-R search, Tab completion,
the interrupt key while a line is edited and during a run, a read() line
edited before Enter after the text printed before it, UTF-8 text, Ctrl-D; a hostile ~/.editrc changes
nothing; with output to a pipe the editor stays out. Each case starts its
own vorn.
Usage: editing_test.py VORN
"""

import os
import signal
import subprocess
import sys
import termios

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
from terminal import (BACKSPACE, CTRL_A, CTRL_C, CTRL_D, CTRL_E, CTRL_R, CTRL_U, CTRL_W, DOWN, END,  # noqa: E402
                      ENTER, RIGHT, HOME, LEFT, PASTE_MODE_OFF, PASTE_MODE_ON, TAB, UP, Terminal, check)

VORN = None


def start(*options):
    term = Terminal([VORN, *options])
    term.wait_for(b"quit to leave.\r\n")  # the welcome, before the first line
    return term


def finish(term):
    term.type(b"quit" + ENTER)
    status = term.wait_exit()
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        raise AssertionError("exit status %r" % status)


def left_then_insert():
    term = start()
    term.run(b"1+1" + LEFT + LEFT + b"0" + ENTER, b"11")  # 10+1
    term.run(b"2*3" + CTRL_A + b"1" + ENTER, b"36")       # 12*3
    term.run(b"3*4" + HOME + b"2" + END + b"5" + ENTER, b"1035")  # 23*45
    term.run(b"5*6" + CTRL_A + CTRL_E + b"7" + ENTER, b"335")     # 5*67
    term.run(b"8-2" + HOME + RIGHT + b"1" + ENTER, b"79")         # 81-2
    finish(term)


def deletion_keys():
    term = start()
    term.run(b"1+234" + CTRL_W + b"5" + ENTER, b"6")          # the word 234 goes
    term.run(b"99*99" + CTRL_U + b"7" + ENTER, b"7")          # the whole line goes
    term.run(b"5129" + BACKSPACE + CTRL_A + CTRL_D + ENTER, b"12")  # Ctrl-D deletes under the cursor
    finish(term)


def up_recall():
    term = start()
    term.run(b"12*3" + ENTER, b"36")
    term.run(b"7-2" + ENTER, b"5")
    term.run(UP + UP + ENTER, b"36")                    # two lines back
    term.run(UP + BACKSPACE + b"4" + ENTER, b"48")      # the last line, edited: 12*4
    term.run(UP * 4 + DOWN + ENTER, b"5")               # back to the first, forward one: 7-2
    finish(term)


def ctrl_r_search():
    term = start()
    term.run(b"10+1" + ENTER, b"11")
    term.run(b"3^3" + ENTER, b"27")
    term.run(b"8/2" + ENTER, b"4")
    term.run(CTRL_R + b"10+" + ENTER, b"11")            # found two lines back and run
    finish(term)


def tab_completes_a_function_defined_earlier():
    term = start()
    for line in (b"define square(n) {", b"return (n * n)", b"}"):  # one definition, three lines
        term.type(line + ENTER)
    term.run(b"squ" + TAB + b"(9)" + ENTER, b"81")
    term.run(b"countdown = 3" + ENTER + b"count" + TAB + b" + 1" + ENTER, b"4")  # a variable
    term.run(b"len" + TAB + b"(12345)" + ENTER, b"5")    # a keyword
    term.run(TAB + b"2 +" + TAB + b"2" + ENTER, b"4")    # before no word, Tab is a blank
    finish(term)


def tab_lists_the_candidates():
    term = start("-l")
    term.type(b"e" + TAB)                                # the library's e and the keyword else
    shown = term.wait_for(b"else")
    if b"e " not in shown:
        raise AssertionError("the list %r lacks e" % shown)
    term.type(CTRL_U + b"e(0)" + ENTER)
    term.wait_for(b"\r\n1.00000000000000000000\r\n")
    term.run(b"define quartic(x) {" + ENTER + b"return (x^4)" + ENTER + b"}" + ENTER +
             b"quar" + TAB + b"(2)" + ENTER, b"16")
    finish(term)


def interrupt_while_editing():
    term = start()
    term.type(b"999")
    term.wait_for(b"999")                                # the editor holds the partial line
    term.type(CTRL_C, wait=False)
    term.wait_for(b"\r\n(interrupt) use quit to exit.\r\n")
    term.run(b"1+2" + ENTER, b"3")                       # 9991+2 if the line had stayed
    term.run(UP + ENTER, b"3")                           # a discarded line is not recalled
    finish(term)


def interrupt_during_a_loop():
    term = start()
    # x is past 0 before "go", so the check below holds however soon the key comes.
    term.type(b'x=0;while(x<9) x=x+1;print "go\\n";while(1) x=x+1' + ENTER)
    term.wait_for(b"go\r\n")
    term.type(CTRL_C, wait=False)
    term.wait_for(b"interrupted execution")
    term.wait_for(b"Interruption completed.")
    term.run(b"x>0" + ENTER, b"1")                       # vorn goes on, x kept
    finish(term)


def read_line_edited_before_enter():
    term = start()
    term.type(b'print "n? "; y = read(); y * 2' + ENTER)
    term.wait_for(b"n? ")
    term.run(b"45" + LEFT + b"6" + ENTER, b"930")        # 465 read, then doubled
    term.run(b"y" + ENTER, b"465")
    finish(term)


def text_before_a_read_stays_on_the_line():
    """The editor draws after what the program printed on the line, as
    after a prompt: moving to the start and inserting redraws "x? " too."""
    term = start()
    term.type(b'print "x? "; y = read()' + ENTER)
    term.wait_for(b"x? ")
    term.type(b"45")
    term.wait_for(b"45")
    term.type(CTRL_A + b"1")
    term.wait_for(b"\rx? 145")                          # not "\r145" over the "x? "
    term.type(ENTER)
    term.run(b"y" + ENTER, b"145")
    term.run(b'print "abc"; 1/0' + ENTER, b"abcRuntime error (func=(main), adr=8): Divide by zero")
    term.type(b"7" + CTRL_A + b"1")                       # the report ended the line: no "abc"
    shown = term.wait_for(b"17")
    if b"abc" in shown:
        raise AssertionError("the editor drew %r" % shown)
    term.run(ENTER, b"17")
    finish(term)


def utf8_text_kept():
    term = start()
    # Left three times crosses \n" and lands after the two-byte character.
    term.run('print "é\\n"'.encode() + LEFT * 3 + b"b" + ENTER, "éb".encode())
    finish(term)


def ctrl_d_ends_input():
    term = start()
    term.run(b"2+2" + ENTER, b"4")
    term.type(CTRL_D)
    status = term.wait_exit()
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        raise AssertionError("exit status %r" % status)
    shown = term.seen.replace(PASTE_MODE_ON, b"").replace(PASTE_MODE_OFF, b"")
    if shown.strip(b"\r\n"):
        raise AssertionError("Ctrl-D wrote %r" % term.seen)
    modes = term.terminal_modes()
    if not (modes[3] & termios.ICANON and modes[3] & termios.ECHO):
        raise AssertionError("the terminal was left out of its normal mode")


def no_editor_unless_both_are_terminals():
    """Standard input at a terminal but output to a pipe: vorn -i reads the
    keys as they come, byte for byte as from a pipe."""
    keys = b"1+1" + LEFT + LEFT + b"0\n" + UP + b"\n2*3\n"
    master, slave = os.openpty()
    child = subprocess.Popen([VORN, "-i"], stdin=slave, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, env={"HOME": "/nonexistent", "TERM": "xterm",
                                                          **{k: v for k, v in os.environ.items()
                                                             if k.endswith("SAN_OPTIONS")}})
    os.close(slave)
    os.write(master, keys + CTRL_D)
    out, err = child.communicate(timeout=20)
    os.close(master)
    piped = subprocess.run([VORN, "-i"], input=keys, capture_output=True, timeout=20)
    if (out, err, child.returncode) != (piped.stdout, piped.stderr, piped.returncode):
        raise AssertionError("at a terminal %r %r, from a pipe %r %r" % (out, err, piped.stdout, piped.stderr))
    if b"illegal character: ^[" not in err:
        raise AssertionError("the escape sequences were not read as typed: %r" % err)


def main():
    global VORN
    VORN = sys.argv[1]
    failures = []
    cases = [left_then_insert, deletion_keys, up_recall, ctrl_r_search,
             tab_completes_a_function_defined_earlier, tab_lists_the_candidates,
             interrupt_while_editing, interrupt_during_a_loop, read_line_edited_before_enter,
             text_before_a_read_stays_on_the_line,
             utf8_text_kept, ctrl_d_ends_input, no_editor_unless_both_are_terminals]
    for case in cases:
        check(case.__name__, case, failures)
    print("%d passed, %d failed" % (len(cases) - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    sys.exit(main())
