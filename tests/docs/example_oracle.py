#!/usr/bin/env python3
"""Expected outputs of the programs in examples/, computed without our binaries.

The mathematics comes from mpmath, fractions and plain integers; only the
printing rules (digits in a base, the 69-column line break) are modelled
here. `--write DIR` writes DIR/<name>.out, `--check DIR` compares them.
"""

import math
import sys
from fractions import Fraction
from pathlib import Path

import mpmath

LINE_LIMIT = 69  # characters before the backslash-newline break


class Writer:
    """The character writer: breaks a line after its 69th character."""

    def __init__(self):
        self.parts = []
        self.column = 0

    def char(self, c):
        if c == "\n":
            self.column = 0
        elif self.column == LINE_LIMIT:
            self.parts.append("\\\n")
            self.column = 1
        else:
            self.column += 1
        self.parts.append(c)

    def text(self, s):
        for c in s:
            self.char(c)

    def raw(self, s):
        """Output that bypasses the column count (pilk's strings)."""
        self.parts.append(s)

    def result(self):
        return "".join(self.parts)


def truncate(x, scale):
    """x (a Fraction) cut towards zero to scale fraction digits."""
    unit = 10**scale
    n = abs(x) * unit
    cut = Fraction(n.numerator // n.denominator, unit)
    return cut if x >= 0 else -cut


def number_text(value, scale, base=10):
    """A number of the given scale as the programs print it in base."""
    value = Fraction(value)
    if value == 0:
        return "0"
    sign = "-" if value < 0 else ""
    magnitude = abs(value)
    whole = magnitude.numerator // magnitude.denominator
    fraction = magnitude - whole
    if base == 10:
        text = str(whole) if whole else ""
        if scale > 0:
            digits = (fraction * 10**scale).numerator
            text += "." + str(digits).rjust(scale, "0")
        return sign + text
    width = len(str(base - 1))
    def digit(d, spaced):
        if base <= 16:
            return "0123456789ABCDEF"[d]
        return (" " if spaced else "") + str(d).rjust(width, "0")
    integer_digits = []
    while whole:
        integer_digits.append(whole % base)
        whole //= base
    text = "".join(digit(d, True) for d in reversed(integer_digits))
    if scale > 0:
        text += "."
        power = 1
        first = True
        while len(str(power)) <= scale:
            fraction *= base
            d = fraction.numerator // fraction.denominator
            fraction -= d
            text += digit(d, not first)
            first = False
            power *= base
    return sign + text


def truncated_constant(x, scale):
    """An mpmath constant cut to scale decimals, as a Fraction."""
    with mpmath.workdps(scale + 30):
        return Fraction(int(mpmath.floor(x() * 10**scale)), 10**scale)


def pi_vorn():
    out = Writer()
    out.text(number_text(truncated_constant(lambda: mpmath.pi, 100), 100) + "\n")
    return out.result()


def pi_pilk():
    return pi_vorn()


def e_pilk():
    out = Writer()
    out.text(number_text(truncated_constant(lambda: mpmath.e, 100), 100) + "\n")
    return out.result()


def primes_below(n):
    return [p for p in range(2, n) if all(p % d for d in range(2, math.isqrt(p) + 1))]


def primes_vorn():
    primes = primes_below(200)
    out = Writer()
    for i in range(0, len(primes), 10):
        out.text(" ".join(str(p) for p in primes[i:i + 10]) + "\n")
    out.text(f"{len(primes)} primes\n")
    return out.result()


def primes_pilk():
    out = Writer()
    primes = primes_below(100)
    out.text("2")
    for p in primes[1:]:
        out.raw(" ")
        out.text(str(p))
    out.raw("\n")
    return out.result()


def base_table(label):
    """The base converter's table; label writes the texts around the numbers."""
    out = Writer()
    rows = [("decimal  ", 10), ("binary   ", 2), ("octal    ", 8),
            ("hex      ", 16), ("base 60 ", 60)]
    for value, scale in [(255, 0), (3661, 0), (Fraction(-1275, 100), 2), (2**56, 0)]:
        for name, base in rows:
            label(out, name)
            out.text(number_text(value, scale, base) + "\n")
        label(out, "\n")
    out.text("65535\n")
    return out.result()


def base_vorn():
    return base_table(Writer.text)


def base_pilk():
    return base_table(Writer.raw)  # pilk's strings do not move the column


def loan_vorn():
    principal, months = 12000, 12
    rate = Fraction(75, 10)
    with mpmath.workdps(60):
        r = mpmath.mpf(75) / 12000
        payment = principal * r / (1 - (1 + r) ** -months)
        cents = int(mpmath.ceil(payment * 100))
    dollars = lambda c: number_text(Fraction(c, 100), 2)
    out = Writer()
    out.text("month\tpayment\tinterest\tprincipal\tbalance\n")
    balance = principal * 100
    total = 0
    for m in range(1, months + 1):
        interest = int(balance * rate / 1200)  # cut to the cent
        pay = balance + interest if m == months else cents
        balance -= pay - interest
        total += interest
        out.text(f"{m}\t{dollars(pay)}\t{dollars(interest)}\t"
                 f"{dollars(pay - interest)}\t{dollars(balance)}\n")
    out.text(f"total interest {dollars(total)}\n")
    return out.result()


def ratio_terms(p, q):
    terms = []
    while q:
        terms.append(p // q)
        p, q = q, p % q
    return terms


def real_terms(x, n):
    terms = []
    with mpmath.workdps(200):
        x = x()
        for _ in range(n):
            a = int(mpmath.floor(x))
            terms.append(a)
            x = 1 / (x - a)
    return terms


def show(terms):
    return "[" + str(terms[0]) + "".join(
        ("; " if k == 1 else ", ") + str(t) for k, t in enumerate(terms) if k > 0) + "]\n"


def cfrac_vorn():
    out = Writer()
    out.text("415/93   " + show(ratio_terms(415, 93)))
    out.text("sqrt(2)  " + show(real_terms(lambda: mpmath.sqrt(2), 12)))
    out.text("golden   " + show(real_terms(lambda: (1 + mpmath.sqrt(5)) / 2, 12)))
    out.text("e        " + show(real_terms(lambda: mpmath.e, 12)))
    pi_terms = real_terms(lambda: mpmath.pi, 12)
    out.text("pi       " + show(pi_terms))
    fractions = []
    p1, q1, p2, q2 = 1, 0, 0, 1
    for a in pi_terms[:6]:
        p, q = a * p1 + p2, a * q1 + q2
        fractions.append(f"{p}/{q}")
        p2, q2, p1, q1 = p1, q1, p, q
    out.text("         " + "  ".join(fractions) + "\n")
    return out.result()


EXAMPLES = {
    "pi.vorn": pi_vorn,
    "pi.pilk": pi_pilk,
    "e.pilk": e_pilk,
    "primes.vorn": primes_vorn,
    "primes.pilk": primes_pilk,
    "base.vorn": base_vorn,
    "base.pilk": base_pilk,
    "loan.vorn": loan_vorn,
    "cfrac.vorn": cfrac_vorn,
}


def main(argv):
    if len(argv) != 3 or argv[1] not in ("--write", "--check"):
        print(f"usage: {argv[0]} --write|--check EXAMPLES_DIR", file=sys.stderr)
        return 2
    folder = Path(argv[2])
    failures = 0
    for name, make in EXAMPLES.items():
        expected = make()
        path = folder / (name + ".out")
        if argv[1] == "--write":
            path.write_text(expected)
        elif not path.exists() or path.read_text() != expected:
            print(f"{path}: differs from the independently computed output", file=sys.stderr)
            failures += 1
    missing = sorted(p.name for p in folder.iterdir()
                     if p.suffix in (".pilk", ".vorn") and p.name not in EXAMPLES)
    for name in missing:
        print(f"{folder / name}: no independent expected output", file=sys.stderr)
    passed = len(EXAMPLES) - failures
    failures += len(missing)
    print(f"{passed} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
