"""An exact model of the number library's arithmetic, for the Python tests.

A number is a Num: the integer v and its count sc of fraction digits, the
value v / 10**sc. Every operation follows the library's rules for result
scales and truncates towards zero, never rounds; the square root replays
the library's Newton iteration step by step. Python's integers keep it
exact at any length. The differential tests of the number library, pilk
and vorn and the model of vorn's math library all compute with it.
"""

LINE_LENGTH = 69  # characters of a printed line before its continuation
DIGITS = "0123456789ABCDEF"
STEP_LIMIT = 10000  # Newton steps at one working scale before giving up


class Num:
    """A decimal number v / 10**sc with its own count sc of fraction digits;
    1.50 and 1.5 are different Nums of equal value."""

    __slots__ = ("v", "sc")

    def __init__(self, v, sc=0):
        self.v = v
        self.sc = sc

    def __str__(self):
        return out(self, 10)

    def __repr__(self):
        return "Num(%d, %d)" % (self.v, self.sc)


ZERO = Num(0)
ONE = Num(1)
HALF = Num(5, 1)


class Unsettled(Exception):
    """The square root's guesses alternate for ever at one working scale."""


def parse(text):
    """A constant as the library reads it: the scale is the count of digits
    written after the point, zeros included ("1.50" has scale 2)."""
    text = text.strip()
    negative = text.startswith("-")
    whole, _, fraction = text.lstrip("-").partition(".")
    v = int((whole or "0") + fraction)
    return Num(-v if negative else v, len(fraction))


