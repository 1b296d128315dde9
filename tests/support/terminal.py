"""A program on a pseudo-terminal, for the tests of interactive use: it
types keys, waits until the line editor takes a line, and reads what the
terminal shows, as bytes and as the screen that a terminal emulator
(pyte) draws from them. The program runs with a HOME and an EDITRC whose
editor configuration file would change the keys if it were ever read."""

import fcntl
import os
import pty
import select
import struct
import sys
import tempfile
import termios
import time

import line_model

try:
    import pyte
except ImportError:  # a Python of its own beside Debian's, which has pyte
    sys.path.append("/usr/lib/python3/dist-packages")
    import pyte

# Bindings that would break every test if the editor read a configuration file.
HOSTILE_EDITRC = "bind -v\nbind ^A ed-move-to-end\nbind -s 2 9\nbind ^I ed-end-of-file\n"

LEFT = b"\x1b[D"
RIGHT = b"\x1b[C"
UP = b"\x1b[A"
HOME = b"\x1b[H"
END = b"\x1b[F"
CTRL_A = b"\x01"
CTRL_C = b"\x03"
CTRL_D = b"\x04"
CTRL_E = b"\x05"
CTRL_R = b"\x12"
CTRL_U = b"\x15"
CTRL_W = b"\x17"
BACKSPACE = b"\x7f"
TAB = b"\t"
ENTER = b"\r"
DOWN = b"\x1b[B"
DELETE = b"\x1b[3~"
CTRL_K = b"\x0b"
CTRL_L = b"\x0c"
CTRL_Z = b"\x1a"
PASTE_START = b"\x1b[200~"
PASTE_END = b"\x1b[201~"
PASTE_MODE_ON = b"\x1b[?2004h"   # the editor asks for pastes in brackets
PASTE_MODE_OFF = b"\x1b[?2004l"


def set_size(fd, rows, columns):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


def run_as_job(argv, env):
    """In the terminal's session leader: runs argv in the foreground as a
    job, reports its stops, and ends as it ends."""
    pid = os.fork()
    if pid == 0:
        os.setpgid(0, 0)
        while os.tcgetpgrp(0) != os.getpid():
            time.sleep(0.001)
        os.execve(argv[0], argv, env)
    os.setpgid(pid, pid)
    os.tcsetpgrp(0, pid)
    while True:
        _, status = os.waitpid(pid, os.WUNTRACED)
        if os.WIFSTOPPED(status):
            os.write(1, b"\r\n[stopped]\r\n")
        elif os.WIFSIGNALED(status):
            os._exit(128 + os.WTERMSIG(status))
        else:
            os._exit(os.WEXITSTATUS(status))


