#!/usr/bin/env python3
"""pilk and vorn at a terminal, where the screen used to stop showing the
line that Enter runs: a wrapped line edited in its middle, the interrupt
key on a wrapped line, text the program printed on the line before it, the
window resized, the program suspended and continued, the suspend key where
the program cannot stop, the program stopped and continued by another
process, a terminal without cursor addressing, and a bracketed paste. The screen is drawn from the bytes written by a
terminal emulator; each case runs for both programs.
Usage: terminal_cases_test.py PILK VORN
"""

import os
import signal
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from line_model import Line  # noqa: E402
from terminal import (CTRL_A, CTRL_C, CTRL_E, CTRL_L, CTRL_U, CTRL_Z, ENTER, HOME, LEFT,  # noqa: E402
                      PASTE_END, PASTE_MODE_OFF, PASTE_MODE_ON, PASTE_START, RIGHT, Terminal,
                      check)


class Program:
    def __init__(self, name, path):
        self.name, self.path = name, path

    def start(self, **options):
        term = Terminal([self.path], **options)
        if self.name == "vorn":
            term.wait_for(b"quit to leave.\r\n")
        term.wait_editing()
        term.settle(0.1)
        return term

    def printing(self, digits):
        """The line that prints the number digits."""
        return digits if self.name == "vorn" else digits + "p"

    def asking(self, question):
        """A line that prints question, reads a line and prints it doubled."""
        if self.name == "vorn":
            return 'print "%s"; y = read(); y * 2' % question
        return "[[%s]P ? 2*p]sa lax" % question

    def finish(self, term):
        term.type(CTRL_U + (b"quit" if self.name == "vorn" else b"q") + ENTER)
        status = term.wait_exit()
        if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
            raise AssertionError("exit status %r" % status)


def type_into(term, line, keys):
    """Types keys, a list of text and key bytes, into term and into line."""
    moves = {LEFT: Line.left, RIGHT: Line.right, HOME: Line.home, CTRL_A: Line.home,
             CTRL_E: Line.end, CTRL_U: Line.kill_line}
    for k in keys:
        if isinstance(k, str):
            for ch in k:
                line.insert(ch)
            term.type(k.encode())
        else:
            moves[k](line)
            term.type(k)


def normal_mode(term):
    modes = term.terminal_modes()
    return bool(modes[3] & termios.ICANON and modes[3] & termios.ECHO)


def wrapped_line_edited(p):
    term = p.start(columns=80)
    start, line = term.cursor()[0], Line()
    type_into(term, line, [p.printing("1" * 70 + "2" * 20)] + [LEFT] * 15 + ["3"] + [LEFT] * 10 + ["4"])
    term.wait_screen(start, "", line)
    type_into(term, line, [LEFT] * 30 + ["56"] + [RIGHT] * 40 + ["7"])
    term.wait_screen(start, "", line)
    term.type(ENTER)
    term.wait_output(line.text().rstrip("p").encode())
    p.finish(term)


def interrupt_on_wrapped_line(p):
    term = p.start(columns=40)
    start, line = term.cursor()[0], Line()
    type_into(term, line, [p.printing("1234567890" * 10), HOME])  # the cursor on the first row
    term.wait_screen(start, "", line)
    term.type(CTRL_C)
    if p.name == "pilk":
        status = term.wait_exit()
        if not os.WIFSIGNALED(status) or os.WTERMSIG(status) != signal.SIGINT:
            raise AssertionError("status %r, not the end by the interrupt signal" % status)
        if not normal_mode(term):
            raise AssertionError("the terminal was left in the editor's mode")
        line.end()  # the line stays whole, the cursor after it for the shell
        if not term.shows(start, "", line):
            raise AssertionError("after the interrupt:\n%s\ncursor %r" % ("\n".join(term.rows()), term.cursor()))
        return
    term.wait_for(b"(interrupt) use quit to exit.\r\n")
    line.end()
    if not term.shows(start, "", line, below_blank=False, cursor_too=False):
        raise AssertionError("the old line is not whole:\n%s" % "\n".join(term.rows()))
    notice_row = start + 3
    if term.rows()[notice_row] != "(interrupt) use quit to exit.":
        raise AssertionError("the notice is not below the line:\n%s" % "\n".join(term.rows()))
    fresh = Line()
    type_into(term, fresh, ["5"])
    term.wait_screen(notice_row + 1, "", fresh)
    term.type(ENTER)
    term.wait_output(b"\r\n5\r\n")  # not 5123...: the old line is gone
    p.finish(term)


