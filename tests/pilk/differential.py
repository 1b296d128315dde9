#!/usr/bin/env python3
"""Randomized differential test of pilk: programs of random operations at
random scales, input bases and output bases, run through the built binary
and checked against a model built on Python's exact integers.

The model (tests/support/arith_model.py) keeps a number as the value
v / 10**sc with sc fraction digits, and applies the truncation and scale
rules of each operation; the square root follows the Newton iteration with
its growing working scale. Square roots whose iteration alternates are left
out of the cases.

The cases run fifty to a pilk: a batch must print exactly what the model
gives on both outputs and end with status 0. A batch that fails is shown
with its diff and fails the test, and its cases are run alone to name the
failing ones; where they all pass alone, the cases disturb each other.

Usage: differential.py PILK [SEED] [CASES]
"""

import difflib
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import arith_model as model  # noqa: E402

DIGITS = model.DIGITS


# --- pilk's own rules over the number model ------------------------------------

def to_int(n):
    """The exponent as pilk converts it: 0 when it does not fit 32 bits."""
    i = model.integer_part(n)
    return i if abs(i) <= 2147483647 else 0


def raise_power(a, b, scale, messages):
    if b.sc > 0:
        messages.append("Runtime warning: non-zero scale in exponent\n")
    e = to_int(b)
    if e == 0:
        if model.integer_part(b) != 0:
            messages.append("Runtime error: exponent too large in raise\n")
        return model.ONE
    try:
        return model.power(a, e, scale)
    except ZeroDivisionError:
        return model.ZERO  # zero to a negative power: the zero held before


def printed(n, base):
    """A number as pilk prints it: the text, broken into lines."""
    return model.wrap(model.out(n, base) + "\n")


# --- Random programs ----------------------------------------------------------

def written_number(rng, base):
    """Text of a random number in base, and the value pilk reads from it."""
    top = base - 1 if rng.random() < 0.9 else 15  # digits above the base now and then
    integer = [rng.randint(0, top) for _ in range(rng.choice([0, 1, 1, 2, 5, 12, 30]))]
    fraction = [rng.randint(0, top) for _ in range(rng.choice([0, 0, 1, 3, 8, 20]))]
    minus = rng.random() < 0.3
    r = 0
    for d in integer:
        r = r * base + d
    value = model.Num(r)
    text = "".join(DIGITS[d] for d in integer)
    if fraction or rng.random() < 0.2:
        k = len(fraction)
        f = 0
        for d in fraction:
            f = f * base + d
        value = model.add(value, model.Num(f * 10 ** k // base ** k, k))
        text += "." + "".join(DIGITS[d] for d in fraction)
    if not text:
        text = "0"
    if minus:
        value = model.sub(model.ZERO, value)
        text = "_" + text
    return text, value


def small_exponent(rng, base):
    """A small exponent written in base, now and then with a fraction digit."""
    e = rng.randint(-4, 7)
    text = ("_" if e < 0 else "") + model.out(model.Num(abs(e)), base)
    value = model.Num(e)
    if rng.random() < 0.1:
        text += ".1"  # reads as 1 / base cut to one digit
        value = model.add(value, model.Num((10 // base) * (-1 if e < 0 else 1), 1))
    return text, value


def random_case(rng):
    scale = rng.choice([0, 0, 1, 2, 5, 10, 20, 30])
    obase = rng.choice([10, 10, 10, 2, 3, 8, 16, 17, 60, 100, 1000])
    ibase = rng.choice([10, 10, 10, 2, 3, 8, 12, 16])
    program = f"Ai {scale}k {obase}o {ibase}i "
    text, acc = written_number(rng, ibase)
    program += text
    messages = []
    for _ in range(rng.randint(1, 3)):
        op = rng.choice("+-*/%^v")
        if op == "v" and acc.v >= 0:
            program += "v"
            acc = model.sqrt(acc, scale)
            continue
        if op == "v" or (op == "^" and model.length(acc) + acc.sc > 40):
            op = "*"  # no roots of negatives; no powers of long numbers
        if op == "^":
            text, b = small_exponent(rng, ibase)
            program += " " + text + "^"
            acc = raise_power(acc, b, scale, messages)
            continue
        text, b = written_number(rng, ibase)
        if op in "/%" and b.v == 0:
            op = "+"
        if rng.random() < 0.5:
            program += " " + text + op
        else:  # the same operation on two registers, run as one inside a string
            target = rng.choice("abc")
            program += f" sa {text} sb [la lb{op}s{target}]x l{target}"
        acc = {"+": lambda: model.add(acc, b), "-": lambda: model.sub(acc, b),
               "*": lambda: model.mul(acc, b, scale), "/": lambda: model.div(acc, b, scale),
               "%": lambda: model.mod(acc, b, scale)}[op]()
    program += "p Xp c\n"
    expected = printed(acc, obase) + printed(model.Num(acc.sc), obase)
    return program, expected, "".join(messages)


def differences(pilk, cases):
    """What pilk does otherwise than the model with the programs of cases in
    one run: a diff of each output and the exit status, or "" when it agrees."""
    run = subprocess.run([pilk], input="".join(c[0] for c in cases).encode(),
                         capture_output=True, timeout=600)
    problems = []
    for name, got, want in (("standard output", run.stdout.decode(), "".join(c[1] for c in cases)),
                            ("standard error", run.stderr.decode(), "".join(c[2] for c in cases))):
        if got != want:
            diff = difflib.unified_diff(want.splitlines(True), got.splitlines(True),
                                        "expected " + name, "pilk's " + name, n=1)
            problems.append("".join(list(diff)[:40]))
    if run.returncode != 0:
        problems.append(f"exit status {run.returncode}\n")
    return "".join(problems)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    pilk = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 20240611
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 600
    print(f"seed {seed}, {count} cases")
    rng = random.Random(seed)
    cases = []
    while len(cases) < count:
        try:
            cases.append(random_case(rng))
        except model.Unsettled:
            continue
    failures = 0
    batch = 50  # cases per run, so that a failure is easy to place
    for start in range(0, len(cases), batch):
        chunk = cases[start:start + batch]
        problems = differences(pilk, chunk)
        if not problems:
            continue
        failures += 1
        print(f"FAIL: the batch of cases {start} to {start + len(chunk) - 1}:\n{problems}")
        # Run the cases of the batch one by one to name the failing ones.
        alone = [(case, differences(pilk, [case])) for case in chunk]
        alone = [(case, problems) for case, problems in alone if problems]
        for (program, _, _), problems in alone[:5]:
            print(f"  alone, {program!r} fails:\n{problems}")
        if not alone:
            print("  every case of the batch passes alone: the cases disturb each other")
        if failures >= 5:
            break
    if failures:
        sys.exit(1)
    print("all cases agree")


if __name__ == "__main__":
    main()
