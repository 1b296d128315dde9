#!/usr/bin/env python3
"""Randomized differential test of pilk: programs of random operations at
random scales, input bases and output bases, run through the built binary
and checked against a model built on Python's exact integers.

The model keeps a number as (v, s): the value v / 10**s with s fraction
digits, and applies the truncation and scale rules of each operation; the
square root follows the Newton iteration with its growing working scale.

Usage: differential.py PILK [SEED] [CASES]
"""

import random
import subprocess
import sys

DIGITS = "0123456789ABCDEF"


# --- The number model ----------------------------------------------------------

def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a < 0) == (b < 0) else -q


def aligned(a, b):
    s = max(a[1], b[1])
    return a[0] * 10 ** (s - a[1]), b[0] * 10 ** (s - b[1]), s


def add(a, b):
    x, y, s = aligned(a, b)
    if (x < 0) != (y < 0) and abs(x) == abs(y):
        return (0, 0)  # an exact cancel is the constant zero
    return (x + y, s)


def sub(a, b):
    x, y, s = aligned(a, b)
    if x == y:
        return (0, 0)
    return (x - y, s)


def mul(a, b, scale):
    full = a[1] + b[1]
    p = min(full, max(scale, a[1], b[1]))
    return (trunc_div(a[0] * b[0], 10 ** (full - p)), p)


def div(a, b, scale):
    return (trunc_div(a[0] * 10 ** (b[1] + scale), b[0] * 10 ** a[1]), scale)


def mod(a, b, scale):
    r = max(a[1], b[1] + scale)
    return sub(a, mul(div(a, b, scale), b, r))


def integer_part(n):
    return trunc_div(n[0], 10 ** n[1])


def to_int(n):
    i = integer_part(n)
    return i if abs(i) <= 2147483647 else 0


def raise_power(a, b, scale, messages):
    if b[1] > 0:
        messages.append("Runtime warning: non-zero scale in exponent\n")
    e = to_int(b)
    if e == 0:
        if integer_part(b) != 0:
            messages.append("Runtime error: exponent too large in raise\n")
        return (1, 0)
    negative = e < 0
    e = abs(e)
    r = scale if negative else min(a[1] * e, max(scale, a[1]))
    p = a
    while e % 2 == 0:
        p = mul(p, p, r)
        e //= 2
    t = p
    e //= 2
    while e > 0:
        p = mul(p, p, r)
        if e % 2 == 1:
            t = mul(t, p, r)
        e //= 2
    if negative:
        return (0, 0) if t[0] == 0 else div((1, 0), t, r)
    return t


def digit_form(n):
    """(length, digits) of the normal form: at least one integer digit."""
    mag = abs(n[0])
    integer, fraction = divmod(mag, 10 ** n[1])
    text = str(integer) + (str(fraction).zfill(n[1]) if n[1] else "")
    return len(str(integer)), text


def compare_ignoring_last(a, b):
    """Magnitudes compared with the allowance for a different last digit."""
    la, da = digit_form(a)
    lb, db = digit_form(b)
    if la != lb:
        return 1 if la > lb else -1
    n = la + min(a[1], b[1])
    for i in range(n):
        if da[i] != db[i]:
            if a[1] == b[1] and i == n - 1:
                return 0
            return 1 if da[i] > db[i] else -1
    if a[1] == b[1]:
        return 0
    if a[1] > b[1]:
        return 1 if da[n:].strip("0") else 0
    return -1 if db[n:].strip("0") else 0


class Unsettled(Exception):
    """The iteration alternates; the model has no answer for it."""


