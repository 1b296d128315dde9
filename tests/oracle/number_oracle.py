#!/usr/bin/env python3
"""Differential test of the number library against an exact model.

Random operands and scales go through the driver (its path is the first
argument); every result must match what the model of tests/support/
arith_model.py computes in exact integers with the library's own rules for
scales and truncation. Powers and square roots are replayed step by step,
each product and quotient cut at its scale as the library does; square
roots are also checked against the exact integer root. Usage:
number_oracle.py DRIVER [SEED]
"""

import math
import os
import random
import subprocess
import sys
from decimal import Decimal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import arith_model as model  # noqa: E402


def text_of(n):
    """What the driver prints: the number in base 10, a colon, the scale."""
    return "%s:%d" % (model.out(n, 10), n.sc)


stats = {"alternating": 0}  # square roots whose guesses alternated


def smaller_counted(prev, g):
    """The library's end of an alternating square root, counted."""
    stats["alternating"] += 1
    return model.keep_smaller(prev, g)


def result(f, *args, refused="refused"):
    """The driver's line for f(*args), or refused where the library refuses."""
    try:
        return text_of(f(*args))
    except (ZeroDivisionError, ValueError):
        return refused


def random_digits(rng, count):
    """Digits that favour carries and borrows: runs of 9 and of 0, or any."""
    mode = rng.randrange(4)
    if mode == 0:
        return "".join(rng.choice("90") if rng.random() < 0.2 else "9" for _ in range(count))
    if mode == 1:
        return "".join(rng.choice("0123456789") if rng.random() < 0.1 else "0" for _ in range(count))
    return "".join(rng.choice("0123456789") for _ in range(count))


def random_number(rng, max_length, max_scale, allow_negative=True):
    if rng.random() < 0.05:
        return "0" + ("." + "0" * rng.randrange(1, 4) if rng.random() < 0.5 else "")
    length = rng.randrange(0, max_length + 1)
    scale = rng.randrange(0, max_scale + 1)
    whole = random_digits(rng, length).lstrip("0")
    frac = random_digits(rng, scale)
    text = (whole or "0") + ("." + frac if scale else "")
    if allow_negative and rng.random() < 0.4 and Decimal(text) != 0:
        text = "-" + text
    return text


def sizes(rng):
    """Mostly small operands, some of hundreds and a few of thousands of digits."""
    roll = rng.random()
    if roll < 0.8:
        return 12, 8
    if roll < 0.97:
        return 200, 60
    return 2000, 300


def cases(rng):
    """(driver line, expected output) pairs."""
    for _ in range(500):
        op = rng.choice(["add", "sub"])
        length, scale = sizes(rng)
        a = random_number(rng, length, scale)
        b = a if rng.random() < 0.05 else random_number(rng, length, scale)
        if rng.random() < 0.05:
            b = ("-" + b if not b.startswith("-") else b[1:]) if Decimal(b) != 0 else b
        f = model.add if op == "add" else model.sub
        yield "%s %s %s" % (op, a, b), text_of(f(model.parse(a), model.parse(b)))
    for _ in range(900):
        op = rng.choice(["mul", "div", "mod"])
        length, scale = sizes(rng)
        a = random_number(rng, length, scale)
        b = random_number(rng, length if rng.random() < 0.5 else 4, scale)
        s = rng.randrange(0, min(scale, 40) + 12)
        f = {"mul": model.mul, "div": model.div, "mod": model.mod}[op]
        yield "%s %s %s %d" % (op, a, b, s), result(f, model.parse(a), model.parse(b), s)
    for _ in range(200):
        a = random_number(rng, 4, 4)
        e = rng.randrange(-12, 40)
        s = rng.randrange(0, 30)
        # A zero to a negative power leaves the driver's -999 as it was.
        yield "pow %s %d %d" % (a, e, s), result(model.power, model.parse(a), e, s, refused="-999:0")
    for _ in range(300):
        yield sqrt_case(rng)
    for _ in range(400):
        length, scale = sizes(rng)
        a = random_number(rng, min(length, 300), min(scale, 40))
        base = rng.choice(list(range(2, 21)) + [rng.randrange(101, 5000), 65536])
        yield "out %s %d" % (a, base), model.out(model.parse(a), base)


def sqrt_case(rng):
    if rng.random() < 0.25:
        # Radicands whose working-scale iteration alternates across a carry:
        # x * 10^(2w) = (10 k)^2 - 1 for a w the iteration reaches.
        w = rng.choice([2, 6, 18])
        k = rng.randrange(1, 10 ** rng.randrange(1, 4))
        a = format(Decimal((10 * k) ** 2 - 1).scaleb(-2 * w), "f")
        s = rng.randrange(0, 3 * w)
    else:
        a = random_number(rng, rng.choice([3, 12, 40]), rng.choice([2, 10, 30]),
                          rng.random() < 0.1)
        s = rng.randrange(0, 40)
    x = model.parse(a)
    if x.v < 0:
        return "sqrt %s %d" % (a, s), "refused"
    r = model.sqrt(x, s, smaller_counted)
    check_root(x, s, r)
    return "sqrt %s %d" % (a, s), text_of(r)


def check_root(x, s, r):
    """The replayed iteration lands on the truncated root or one unit above."""
    if x.v == 0 or model.cmp(x, model.ONE) == 0:
        return
    shifted = x.v * 10 ** (2 * r.sc) // 10 ** x.sc
    root = math.isqrt(shifted)  # the truncated root, in units of the last place
    assert root <= r.v <= root + 1, ("sqrt model", str(x), s, str(r))


def main():
    driver = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 20261222
    print("seed", seed)
    rng = random.Random(seed)
    rows = list(cases(rng))
    text = "".join(line + "\n" for line, _ in rows)
    run = subprocess.run([driver], input=text, capture_output=True, text=True, timeout=600)
    got = run.stdout.splitlines()
    failures = 0
    for i, (line, expected) in enumerate(rows):
        actual = got[i] if i < len(got) else "<missing>"
        if actual != expected:
            failures += 1
            if failures <= 10:
                print("MISMATCH:", line[:300])
                print("  expected", expected[:300])
                print("  actual  ", actual[:300])
    if len(got) != len(rows):
        print("the driver printed %d lines for %d cases" % (len(got), len(rows)))
        failures += 1
    if run.returncode != 0 or run.stderr:
        print("driver exit status", run.returncode, run.stderr[-2000:])
        failures += 1
    print("%d cases (%d square roots with alternating guesses), %d failures"
          % (len(rows), stats["alternating"], failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