def printed_text_is_a_prompt(p):
    term = p.start()
    if p.name == "vorn":
        term.type(b'print "result: ", 6 * 7' + ENTER)
    else:
        term.type(b"[result: ]P 6 7*P" + ENTER)
    term.wait_for(b"result: 42")
    term.wait_editing()
    start, line = term.cursor()[0], Line()
    type_into(term, line, ["12", LEFT, "0"])
    term.wait_screen(start, "result: 42", line)
    type_into(term, line, [CTRL_U])
    term.wait_screen(start, "result: 42", line)  # the printed text stays
    term.type(p.asking("number? ").encode() + ENTER)
    term.wait_for(b"\r\nnumber? ")  # the question, not the line that asks it
    term.wait_editing()
    start, line = term.cursor()[0], Line()
    type_into(term, line, ["21", HOME, "1"])
    term.wait_screen(start, "number? ", line)
    term.type(ENTER)
    term.wait_output(b"\r\n242\r\n")
    # An error reported after the text: vorn's text comes first, and the
    # report ends its row; pilk's text waits in its output buffer until the
    # next line is read, and so stands after the report, before the line.
    term.type((b'print "abc"; 1 / 0' if p.name == "vorn" else b"[abc]P 0 0/") + ENTER)
    term.wait_for(b"zero")
    term.wait_editing()
    start, line = term.cursor()[0], Line()
    type_into(term, line, ["12", LEFT, "3"])
    term.wait_screen(start, "" if p.name == "vorn" else "abc", line)
    p.finish(term)


def resize_takes_effect_at_once(p):
    term = p.start(columns=80)
    start, line = term.cursor()[0], Line()
    type_into(term, line, [p.printing("1234567890" * 11)] + [LEFT] * 5)
    term.wait_screen(start, "", line)
    for columns, keys in ((37, ["9"]), (100, [LEFT] * 3 + ["8"]), (23, [HOME, "7"])):
        term.resize(columns)
        term.wait_screen(start, "", line)
        type_into(term, line, keys)
        term.wait_screen(start, "", line)
    term.type(CTRL_L)  # the screen cleared, the line on the first row
    term.wait_screen(0, "", line)
    term.type(ENTER)
    term.wait_output(line.text().rstrip("p").encode())
    p.finish(term)


def suspend_and_resume(p):
    term = p.start(job_control=True)
    start, line = term.cursor()[0], Line()
    type_into(term, line, [p.printing("1234"), LEFT, LEFT])
    term.wait_screen(start, "", line)
    for stop in (lambda: term.type(CTRL_Z), lambda: os.killpg(term.job(), signal.SIGTSTP)):
        stop()
        term.wait_for(b"[stopped]")
        if not normal_mode(term):
            raise AssertionError("stopped with the terminal in the editor's mode")
        term.settle(0.1)
        start = term.cursor()[0]  # the line is drawn again on the row after the report
        os.killpg(term.job(), signal.SIGCONT)
        term.wait_screen(start, "", line)
        if not term.line_editing():
            raise AssertionError("continued without the editor's mode")
        type_into(term, line, [LEFT, "5"])  # a key acts at once, where the cursor shows
        term.wait_screen(start, "", line)
    term.type(ENTER)
    term.wait_output(b"\r\n" + line.text().rstrip("p").encode() + b"\r\n")
    p.finish(term)


def suspend_key_without_job_control(p):
    # The program leads its session: no shell could continue it, so the
    # system discards the stop, and the line left for it is drawn again on
    # its own rows.
    term = p.start(columns=40)
    start, line = term.cursor()[0], Line()
    type_into(term, line, [p.printing("1234567890" * 10)] + [LEFT] * 45)
    term.wait_screen(start, "", line)
    term.type(CTRL_Z)
    term.wait_for(PASTE_MODE_OFF)
    term.wait_for(PASTE_MODE_ON)  # the editor has the terminal again
    type_into(term, line, ["5"])
    term.wait_screen(start, "", line)
    p.finish(term)


def stop_unseen(term, columns):
    """Stops the program as another process would, by the signal it cannot
    catch, resizes the window to columns (None: not) during the stop, and
    continues it."""
    os.kill(term.pid, signal.SIGSTOP)
    _, status = os.waitpid(term.pid, os.WUNTRACED)
    if not os.WIFSTOPPED(status):
        raise AssertionError("status %r, not a stop" % status)
    if columns:
        term.resize(columns)
    os.kill(term.pid, signal.SIGCONT)


