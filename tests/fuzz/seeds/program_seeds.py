#!/usr/bin/env python3
"""Writes the seed inputs of the pilk and vorn harnesses
(tests/fuzz/corpus/{pilk,vorn,vorn_compile}): the inputs of the
command-line test tables and the example programs."""

import codecs
import hashlib
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[3]
CORPUS = ROOT / "tests" / "fuzz" / "corpus"

# A table row whose first field is a string (concatenated literals allowed).
ROW = re.compile(r'\{\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+),')
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')

PILK_TABLES = ["tests/pilk/cli_test.cc"]
VORN_TABLES = ["tests/vorn/front/compile_test.cc", "tests/vorn/front/driver_test.cc",
               "tests/vorn/engine/run_test.cc", "tests/vorn/library/library_test.cc"]


def table_inputs(path):
    text = (ROOT / path).read_text()
    for row in ROW.finditer(text):
        parts = LITERAL.findall(row.group(1))
        yield b"".join(codecs.escape_decode(p.encode())[0] for p in parts)


def write(harness, inputs):
    out = CORPUS / harness
    out.mkdir(parents=True, exist_ok=True)
    for data in inputs:
        (out / ("seed-" + hashlib.sha1(data).hexdigest()[:16])).write_bytes(data)


def plain(inputs):
    """The inputs that the harness takes as they are: a first line that
    starts with '-' would be read as options."""
    return [d for d in inputs if d and not d.startswith(b"-")]


def main():
    pilk = [d for t in PILK_TABLES for d in table_inputs(t)]
    pilk += [p.read_bytes() for p in sorted((ROOT / "examples").glob("*.pilk"))]
    pilk = plain(pilk)
    vorn = [d for t in VORN_TABLES for d in table_inputs(t)]
    vorn += [p.read_bytes() for p in sorted((ROOT / "examples").glob("*.vorn"))]
    vorn = plain(vorn)
    vorn += [b"-l\n" + d for d in (b"s(1)\nc(1)\na(1)\nl(2)\ne(1)\nj(1,1)\n", b"scale=50\n4*a(1)\n")]
    write("pilk", pilk)
    write("vorn", vorn)
    write("vorn_compile", vorn)


if __name__ == "__main__":
    main()
