#!/usr/bin/env python3
"""Differential test of the number library against Python's decimal module.

Random operands and scales go through the driver (its path is the first
argument); every result must match what decimal computes with the library's
own rules for scales and truncation. Powers and square roots are replayed
step by step, each product and quotient cut at its scale as the library
does; square roots are also checked against decimal's own root. Usage:
number_oracle.py DRIVER [SEED]
"""

import math
import random
import subprocess
import sys
from decimal import ROUND_DOWN, Context, Decimal, Inexact, Rounded

# Exact arithmetic: any rounding would raise.
EXACT = Context(prec=100000, traps=[Inexact, Rounded])
CUT = Context(prec=100000, rounding=ROUND_DOWN)


class Num:
    """A value with its scale, the way the library keeps a number."""

    def __init__(self, value, scale):
        self.value = value
        self.scale = scale


def parse(text):
    value = Decimal(text)
    scale = len(text.split(".")[1]) if "." in text else 0
    return Num(value, scale)


def cut(value, scale):
    """value truncated towards zero at scale fraction digits."""
    return Num(value.quantize(Decimal(1).scaleb(-scale), context=CUT), scale)


def digits_of(n):
    """(length, digit string) of n's record in normal form."""
    m = abs(int(n.value.scaleb(n.scale, context=EXACT)))
    text = str(m).rjust(n.scale + 1, "0")
    return len(text) - n.scale, text


def text_of(n):
    """What num_out prints in base 10, a colon, and the scale."""
    length, text = digits_of(n)
    if n.value == 0:
        return "0:%d" % n.scale
    whole = text[:length].lstrip("0")
    frac = text[length:]
    sign = "-" if n.value < 0 else ""
    return "%s%s%s:%d" % (sign, whole, "." + frac if frac else "", n.scale)


ZERO = Num(Decimal(0), 0)
ONE = Num(Decimal(1), 0)


def add(a, b):
    total = EXACT.add(a.value, b.value)
    if total == 0 and a.value != 0:
        return ZERO  # opposite signs cancelled: the shared zero
    return Num(total, max(a.scale, b.scale))  # 0 + 0.00 keeps scale 2


def sub(a, b):
    if a.value == b.value:
        return ZERO
    return Num(EXACT.subtract(a.value, b.value), max(a.scale, b.scale))


def mul(a, b, scale):
    kept = min(a.scale + b.scale, max(scale, a.scale, b.scale))
    return cut(EXACT.multiply(a.value, b.value), kept)


def div(a, b, scale):
    if b.value == 0:
        return None
    shifted = EXACT.divide_int(a.value.scaleb(scale, context=EXACT), b.value)
    return Num(shifted.scaleb(-scale, context=EXACT), scale)


def mod(a, b, scale):
    if b.value == 0:
        return None
    t = mul(div(a, b, scale), b, max(a.scale, b.scale + scale))
    return sub(a, t)


def raise_(a, e, scale):
    """The power by repeated squaring, every product cut at r."""
    if e == 0:
        return ONE
    negative = e < 0
    e = abs(e)
    r = scale if negative else min(a.scale * e, max(scale, a.scale))
    p = a
    while e % 2 == 0:
        p = mul(p, p, r)
        e //= 2
    t = p
    e //= 2
    while e > 0:
        p = mul(p, p, r)
        if e % 2:
            t = mul(t, p, r)
        e //= 2
    if negative:
        return div(ONE, t, r)  # None: the result is left as it was
    return t


def settled(g, prev):
    """The library's convergence test: equal length and scale and a first
    difference at the very last digit, or no difference in value."""
    lg, dg = digits_of(g)
    lp, dp = digits_of(prev)
    if lg != lp:
        return False
    count = lg + min(g.scale, prev.scale)
    for i in range(count):
        if dg[i] != dp[i]:
            return g.scale == prev.scale and i == count - 1
    return g.value == prev.value


