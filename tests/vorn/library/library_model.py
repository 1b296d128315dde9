"""A model of the math library in plain Python integers.

It computes e, l, s, c, a and j step by step as the library is meant to,
with the calculator's own arithmetic rules (every product, quotient, power
and square root truncated at the scale in force, the square root by the
same Newton iteration), so that its printed results must match vorn -l
digit for digit. It is written from the description of the algorithms,
not from the library's code, so a slip in either shows as a mismatch.
"""


class Num:
    """A decimal number v / 10**sc with its own count sc of fraction digits."""

    __slots__ = ("v", "sc")

    def __init__(self, v, sc=0):
        self.v = v
        self.sc = sc

    def length(self):
        """Count of integer digits, at least 1."""
        return max(1, len(str(abs(self.v) // 10 ** self.sc)))

    def __str__(self):
        if self.v == 0:
            return "0"
        sign = "-" if self.v < 0 else ""
        digits = str(abs(self.v)).rjust(self.sc + 1, "0")
        integer, fraction = digits[: len(digits) - self.sc], digits[len(digits) - self.sc :]
        integer = "" if integer == "0" else integer
        return sign + integer + ("." + fraction if self.sc else "")


class NonTermination(Exception):
    """The square root's iteration alternates for ever; the result is
    whatever the implementation chose, so the model gives none."""


def parse(text):
    text = text.strip()
    neg = text.startswith("-")
    text = text.lstrip("-")
    integer, _, fraction = text.partition(".")
    v = int((integer or "0") + fraction)
    return Num(-v if neg else v, len(fraction))


def _aligned(a, b):
    sc = max(a.sc, b.sc)
    return a.v * 10 ** (sc - a.sc), b.v * 10 ** (sc - b.sc), sc


def cmp(a, b):
    x, y, _ = _aligned(a, b)
    return (x > y) - (x < y)


def _trunc_div(p, q):
    """Integer quotient truncated towards zero."""
    r = abs(p) // abs(q)
    return r if (p < 0) == (q < 0) else -r


def add(a, b):
    x, y, sc = _aligned(a, b)
    # Exact cancellation yields the zero of scale 0, whatever the operands.
    if (a.v < 0) != (b.v < 0) and x == -y:
        return Num(0)
    return Num(x + y, sc)


def sub(a, b):
    x, y, sc = _aligned(a, b)
    if (a.v < 0) == (b.v < 0) and x == y:
        return Num(0)
    return Num(x - y, sc)


def neg(a):
    return sub(Num(0), a)


def mul(a, b, s):
    full = a.sc + b.sc
    p = min(full, max(s, a.sc, b.sc))
    return Num(_trunc_div(a.v * b.v, 10 ** (full - p)), p)


def div(a, b, s):
    if b.v == 0:
        raise ZeroDivisionError
    return Num(_trunc_div(a.v * 10 ** (b.sc + s), b.v * 10 ** a.sc), s)


def mod(a, b, s):
    r = max(a.sc, b.sc + s)
    return sub(a, mul(div(a, b, s), b, r))


def to_int(a):
    """The integer part, as a scale assignment keeps it."""
    return _trunc_div(a.v, 10 ** a.sc)


def power(a, b, s):
    e = to_int(b)
    if e == 0:
        return Num(1)
    negative = e < 0
    e = abs(e)
    r = s if negative else min(a.sc * e, max(s, a.sc))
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
    return div(Num(1), t, r) if negative else t


def _settled(g, prev):
    """Equal length and scale, differing at most in the last digit."""
    if g.length() != prev.length():
        return False
    if g.sc == prev.sc:
        return abs(g.v) // 10 == abs(prev.v) // 10
    return cmp(g, prev) == 0


def sqrt(x, s):
    if x.v < 0:
        raise ValueError("square root of a negative number")
    if x.v == 0:
        return Num(0)
    if cmp(x, Num(1)) == 0:
        return Num(1)
    rscale = max(s, x.sc)
    half = Num(5, 1)
    g = Num(1) if cmp(x, Num(1)) < 0 else Num(10 ** (x.length() // 2))
    w = 2
    steps = 0
    while True:
        prev = g
        g = mul(add(div(x, g, w), prev), half, w)
        steps += 1
        if steps > 10000:
            raise NonTermination
        if _settled(g, prev):
            if w < rscale + 1:
                w = min(3 * w, rscale + 1)
                steps = 0
                continue
            break
    return div(g, Num(1), rscale)


ONE, TWO = Num(1), Num(2)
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
    scale = to_int(work)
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
        return sub(ONE, power(Num(10), Num(S), S))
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
    scale = to_int(add(mul(parse("1.1"), Num(S), S), TWO))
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
    scale = to_int(mul(parse("1.5"), Num(S), 0))
    factor = div(div(power(x, n, scale), power(TWO, n, scale), scale), factor, scale)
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
