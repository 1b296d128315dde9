"""A model of the math library in plain Python integers.

It computes e, l, s, c, a and j step by step as the library is meant to,
with the calculator's own arithmetic rules (every product, quotient, power
and square root truncated at the scale in force, the square root by the
same Newton iteration), so that its printed results must match vorn -l
digit for digit. The series are written from the description of the
algorithms, not from the library's code, so a slip in either shows as a
mismatch; the arithmetic is the shared model of tests/support/arith_model.py.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from arith_model import (  # noqa: E402
    ONE, Num, Unsettled, add, cmp, div, integer_part, mod, mul, parse, power, sqrt, sub)

# The square root's iteration alternates for ever; the result is whatever
# the implementation chose, so the model gives none.
NonTermination = Unsettled


def neg(a):
    return sub(Num(0), a)


TWO = Num(2)
PI4 = {
    25: ".7853981633974483096156608",
    40: ".7853981633974483096156608458198757210492",
    60: ".785398163397448309615660845819875721049292349843776455243736",
}
ATAN5 = {
    25: ".1973955598498807583700497",
    40: ".1973955598498807583700497651947902934475",
    60: ".197395559849880758370049765194790293447585103787852101517688",
}


def exp(x, S):
    negative = x.v < 0
    if negative:
        x = neg(x)
    work = add(add(Num(6), Num(S)), mul(parse(".44"), x, S))
    scale = x.sc + 1
    halvings = 0
    while cmp(x, ONE) > 0:
        halvings += 1
        x = div(x, TWO, scale)
        scale += 1
    scale = integer_part(work)
    total = add(ONE, x)
    pw, fact, i = x, ONE, 2
    while True:
        pw = mul(pw, x, scale)
        fact = mul(fact, Num(i), scale)
        term = div(pw, fact, scale)
        if term.v == 0:
            break
        total = add(total, term)
        i += 1
    for _ in range(halvings):
        total = mul(total, total, scale)
    return div(ONE, total, S) if negative else div(total, ONE, S)


def log(x, S):
    if x.v <= 0:
        return sub(ONE, power(Num(10), S, S))
    scale = S + 6
    factor = TWO
    while cmp(x, TWO) >= 0:
        factor = mul(factor, TWO, scale)
        x = sqrt(x, scale)
    while cmp(x, parse(".5")) <= 0:
        factor = mul(factor, TWO, scale)
        x = sqrt(x, scale)
    pw = div(sub(x, ONE), add(x, ONE), scale)
    total = pw
    square = mul(pw, pw, scale)
    i = 3
    while True:
        pw = mul(pw, square, scale)
        term = div(pw, Num(i), scale)
        if term.v == 0:
            total = mul(factor, total, scale)
            return div(total, ONE, S)
        total = add(total, term)
        i += 2


def sin(x, S):
    scale = integer_part(add(mul(parse("1.1"), Num(S), S), TWO))
    quarter = atan(ONE, scale)
    negative = x.v < 0
    if negative:
        x = neg(x)
    multiple = div(add(div(x, quarter, 0), TWO), Num(4), 0)
    x = sub(x, mul(mul(Num(4), multiple, 0), quarter, 0))
    if mod(multiple, TWO, 0).v != 0:
        x = neg(x)
    scale = S + 2
    term, total = x, x
    msq = mul(neg(x), x, scale)
    i = 3
    while True:
        term = mul(term, div(msq, mul(Num(i), Num(i - 1), scale), scale), scale)
        if term.v == 0:
            return div(neg(total), ONE, S) if negative else div(total, ONE, S)
        total = add(total, term)
        i += 2


def cos(x, S):
    scale = S + 1
    arg = add(x, mul(atan(ONE, scale), TWO, scale))
    return div(sin(arg, scale), ONE, S)


def atan(x, S):
    sign = ONE
    if x.v < 0:
        sign = Num(-1)
        x = neg(x)
    for point, table in ((ONE, PI4), (parse(".2"), ATAN5)):
        if cmp(x, point) == 0:
            for digits in (25, 40, 60):
                if S <= digits:
                    return div(parse(table[digits]), sign, S)
    a5 = Num(0)
    if cmp(x, parse(".2")) > 0:
        a5 = atan(parse(".2"), S + 5)
    scale = S + 3
    count = 0
    while cmp(x, parse(".2")) > 0:
        count += 1
        x = div(sub(x, parse(".2")), add(ONE, mul(x, parse(".2"), scale)), scale)
    pw, total = x, x
    msq = mul(neg(x), x, scale)
    i = 3
    while True:
        pw = mul(pw, msq, scale)
        term = div(pw, Num(i), scale)
        if term.v == 0:
            return div(add(mul(Num(count), a5, scale), total), sign, S)
        total = add(total, term)
        i += 2


def bessel(n, x, S):
    n = div(n, ONE, 0)
    negative = False
    if n.v < 0:
        n = neg(n)
        negative = mod(n, TWO, 0).v == 1
    factor = ONE
    for i in range(2, n.v + 1):
        factor = mul(factor, Num(i), 0)
    scale = integer_part(mul(parse("1.5"), Num(S), 0))
    factor = div(div(power(x, n.v, scale), power(TWO, n.v, scale), scale), factor, scale)
    term, total = ONE, ONE
    q = div(mul(neg(x), x, scale), Num(4), scale)
    i = 1
    while True:
        term = div(div(mul(term, q, scale), Num(i), scale), add(n, Num(i)), scale)
        if term.v == 0:
            if negative:
                return div(mul(neg(factor), total, scale), ONE, S)
            return div(mul(factor, total, scale), ONE, S)
        total = add(total, term)
        i += 1