def length(n):
    """The count of integer digits, at least 1 (as in 0.5)."""
    return len(str(abs(n.v) // 10 ** n.sc))


def _aligned(a, b):
    sc = max(a.sc, b.sc)
    return a.v * 10 ** (sc - a.sc), b.v * 10 ** (sc - b.sc), sc


def cmp(a, b):
    """-1, 0 or 1 as a is below, equal to or above b in value; the scales
    do not count (1.50 equals 1.5)."""
    x, y, _ = _aligned(a, b)
    return (x > y) - (x < y)


def _trunc_div(p, q):
    """The integer quotient truncated towards zero."""
    r = abs(p) // abs(q)
    return r if (p < 0) == (q < 0) else -r


def integer_part(n):
    """The value truncated towards zero to an integer."""
    return _trunc_div(n.v, 10 ** n.sc)


def add(a, b):
    """a + b exactly, at the greater of the two scales (0 + 0.00 is 0.00);
    an exact cancellation of nonzero operands gives the zero of scale 0."""
    x, y, sc = _aligned(a, b)
    if x == -y and x != 0:
        return ZERO
    return Num(x + y, sc)


def sub(a, b):
    """a - b exactly, at the greater of the two scales; equal values give
    the zero of scale 0 (0.00 - 0 is 0)."""
    x, y, sc = _aligned(a, b)
    if x == y:
        return ZERO
    return Num(x - y, sc)


def mul(a, b, scale):
    """a * b truncated to the smaller of sa + sb (the exact product) and the
    greater of scale, sa and sb."""
    full = a.sc + b.sc
    p = min(full, max(scale, a.sc, b.sc))
    return Num(_trunc_div(a.v * b.v, 10 ** (full - p)), p)


def div(a, b, scale):
    """a / b truncated to exactly scale fraction digits, whatever the scales
    of a and b; a zero divisor raises ZeroDivisionError (the library
    refuses)."""
    if b.v == 0:
        raise ZeroDivisionError
    return Num(_trunc_div(a.v * 10 ** (b.sc + scale), b.v * 10 ** a.sc), scale)


def mod(a, b, scale):
    """a - (a / b) * b, the quotient truncated at scale and the product at
    the greater of sa and sb + scale; a zero divisor raises
    ZeroDivisionError."""
    r = max(a.sc, b.sc + scale)
    return sub(a, mul(div(a, b, scale), b, r))


def power(a, e, scale):
    """a to the integer power e by repeated squaring, every product
    truncated at the working scale r: scale for e < 0, else the smaller of
    sa * e and the greater of scale and sa. e = 0 gives 1 (scale 0); e < 0
    ends with 1 / t at r, which raises ZeroDivisionError when t is zero
    (the library then leaves its result as it was)."""
    if e == 0:
        return ONE
    negative = e < 0
    e = abs(e)
    r = scale if negative else min(a.sc * e, max(scale, a.sc))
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
    return div(ONE, t, r) if negative else t


def settled(g, prev):
    """The square root's convergence test on magnitudes: equal integer-digit
    counts, and then equal scales with all digits alike but the last, or
    different scales with equal values."""
    if length(g) != length(prev):
        return False
    if g.sc == prev.sc:
        return abs(g.v) // 10 == abs(prev.v) // 10
    return abs(g.v) * 10 ** prev.sc == abs(prev.v) * 10 ** g.sc


def keep_smaller(prev, g):
    """The library's end of an alternation: it settles on the smaller of the
    two guesses."""
    return prev if cmp(prev, g) < 0 else g


def _newton(x, g, w, on_alternation):
    """Newton steps g = (x / g + g) * 0.5 at working scale w until a guess
    passes the test of settled(). A guess equal in value to the one two
    steps back means that the guesses alternate for ever: on_alternation
    (prev, g) then picks the guess to keep, or, when it is None, Unsettled
    is raised."""
    before = None
    for _ in range(STEP_LIMIT):
        prev, g = g, mul(add(div(x, g, w), g), HALF, w)
        if settled(g, prev):
            return g
        if before is not None and cmp(g, before) == 0:
            if on_alternation is None:
                raise Unsettled
            return on_alternation(prev, g)
        before = prev
    raise Unsettled


def sqrt(x, scale, on_alternation=None):
    """The square root by Newton's iteration: a negative x raises ValueError;
    0 and any value equal to 1 give themselves at scale 0. Otherwise, with
    rscale the greater of scale and sx, the first guess is 1 for x < 1 and
    10 ** (length(x) // 2) above; the iteration runs at working scale 2
    and, each time a guess settles, goes on at min(3 * w, rscale + 1), until
    a guess settles at rscale + 1; that guess cut to rscale is the root."""
    if x.v < 0:
        raise ValueError("square root of a negative number")
    if x.v == 0:
        return ZERO
    if cmp(x, ONE) == 0:
        return ONE
    rscale = max(scale, x.sc)
    g = ONE if cmp(x, ONE) < 0 else Num(10 ** (length(x) // 2))
    w = 2
    while True:
        g = _newton(x, g, w, on_alternation)
        if w >= rscale + 1:
            return div(g, ONE, rscale)
        w = min(3 * w, rscale + 1)


def _digit_text(digits, base, leading_space):
    """Digits of a base up to 16 as characters; of a larger base as decimal
    groups as wide as base - 1, each after a space (the first only when
    leading_space)."""
    if base <= 16:
        return "".join(DIGITS[d] for d in digits)
    width = len(str(base - 1))
    text = " ".join(str(d).zfill(width) for d in digits)
    return " " + text if leading_space and digits else text


def out(n, base):
    """The text the library prints for n in base: "0" for any zero; a minus
    sign; the integer digits (none when the integer part is 0); then, when
    sc > 0, a point and as many digits as it takes for base ** count to
    reach 10 ** sc, the fraction times base ** count truncated."""
    if n.v == 0:
        return "0"
    sign = "-" if n.v < 0 else ""
    whole, fraction = divmod(abs(n.v), 10 ** n.sc)
    if base == 10:
        return sign + (str(whole) if whole else "") + ("." + str(fraction).zfill(n.sc) if n.sc else "")
    digits = []
    while whole:
        whole, d = divmod(whole, base)
        digits.append(d)
    text = sign + _digit_text(digits[::-1], base, True)
    if n.sc == 0:
        return text
    count, reach = 0, 1
    while reach < 10 ** n.sc:
        count += 1
        reach *= base
    value = fraction * base ** count // 10 ** n.sc
    digits = []
    for _ in range(count):
        value, d = divmod(value, base)
        digits.append(d)
    return text + "." + _digit_text(digits[::-1], base, False)


def wrap(text):
    """text as the calculators print numbers: after 69 characters of a line,
    a backslash and a newline before the next character."""
    pieces, column = [], 0
    for c in text:
        if c == "\n":
            column = 0
        elif column == LINE_LENGTH:
            pieces.append("\\\n")
            column = 1
        else:
            column += 1
        pieces.append(c)
    return "".join(pieces)