class Terminal:
    def __init__(self, argv, columns=80, rows=24, term="xterm", job_control=False):
        """With job_control, the program runs as a shell runs a job: in a
        process group of its own in the foreground, so that it can stop;
        "[stopped]" is written on a row of its own when it does."""
        self.home = tempfile.TemporaryDirectory()
        editrc = os.path.join(self.home.name, ".editrc")
        with open(editrc, "w") as f:
            f.write(HOSTILE_EDITRC)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home.name,
               "EDITRC": editrc}
        if term is not None:
            env["TERM"] = term
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            set_size(0, rows, columns)
            if job_control:
                run_as_job(argv, env)
            os.execve(argv[0], argv, env)
        self.seen = b""
        self.status = None
        # Whether the last paste-mode switch read turns it on: the editor
        # writes it just after it takes the terminal, so that what the
        # program wrote before is all in. A dumb terminal gets none.
        self.dumb = term in (None, "", "dumb")
        self.editor_in = False
        self.tail = b""  # a switch may be split between two reads
        self.screen = pyte.Screen(columns, rows)
        # The emulator answers the program's requests, the cursor report among them.
        self.screen.write_process_input = lambda data: os.write(self.fd, data.encode())
        self.stream = pyte.ByteStream(self.screen)

    def read_some(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 4096)
        except OSError:  # the program has ended and closed the terminal
            return None
        self.seen += data
        self.stream.feed(data)
        scan = self.tail + data
        on, off = scan.rfind(PASTE_MODE_ON), scan.rfind(PASTE_MODE_OFF)
        if on != off:
            self.editor_in = on > off
        self.tail = scan[1 - len(PASTE_MODE_ON):]
        return bool(data)

    def wait_for(self, text, timeout=20.0):
        """Reads until text has appeared after what was matched before."""
        end = time.monotonic() + timeout
        while text not in self.seen:
            left = end - time.monotonic()
            if left <= 0 or self.read_some(left) is None:
                break
        if text not in self.seen:
            raise AssertionError("no %r in %r" % (text, self.seen[-600:]))
        shown = self.seen[:self.seen.index(text)]
        self.seen = self.seen[self.seen.index(text) + len(text):]
        return shown

    def line_editing(self):
        """True while the terminal is out of canonical mode: the editor waits for keys."""
        return not termios.tcgetattr(self.fd)[3] & termios.ICANON

    def wait_editing(self, timeout=20.0):
        """Waits until the line editor has taken over the terminal for a line,
        so that what is typed next goes to the editor, and until what the
        program wrote before that has been read: the mode changes before
        the output written ahead of it reaches this side."""
        end = time.monotonic() + timeout
        while not (self.line_editing() and (self.dumb or self.editor_in)):
            if time.monotonic() > end:
                raise AssertionError("the editor never took a line; seen %r" % self.seen[-600:])
            self.read_some(0.02)

    def type(self, keys, wait=True):
        if wait:
            self.wait_editing()
        os.write(self.fd, keys)
        if b"\r" in keys or b"\n" in keys:  # Enter ends the line: the editor gives the terminal back
            self.editor_in = False

    def run(self, keys, expected):
        """Types a line, Enter included, and waits for the output line expected."""
        self.type(keys)
        return self.wait_for(b"\r\n" + expected + b"\r\n")

    def wait_exit(self, timeout=20.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = status
                while self.read_some(0.05):  # what it wrote just before it ended
                    pass
                return status
            self.read_some(0.05)
        raise AssertionError("the program did not end; seen %r" % self.seen[-600:])

    def settle(self, quiet=0.15, timeout=20.0):
        """Reads until the program has written nothing for quiet seconds."""
        end = time.monotonic() + timeout
        while time.monotonic() < end and self.read_some(quiet):
            pass

    def resize(self, columns, rows=None):
        rows = rows or self.screen.lines
        self.screen.resize(rows, columns)
        set_size(self.fd, rows, columns)  # the program hears of it by SIGWINCH

    def rows(self):
        """The screen's rows, trailing blanks cut; the second cell of a wide
        character holds nothing."""
        buffer = self.screen.buffer
        return ["".join(buffer[y][x].data for x in range(self.screen.columns)).rstrip()
                for y in range(self.screen.lines)]

    def cursor(self):
        return self.screen.cursor.y, self.screen.cursor.x

    def job(self):
        """The foreground process group: the program run with job_control."""
        return os.tcgetpgrp(self.fd)

    def shows(self, start, prompt, line, below_blank=True, cursor_too=True):
        """Whether the screen shows prompt and line (a line_model.Line) from
        row start, the cursor where the line has it (with cursor_too), and
        (with below_blank) nothing below."""
        rows, cursor, _ = line_model.layout(prompt, line, self.screen.columns)
        shown = self.rows()
        if shown[start:start + len(rows)] != rows:
            return False
        if below_blank and any(shown[start + len(rows):]):
            return False
        return not cursor_too or self.cursor() == (start + cursor[0], cursor[1])

    def wait_screen(self, start, prompt, line, timeout=5.0):
        end = time.monotonic() + timeout
        while not self.shows(start, prompt, line):
            if time.monotonic() > end:
                raise AssertionError("the screen shows\n  %s\ncursor %r, not %r%r at row %d" % (
                    "\n  ".join(self.rows()), self.cursor(), prompt, line.text(), start))
            self.read_some(0.01)

    def wait_output(self, text, timeout=20.0):
        """Waits for text in the output, lines broken with a backslash joined."""
        end = time.monotonic() + timeout
        while text not in self.seen.replace(b"\\\r\n", b""):
            if time.monotonic() > end:
                raise AssertionError("no %r in %r" % (text, self.seen[-600:]))
            self.read_some(0.05)
        self.seen = b""

    def terminal_modes(self):
        return termios.tcgetattr(self.fd)


def check(name, function, failures):
    try:
        function()
        print("ok   ", name)
    except AssertionError as error:
        print("FAIL ", name, "\n     ", error)
        failures.append(name)
