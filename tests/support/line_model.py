"""What the line editor must hold and show, worked out from the keys typed:
the line as clusters (a character with the combining marks after it) and
the cursor, and the rows and cursor position the screen must then have.
Widths come from the wcwidth module that the terminal emulator uses."""

import unicodedata

try:
    from wcwidth import wcwidth
except ImportError:  # a Python of its own beside Debian's
    import sys
    sys.path.append("/usr/lib/python3/dist-packages")
    from wcwidth import wcwidth

TAB_WIDTH = 8


def is_mark(ch):
    return wcwidth(ch) == 0 and unicodedata.combining(ch) != 0


def is_word(cluster):
    c = cluster[0]
    return ord(c) >= 0x80 or c == "_" or (c.isascii() and c.isalnum())


class Line:
    def __init__(self, text=""):
        self.clusters = []
        self.cursor = 0
        for ch in text:
            self.insert(ch)

    def text(self):
        return "".join(self.clusters)

    def insert(self, ch):
        if is_mark(ch):  # joins the character before the cursor, if any
            if self.cursor > 0 and self.clusters[self.cursor - 1] != "\t":
                self.clusters[self.cursor - 1] += ch
            return
        self.clusters.insert(self.cursor, ch)
        self.cursor += 1

    def left(self):
        self.cursor = max(0, self.cursor - 1)

    def right(self):
        self.cursor = min(len(self.clusters), self.cursor + 1)

    def home(self):
        self.cursor = 0

    def end(self):
        self.cursor = len(self.clusters)

    def backspace(self):
        if self.cursor > 0:
            self.cursor -= 1
            del self.clusters[self.cursor]

    def delete(self):
        if self.cursor < len(self.clusters):
            del self.clusters[self.cursor]

    def word_start(self):
        i = self.cursor
        while i > 0 and not is_word(self.clusters[i - 1]):
            i -= 1
        while i > 0 and is_word(self.clusters[i - 1]):
            i -= 1
        return i

    def word_end(self):
        i, n = self.cursor, len(self.clusters)
        while i < n and not is_word(self.clusters[i]):
            i += 1
        while i < n and is_word(self.clusters[i]):
            i += 1
        return i

    def word_left(self):
        self.cursor = self.word_start()

    def word_right(self):
        self.cursor = self.word_end()

    def rub_word(self):
        start = self.word_start()
        del self.clusters[start:self.cursor]
        self.cursor = start

    def kill_line(self):
        self.clusters, self.cursor = [], 0

    def kill_to_end(self):
        del self.clusters[self.cursor:]

    def cells(self, prompt=""):
        return layout(prompt, self, 10 ** 6)[2]


def glyphs(prompt, line):
    """(shown text, width) of each cell group, and the index of the cursor's."""
    out, column, cursor = [], 0, None
    for i, cluster in enumerate(list(prompt) + line.clusters):
        if i == len(prompt) + line.cursor:
            cursor = len(out)
        if cluster == "\t":
            for _ in range(TAB_WIDTH - column % TAB_WIDTH):
                out.append((" ", 1))
                column += 1
        elif out and is_mark(cluster[0]):
            text, width = out[-1]
            out[-1] = (unicodedata.normalize("NFC", text + cluster), width)
        else:
            width = wcwidth(cluster[0])
            out.append((unicodedata.normalize("NFC", cluster), width))
            column += width
    return out, (len(out) if cursor is None else cursor)


def layout(prompt, line, columns):
    """The rows (trailing blanks cut) that prompt and line fill from a row's
    start on a terminal so wide, the cursor's (row, column), and the cells
    used. A wide character that does not fit at the row's end goes to the
    next row, as terminals put it."""
    cells, cursor_glyph = glyphs(prompt, line)
    rows, row, column, cursor = [[]], 0, 0, None
    for g, (text, width) in enumerate(cells + [("", 1)]):
        if column + width > columns:
            rows.append([])
            row, column = row + 1, 0
        if g == cursor_glyph:
            cursor = (row, column)
        if g == len(cells):
            break
        rows[row].append(text)
        column += width
    return ["".join(r).rstrip() for r in rows], cursor, row * columns + column