def sqrt(x, scale):
    """Newton's iteration at working scales 2, 6, 18, ... up to rscale + 1,
    a guess repeating the one two steps back counting as settled with the
    smaller of the two kept."""
    if x.value < 0:
        return None
    if x.value == 0:
        return ZERO
    if x.value == 1:
        return ONE
    rscale = max(scale, x.scale)
    half = Num(Decimal("0.5"), 1)
    if x.value < 1:
        g = ONE
    else:
        length, _ = digits_of(x)
        g = raise_(Num(Decimal(10), 0), length // 2, 0)
    w = 2
    prev = None
    while True:
        before_prev, prev = prev, g
        g = mul(add(div(x, prev, w), prev), half, w)
        done = settled(g, prev)
        if not done and before_prev is not None and g.value == before_prev.value:
            done = True
            stats["alternating"] += 1
            if prev.value < g.value:
                g = prev
        if not done:
            continue
        if w >= rscale + 1:
            break
        w = min(3 * w, rscale + 1)
        prev = None
    return div(g, ONE, rscale)


stats = {"alternating": 0}  # square roots whose guesses alternated

DIGITS = "0123456789ABCDEF"


def out(n, base):
    """num_out's text: integer digits by exact division, then one fraction
    digit per power of the base below 10^scale, truncated."""
    if n.value == 0:
        return "0"
    sign = "-" if n.value < 0 else ""
    m = abs(int(n.value.scaleb(n.scale, context=EXACT)))
    whole, frac = divmod(m, 10 ** n.scale)
    width = len(str(base - 1))
    ints = []
    while whole:
        whole, d = divmod(whole, base)
        ints.append(d)
    ints.reverse()
    if base <= 16:
        text = "".join(DIGITS[d] for d in ints)
    else:
        text = "".join(" " + str(d).rjust(width, "0") for d in ints)
    if n.scale == 0:
        return sign + text
    count, power = 0, 1
    while power < 10 ** n.scale:
        count += 1
        power *= base
    value = frac * base ** count // 10 ** n.scale
    fracs = []
    for _ in range(count):
        value, d = divmod(value, base)
        fracs.append(d)
    fracs.reverse()
    if base <= 16:
        text += "." + "".join(DIGITS[d] for d in fracs)
    else:
        text += "." + " ".join(str(d).rjust(width, "0") for d in fracs)
    return sign + text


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
        f = add if op == "add" else sub
        yield "%s %s %s" % (op, a, b), text_of(f(parse(a), parse(b)))
    for _ in range(900):
        op = rng.choice(["mul", "div", "mod"])
        length, scale = sizes(rng)
        a = random_number(rng, length, scale)
        b = random_number(rng, length if rng.random() < 0.5 else 4, scale)
        s = rng.randrange(0, min(scale, 40) + 12)
        f = {"mul": mul, "div": div, "mod": mod}[op]
        r = f(parse(a), parse(b), s)
        yield "%s %s %s %d" % (op, a, b, s), "refused" if r is None else text_of(r)
    for _ in range(200):
        a = random_number(rng, 4, 4)
        e = rng.randrange(-12, 40)
        s = rng.randrange(0, 30)
        r = raise_(parse(a), e, s)
        yield "pow %s %d %d" % (a, e, s), "-999:0" if r is None else text_of(r)
    for _ in range(300):
        yield sqrt_case(rng)
    for _ in range(400):
        length, scale = sizes(rng)
        a = random_number(rng, min(length, 300), min(scale, 40))
        base = rng.choice(list(range(2, 21)) + [rng.randrange(101, 5000), 65536])
        yield "out %s %d" % (a, base), out(parse(a), base)


def sqrt_case(rng):
    if rng.random() < 0.25:
        # Radicands whose working-scale iteration alternates across a carry:
        # x * 10^(2w) = (10 k)^2 - 1 for a w the iteration reaches.
        w = rng.choice([2, 6, 18])
        k = rng.randrange(1, 10 ** rng.randrange(1, 4))
        x = Decimal((10 * k) ** 2 - 1).scaleb(-2 * w, context=EXACT)
        a = format(x, "f")
        s = rng.randrange(0, 3 * w)
    else:
        a = random_number(rng, rng.choice([3, 12, 40]), rng.choice([2, 10, 30]),
                          rng.random() < 0.1)
        s = rng.randrange(0, 40)
    x = parse(a)
    r = sqrt(x, s)
    check_root(x, s, r)
    return "sqrt %s %d" % (a, s), "refused" if r is None else text_of(r)


def check_root(x, s, r):
    """The replayed iteration lands on the truncated root or one unit above."""
    if r is None or x.value == 0 or x.value == 1:
        return
    shifted = int(cut(x.value.scaleb(2 * r.scale, context=EXACT), 0).value)
    root = math.isqrt(shifted)  # the truncated root, in units of the last place
    got = int(r.value.scaleb(r.scale, context=EXACT))
    assert root <= got <= root + 1, ("sqrt model", x.value, s, r.value)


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
    if run.returncode != 0:
        print("driver exit status", run.returncode, run.stderr[-2000:])
        failures += 1
    print("%d cases (%d square roots with alternating guesses), %d failures"
          % (len(rows), stats["alternating"], failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