def square_root(x, scale):
    if x[0] == 0:
        return (0, 0)
    if sub(x, (1, 0)) == (0, 0):
        return (1, 0)
    rscale = max(scale, x[1])
    half = (5, 1)
    if x[0] < 10 ** x[1]:
        g = (1, 0)
    else:
        g = (10 ** (digit_form(x)[0] // 2), 0)
    w = 2
    for _ in range(10000):
        prev = g
        g = mul(add(div(x, g, w), prev), half, w)
        if compare_ignoring_last(g, prev) == 0:
            if w < rscale + 1:
                w = min(3 * w, rscale + 1)
            else:
                return div(g, (1, 0), rscale)
    raise Unsettled()


def show(n, base):
    """The text num_out prints for n in base."""
    v, s = n
    if v == 0:
        return "0"
    text = "-" if v < 0 else ""
    integer, fraction = divmod(abs(v), 10 ** s)
    if base == 10:
        if integer:
            text += str(integer)
        if s:
            text += "." + str(fraction).zfill(s)
        return text
    width = len(str(base - 1))
    groups = []
    while integer:
        integer, d = divmod(integer, base)
        groups.append(d)
    for d in reversed(groups):
        text += DIGITS[d] if base <= 16 else " " + str(d).zfill(width)
    if s:
        text += "."
        t, first = 1, True
        while len(str(t)) <= s:
            fraction *= base
            d, fraction = divmod(fraction, 10 ** s)
            text += DIGITS[d] if base <= 16 else (" " if not first else "") + str(d).zfill(width)
            first = False
            t *= base
    return text


def wrapped(text):
    """A line printed through the number printer: 69 characters a line."""
    out, column = [], 0
    for c in text + "\n":
        if c == "\n":
            column = 0
        elif column == 69:
            out.append("\\\n")
            column = 1
        else:
            column += 1
        out.append(c)
    return "".join(out)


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
    value = (r, 0)
    text = "".join(DIGITS[d] for d in integer)
    if fraction or rng.random() < 0.2:
        k = len(fraction)
        f = 0
        for d in fraction:
            f = f * base + d
        value = add(value, (f * 10 ** k // base ** k, k))
        text += "." + "".join(DIGITS[d] for d in fraction)
    if not text:
        text = "0"
    if minus:
        value = sub((0, 0), value)
        text = "_" + text
    return text, value


def small_exponent(rng, base):
    """A small exponent written in base, now and then with a fraction digit."""
    e = rng.randint(-4, 7)
    text = ("_" if e < 0 else "") + show((abs(e), 0), base)
    value = (e, 0)
    if rng.random() < 0.1:
        text += ".1"  # reads as 1 / base cut to one digit
        value = add(value, ((10 // base) * (-1 if e < 0 else 1), 1))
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
        if op == "v" and acc[0] >= 0:
            program += "v"
            acc = square_root(acc, scale)
            continue
        if op == "v" or (op == "^" and len(digit_form(acc)[1]) > 40):
            op = "*"  # no roots of negatives; no powers of long numbers
        if op == "^":
            text, b = small_exponent(rng, ibase)
            program += " " + text + "^"
            acc = raise_power(acc, b, scale, messages)
            continue
        text, b = written_number(rng, ibase)
        if op in "/%" and b[0] == 0:
            op = "+"
        program += " " + text + op
        acc = {"+": lambda: add(acc, b), "-": lambda: sub(acc, b),
               "*": lambda: mul(acc, b, scale), "/": lambda: div(acc, b, scale),
               "%": lambda: mod(acc, b, scale)}[op]()
    program += "p Xp c\n"
    expected = wrapped(show(acc, obase)) + wrapped(show((acc[1], 0), obase))
    return program, expected, "".join(messages)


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
        except Unsettled:
            continue
    failures = 0
    batch = 50  # cases per run, so that a failure is easy to place
    for start in range(0, len(cases), batch):
        chunk = cases[start:start + batch]
        run = subprocess.run([pilk], input="".join(c[0] for c in chunk).encode(),
                             capture_output=True, timeout=600)
        out, err = run.stdout.decode(), run.stderr.decode()
        want_out = "".join(c[1] for c in chunk)
        want_err = "".join(c[2] for c in chunk)
        if run.returncode == 0 and out == want_out and err == want_err:
            continue
        # Run the cases of the batch one by one to name the failing one.
        for program, expected, messages in chunk:
            one = subprocess.run([pilk], input=program.encode(), capture_output=True, timeout=600)
            if one.stdout.decode() != expected or one.stderr.decode() != messages:
                failures += 1
                print(f"FAIL: {program!r}\n  want {expected!r} {messages!r}\n"
                      f"  got  {one.stdout.decode()!r} {one.stderr.decode()!r}")
                if failures >= 10:
                    sys.exit(1)
    if failures:
        sys.exit(1)
    print("all cases agree")


if __name__ == "__main__":
    main()
