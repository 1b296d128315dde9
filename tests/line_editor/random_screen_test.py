#!/usr/bin/env python3
"""Random editing at the terminal, for pilk and vorn at several widths: each
sequence of keys (characters wide, narrow and combining, Backspace, Delete,
the cursor and word keys, Ctrl-W, Ctrl-U, Ctrl-K) goes to the program at
once, and then the screen, as a terminal emulator draws it from the bytes
written, must show the line that the keys make, whole, with nothing else
below it, and the cursor where the next key acts.
Usage: random_screen_test.py PILK VORN [SEQUENCES_PER_RUN [SEED]]
"""

import os
import random
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from line_model import Line, is_mark, wcwidth  # noqa: E402
from terminal import (BACKSPACE, CTRL_A, CTRL_E, CTRL_K, CTRL_U, CTRL_W, DELETE, END, ENTER,  # noqa: E402
                      HOME, LEFT, RIGHT, Terminal)

ROWS = 40
MAX_CELLS = 160  # the line fits the screen below its start at every width
TEXT = "0123456789abcxyz_ +*/()" * 3 + "中文漢字한" + "é" + "\u0301\u0308"

# key, and what it does to the model of the line
KEYS = [
    (LEFT, Line.left), (RIGHT, Line.right), (HOME, Line.home), (END, Line.end),
    (CTRL_A, Line.home), (CTRL_E, Line.end), (b"\x02", Line.left), (b"\x06", Line.right),
    (BACKSPACE, Line.backspace), (DELETE, Line.delete), (CTRL_W, Line.rub_word),
    (CTRL_K, Line.kill_to_end), (b"\x1bb", Line.word_left), (b"\x1bf", Line.word_right),
]


def random_keys(rng, line):
    """Types a few random keys into line; returns their bytes."""
    keys = b""
    for _ in range(rng.randint(1, 12)):
        if line.cells() > MAX_CELLS - 10:
            keys += CTRL_U
            line.kill_line()
        if rng.random() < 0.45:
            text = ""
            for _ in range(rng.randint(1, 8)):
                ch = rng.choice(TEXT)
                # The emulator puts a mark after a wide character into the
                # character's second cell, out of sight: none is typed there.
                if is_mark(ch) and line.cursor > 0 and wcwidth(line.clusters[line.cursor - 1][0]) == 2:
                    continue
                line.insert(ch)
                text += ch
            keys += text.encode()
        else:
            key, edit = rng.choice(KEYS)
            edit(line)
            keys += key
    return keys


def wait_for_screen(term, start, prompt, line, timeout=1.0):
    end = time.monotonic() + timeout
    while not term.shows(start, prompt, line):
        if time.monotonic() > end:
            return False
        term.read_some(0.01)
    return True


def start_program(program, path, columns, prompt):
    term = Terminal([path], columns=columns, rows=ROWS)
    if program == "vorn":
        term.wait_for(b"quit to leave.\r\n")
        if prompt:
            term.type(b'print "' + prompt.encode() + b'"; y = read()' + ENTER)
    elif prompt:
        term.type(b"[" + prompt.encode() + b"]P ?" + ENTER)
    if prompt:
        term.wait_for(b"\r\n" + prompt.encode())  # printed, not echoed
    term.wait_editing()
    term.settle(0.1)
    return term


def run(program, path, columns, prompt, count, rng):
    """Returns the count of sequences after which the screen was wrong."""
    term = start_program(program, path, columns, prompt)
    start = term.cursor()[0]
    line, wrong = Line(), 0
    for n in range(count):
        term.type(random_keys(rng, line), wait=False)
        if not wait_for_screen(term, start, prompt, line):
            wrong += 1
            print("wrong screen: %s, %d columns, sequence %d, line %r cursor %d\n  %r\n  %s" % (
                program, columns, n, line.text(), line.cursor, term.cursor(),
                "\n  ".join(term.rows()[start:start + 10])), flush=True)
            term.type(CTRL_U, wait=False)  # begins again from a known screen
            line.kill_line()
            wait_for_screen(term, start, prompt, line)
    os.kill(term.pid, signal.SIGKILL)
    term.wait_exit()
    return wrong


def main():
    paths = {"pilk": sys.argv[1], "vorn": sys.argv[2]}
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 100
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 17
    rng = random.Random(seed)
    runs = [(20, ""), (37, "x? "), (80, ""), (23, "value: ")]
    failed = False
    for program in ("pilk", "vorn"):
        total = wrong = 0
        for columns, prompt in runs:
            w = run(program, paths[program], columns, prompt, count, rng)
            total += count
            wrong += w
        print("%s: %d sequences, %d wrong screens" % (program, total, wrong))
        failed = failed or wrong > 0
    return 1 if failed else 0


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    sys.exit(main())