def stopped_by_another_process(p):
    # The editor never left the line, nothing was written below it: the line
    # stays on its rows, the cursor on its second row.
    term = p.start(columns=40)
    start, line = term.cursor()[0], Line()
    type_into(term, line, [p.printing("1234567890" * 10)] + [LEFT] * 45)
    term.wait_screen(start, "", line)
    for columns in (None, 30, 50):
        stop_unseen(term, columns)
        type_into(term, line, ["5"])  # drawn after the continue's own draw
        term.wait_screen(start, "", line)
    term.type(ENTER)
    term.wait_output(line.text().rstrip("p").encode())
    p.finish(term)
    # Without cursor addressing the row is drawn again over itself.
    term = p.start(columns=40, term="dumb")
    start, before = term.cursor()[0], term.rows()
    text = p.printing("1234567890" * 10)
    term.type(text.encode())
    term.wait_for(text[-10:].encode())
    for columns in (None, 60, 25):
        stop_unseen(term, columns)
        before = [r[:term.screen.columns].rstrip() for r in before]  # a narrower window cuts rows
        text += "5"
        term.type(b"5")
        check_one_row(term, start, before, text, None, narrowed=columns == 25)
    p.finish(term)


def dumb_terminal_scrolls_one_row(p):
    for term_name in ("dumb", None):
        term = p.start(columns=40, term=term_name)
        start = term.cursor()[0]
        before = term.rows()
        digits = "1234567890" * 10
        first = "x = " + digits if p.name == "vorn" else digits + " "
        term.type(first.encode())
        term.wait_for(first[-10:].encode())
        term.type(CTRL_A + b"y")
        check_one_row(term, start, before, "y" + first, 1)
        last = "+1" if p.name == "vorn" else "1+p"
        term.type(CTRL_E + last.encode())
        check_one_row(term, start, before, "y" + first + last, None)
        if b"\x1b" in term.seen:
            raise AssertionError("an escape sequence on a dumb terminal: %r" % term.seen[-200:])
        term.type(ENTER)
        if p.name == "vorn":
            term.type(b"yx" + ENTER)
        term.wait_output(b"\r\n" + str(int(digits) + 1).encode() + b"\r\n")
        p.finish(term)


def check_one_row(term, start, before, text, cursor, timeout=5.0, narrowed=False):
    """Waits until the line's row shows a window of text, cursor cells from
    its left (None: at its right end), no other row changed. After the
    window narrowed (narrowed), its last column may keep a cell of the old
    row: the editor never writes there, lest the terminal wrap."""
    end = time.monotonic() + timeout
    while True:
        problem = one_row_problem(term, start, before, text, cursor, narrowed)
        if problem is None:
            return
        if time.monotonic() > end:
            raise AssertionError(problem)
        term.read_some(0.01)


def one_row_problem(term, start, before, text, cursor, narrowed):
    rows = term.rows()
    shown = rows[start][:term.screen.columns - 1].rstrip() if narrowed else rows[start]
    if [r for i, r in enumerate(rows) if i != start] != [r for i, r in enumerate(before) if i != start]:
        return "rows beside the line changed:\n%s" % "\n".join(rows)
    if len(shown) >= term.screen.columns or shown not in text:
        return "the row %r is no window of %r" % (shown, text)
    if cursor is None and not (text.endswith(shown) and term.cursor() == (start, len(shown))):
        return "the end is not in view: %r, cursor %r" % (shown, term.cursor())
    if cursor is not None and not (text.startswith(shown) and term.cursor() == (start, cursor)):
        return "the start is not in view: %r, cursor %r" % (shown, term.cursor())
    return None


def bracketed_paste(p):
    term = p.start()
    if p.name == "vorn":
        text = "define f(x) {\n\treturn (x * 2)\n}\nx = 4\ny = x\t* 2\nf(y) + 1\nsq\t\n"
        results = [b"17", b"0"]  # Tab inserted: sq is a variable, never completed
    else:
        text = "1\t2+p\n3 4*p\n"
        results = [b"3", b"12"]
    term.type(PASTE_START + text.replace("\n", "\r").encode() + PASTE_END)
    for r in results:
        term.wait_for(b"\r\n" + r + b"\r\n")
    start, line = term.cursor()[0], Line()  # typing goes on after the paste
    type_into(term, line, ["1 +\t2", LEFT, "0"])  # a typed Tab after no word is a blank
    term.wait_screen(start, "", line)
    p.finish(term)


def main():
    programs = [Program("pilk", sys.argv[1]), Program("vorn", sys.argv[2])]
    cases = [wrapped_line_edited, interrupt_on_wrapped_line, printed_text_is_a_prompt,
             resize_takes_effect_at_once, suspend_and_resume, suspend_key_without_job_control,
             stopped_by_another_process, dumb_terminal_scrolls_one_row, bracketed_paste]
    failures = []
    for case in cases:
        for p in programs:
            check("%s %s" % (case.__name__, p.name), lambda: case(p), failures)
    print("%d passed, %d failed" % (len(cases) * len(programs) - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    sys.exit(main())
