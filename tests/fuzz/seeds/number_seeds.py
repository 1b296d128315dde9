#!/usr/bin/env python3
"""Writes the seed inputs of the number harness (tests/fuzz/corpus/number):
the library's documented cases in the harness's byte encoding."""

import hashlib
import pathlib
import sys

GROUPS = {"add": 0, "mul": 1, "div": 2, "sqrt": 3, "raise": 4, "out": 5, "digits": 6, "int": 7}


def operand(text):
    """head (bit 0 minus, bit 1 has a fraction), integer digit count - 1,
    fraction digit count, then the digits."""
    minus = text.startswith("-")
    text = text.lstrip("-")
    whole, _, fraction = text.partition(".")
    whole = whole or "0"
    head = (1 if minus else 0) | (2 if fraction else 0)
    out = [head, len(whole) - 1]
    if fraction:
        out.append(len(fraction))
    return out + [int(c) for c in whole + fraction]


def seed(group, scale, *rest, fast=False):
    return bytes([GROUPS[group] | (0x80 if fast else 0), scale] + [b for part in rest for b in part])


SEEDS = [
    seed("div", 0, operand("7"), operand("2")),
    seed("div", 5, operand("1"), operand("3")),
    seed("div", 3, operand("2"), operand("3")),
    seed("div", 2, operand("1"), operand("1000")),
    seed("div", 0, operand("1"), operand("0.50")),
    seed("div", 3, operand("100"), operand("19")),
    seed("div", 0, operand("-7"), operand("2")),
    seed("div", 1, operand("5.5"), operand("2")),
    seed("div", 4, operand("1"), operand("0.000")),
    seed("div", 9, operand("123456789012345678901234"), operand("98765432109876543"), fast=True),
    seed("mul", 0, operand("0.1"), operand("0.1")),
    seed("mul", 2, operand("-0.01"), operand("0.01")),
    seed("mul", 10, operand("12"), operand("3")),
    seed("mul", 0, operand("1.5"), operand("1.5")),
    seed("mul", 5, operand("99999999999999999999"), operand("99999999999999999999"), fast=True),
    seed("add", 0, operand("9.99"), operand("0.01")),
    seed("add", 0, operand("1"), operand("-0.001")),
    seed("add", 0, operand("-0.25"), operand("0.25")),
    seed("add", 0, operand("0"), operand("0.00")),
    seed("sqrt", 5, operand("2")),
    seed("sqrt", 0, operand("0.25")),
    seed("sqrt", 0, operand("15.9")),
    seed("sqrt", 4, operand("0.5")),
    seed("sqrt", 2, operand("100")),
    seed("sqrt", 30, operand("1.00")),
    seed("raise", 0, operand("1.5"), [4]),
    seed("raise", 0, operand("2"), [10]),
    seed("raise", 5, operand("10"), [256 - 3]),
    seed("raise", 3, operand("1.1"), [2]),
    seed("raise", 0, operand("-2"), [3]),
    seed("out", 0, [14], operand("255.5")),
    seed("out", 0, [14], operand("-255")),
    seed("out", 0, [0], operand("0.75")),
    seed("out", 0, [200, 21], operand("1234.5")),
    seed("out", 0, [250, 0, 0], operand("5")),
    seed("out", 0, [200, 0], operand("20")),
    seed("out", 0, [8], operand("0.000")),
    seed("out", 0, [8], operand("12345678901234567890.123456789"), fast=True),
    seed("digits", 0, [14, 3, 2, 15, 15, 15, 8, 0]),
    seed("digits", 0, [0, 12, 5] + [1, 0] * 9, fast=True),
    seed("int", 0, operand("2147483647")),
    seed("int", 0, operand("2147483648")),
    seed("int", 0, operand("-12.99")),
]


def main():
    out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "corpus" / "number")
    out.mkdir(parents=True, exist_ok=True)
    for s in SEEDS:
        (out / ("seed-" + hashlib.sha1(s).hexdigest()[:16])).write_bytes(s)


if __name__ == "__main__":
    main()
