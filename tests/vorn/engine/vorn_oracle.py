#!/usr/bin/env python3
"""Differential test of vorn's arithmetic against an exact model.

Random expressions over random constants, each run with a random scale,
input base and output base, go through the built vorn (its path is the first
argument); every printed line must match what the number library's rules
give, computed by the exact model of tests/support/arith_model.py:
constants converted in the input base, the scale rules of each operation,
output in the output base and lines broken after 69 characters. Usage:
vorn_oracle.py VORN [SEED]
"""

import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import arith_model as model  # noqa: E402

DIGITS = model.DIGITS
RUNS = 60
EXPRESSIONS_PER_RUN = 40


def constant(rng, base):
    """A constant's source text in base and its value: the integer part
    exactly, the fraction cut at as many decimal places as it has digits."""
    whole = [rng.randrange(base) for _ in range(rng.randrange(0, 8))]
    frac = [rng.randrange(base) for _ in range(rng.randrange(0, 5) if rng.random() < 0.6 else 0)]
    while whole and whole[0] == 0:
        whole.pop(0)
    text = "".join(DIGITS[d] for d in whole) + ("." + "".join(DIGITS[d] for d in frac) if frac else "")
    if text in ("", "."):
        text, whole, frac = "0", [], []
    value = model.ZERO
    for d in whole:
        value = model.add(model.mul(value, model.Num(base), 0), model.Num(d))
    if frac:
        f = 0
        for d in frac:
            f = f * base + d
        q = model.div(model.Num(f), model.Num(base ** len(frac)), len(frac))
        value = model.add(value, q)
    return text, value


def exponent(rng):
    """A small integer exponent: a lone digit keeps its value in any base."""
    e = rng.randrange(-4, 7)
    return ("-" if e < 0 else "") + DIGITS[abs(e)], e


def operate(op, x, y, scale):
    """The model's x op y for a two-operand operator."""
    return {
        "+": lambda: model.add(x, y),
        "-": lambda: model.sub(x, y),
        "*": lambda: model.mul(x, y, scale),
        "/": lambda: model.div(x, y, scale),
        "%": lambda: model.mod(x, y, scale),
    }[op]()


def expression(rng, base, scale, depth):
    """(source text, model value) of a random expression; None when it would
    divide by zero or take the root of a negative number."""
    if depth == 0 or rng.random() < 0.3:
        text, value = constant(rng, base)
        if rng.random() < 0.3 and value.v != 0:
            return "-" + text, model.sub(model.ZERO, value)
        return text, value
    op = rng.choice("+-*/%^s")
    a = expression(rng, base, scale, depth - 1)
    if a is None:
        return None
    if op == "s":
        if a[1].v < 0:
            return None
        return "sqrt(%s)" % a[0], model.sqrt(a[1], scale, model.keep_smaller)
    if op == "^":
        if model.length(a[1]) + a[1].sc > 40:
            return None  # keep powers small
        text, e = exponent(rng)
        if a[1].v == 0 and e < 0:
            return None
        try:
            power = model.power(a[1], e, scale)
        except ZeroDivisionError:
            power = model.ZERO  # a power cut to zero cannot be inverted: it stays zero
        return "(%s)^(%s)" % (a[0], text), power
    b = expression(rng, base, scale, depth - 1)
    if b is None:
        return None
    x, y = a[1], b[1]
    if op in "/%" and y.v == 0:
        return None
    value = operate(op, x, y, scale)
    return "(%s)%s(%s)" % (a[0], op, b[0]), value


def assignment(rng, base, scale):
    """(source text, model value) of two expressions stored in variables, an
    operation on the two variables stored into one of them or a third (the
    engine runs it as one), and that variable printed; None as expression."""
    a, b = expression(rng, base, scale, 2), expression(rng, base, scale, 2)
    op = rng.choice("+-*/%")
    if a is None or b is None or (op in "/%" and b[1].v == 0):
        return None
    x, y = a[1], b[1]
    value = operate(op, x, y, scale)
    target = rng.choice("xyz")
    return "x=%s;y=%s;%s=x%sy;%s" % (a[0], b[0], target, op, target), value


def one_run(rng):
    scale = rng.choice([0, 0, 1, 2, 5, 10, 20, rng.randrange(0, 40)])
    ibase = rng.choice([10, 10, 10, 16, 8, 2, 3, 12])
    obase = rng.choice([10, 10, 16, 2, 8, 7, 100, 1000, 17])
    lines, expected = [], []
    while len(lines) < EXPRESSIONS_PER_RUN:
        if rng.random() < 0.2:
            e = assignment(rng, ibase, scale)
        else:
            e = expression(rng, ibase, scale, rng.randrange(1, 4))
        if e is None:
            continue
        lines.append(e[0])
        expected.append(model.out(e[1], obase) + "\n")
    # The settings are written in decimal while ibase is still ten.
    program = "obase=%d\nscale=%d\nibase=%d\n%s\n" % (obase, scale, ibase, "\n".join(lines))
    want = model.wrap("".join(expected))
    return program, want, (scale, ibase, obase)


def main():
    vorn = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 20261222  # fixed, so a failure repeats; pass a seed to explore
    print("seed", seed)
    rng = random.Random(seed)
    failures = 0
    for _ in range(RUNS):
        program, want, settings = one_run(rng)
        got = subprocess.run([vorn], input=program.encode(), capture_output=True, timeout=120)
        out = got.stdout.decode()
        if out != want or got.stderr or got.returncode != 0:
            failures += 1
            print("MISMATCH with scale, ibase, obase =", settings)
            want_lines, got_lines = want.splitlines(), out.splitlines()
            for i, (w, g) in enumerate(zip(want_lines, got_lines)):
                if w != g:
                    print("  line %d: want %r got %r" % (i, w, g))
                    break
            if len(want_lines) != len(got_lines):
                print("  %d lines printed, %d expected" % (len(got_lines), len(want_lines)))
            if got.stderr:
                print("  stderr:", got.stderr.decode()[:500])
            if got.returncode != 0:
                print("  exit status", got.returncode)
            if failures >= 5:
                break
    print("runs", RUNS, "failures", failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
