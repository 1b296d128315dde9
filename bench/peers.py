#!/usr/bin/env python3
"""The decimal peer of the whole-program runner: each workload of
run_peers.py done with Python's decimal module.

Usage: peers.py WORKLOAD N < input

For the repeated workloads (mulrep, divrep) N is the count of repetitions
and the input holds the operands.

The math-library workloads (pi, e, l, s) run the same algorithms as vorn's
library, step by step with the same truncations (class Calc below), so both
sides do the same work and print the same digits.
"""

import decimal
import sys
from decimal import Decimal, ROUND_DOWN

decimal.getcontext().prec = decimal.MAX_PREC
decimal.getcontext().Emax = decimal.MAX_EMAX
decimal.getcontext().Emin = decimal.MIN_EMIN
EXACT = decimal.getcontext().copy()


def truncate(x, scale):
    """x cut (never rounded) to scale fraction digits, zero with plus sign."""
    q = x.quantize(Decimal(1).scaleb(-scale), rounding=ROUND_DOWN, context=EXACT)
    return q.copy_abs() if q.is_zero() else q


def scale_of(x):
    return max(0, -x.as_tuple().exponent)


def quotient(a, b, scale):
    """a / b truncated to scale digits."""
    ctx = EXACT.copy()
    ctx.rounding = ROUND_DOWN
    ctx.prec = max(1, a.adjusted() - b.adjusted() + scale + 3)
    return truncate(ctx.divide(a, b), scale)


class Calc:
    """Arithmetic with the calculators' truncation rules at a current scale."""

    def __init__(self, scale):
        self.scale = scale

    def add(self, a, b):
        s = a + b
        return Decimal(0) if s.is_zero() and a and b and (a == -b) else s

    def sub(self, a, b):
        s = a - b
        return Decimal(0) if s.is_zero() and a == b else s

    def mul(self, a, b):
        sa, sb = scale_of(a), scale_of(b)
        return truncate(a * b, min(sa + sb, max(self.scale, sa, sb)))

    def div(self, a, b):
        return quotient(a, b, self.scale)

    def mod(self, a, b):
        sa, sb = scale_of(a), scale_of(b)
        t = self.mul_at(quotient(a, b, self.scale), b, max(sa, sb + self.scale))
        return self.sub(a, t)

    def mul_at(self, a, b, scale):
        saved, self.scale = self.scale, scale
        r = self.mul(a, b)
        self.scale = saved
        return r

    def set_scale(self, x):
        self.scale = int(x)  # the assignment keeps the integer part

    def compare_ext_ignore_last(self, g, prev):
        """The square root's convergence test: equal, or equal length and
        scale with only the last digit different."""
        def parts(x):
            t = x.copy_abs().as_tuple()
            digits = ''.join(map(str, t.digits))
            sc = max(0, -t.exponent)
            digits = digits + '0' * max(0, t.exponent)
            intpart = digits[:len(digits) - sc] if sc else digits
            intpart = intpart.lstrip('0') or '0'
            frac = digits[len(digits) - sc:] if sc else ''
            frac = frac.rjust(sc, '0')
            return intpart, frac
        ia, fa = parts(g)
        ib, fb = parts(prev)
        if len(ia) != len(ib):
            return 1
        da, db = ia + fa, ib + fb
        m = len(ia) + min(len(fa), len(fb))
        for i in range(m):
            if da[i] != db[i]:
                if len(fa) == len(fb) and i == m - 1:
                    return 0
                return 1
        if len(fa) == len(fb):
            return 0
        extra = fa[len(fb):] if len(fa) > len(fb) else fb[len(fa):]
        return 1 if extra.strip('0') else 0

    def sqrt(self, x):
        """The calculators' Newton iteration with its growing working scale."""
        if x.is_zero():
            return Decimal(0)
        if x == 1:
            return Decimal(1)
        rscale = max(self.scale, scale_of(x))
        half = Decimal('0.5')
        if x < 1:
            g = Decimal(1)
        else:
            n = len(str(int(x)))
            g = Decimal(10) ** (n // 2)
        w = 2
        while True:
            prev = g
            g = quotient(x, g, w)
            g = self.add(g, prev)
            g = self.mul_at(g, half, w)
            if self.compare_ext_ignore_last(g, prev) == 0:
                if w < rscale + 1:
                    w = min(3 * w, rscale + 1)
                else:
                    break
        return quotient(g, Decimal(1), rscale)


def lib_a(c, x):
    """The library arctangent."""
    consts_1 = ['.7853981633974483096156608', '.7853981633974483096156608458198757210492',
                '.785398163397448309615660845819875721049292349843776455243736']
    consts_2 = ['.1973955598498807583700497', '.1973955598498807583700497651947902934475',
                '.197395559849880758370049765194790293447585103787852101517688']
    sign = Decimal(1)
    if x < 0:
        sign, x = Decimal(-1), -x
    S = c.scale
    for value, consts in ((Decimal(1), consts_1), (Decimal('.2'), consts_2)):
        if x == value:
            for limit, k in zip((25, 40, 60), consts):
                if S <= limit:
                    return c.div(Decimal(k), sign)
    a2 = Decimal(0)
    count = Decimal(0)
    if x > Decimal('.2'):
        c.set_scale(S + 5)
        a2 = lib_a(c, Decimal('.2'))
    c.set_scale(S + 3)
    while x > Decimal('.2'):
        count = c.add(count, Decimal(1))
        x = c.div(c.sub(x, Decimal('.2')), c.add(Decimal(1), c.mul(x, Decimal('.2'))))
    power = x
    total = x
    mxs = c.mul(-x, x)
    index = Decimal(3)
    while True:
        power = c.mul(power, mxs)
        term = c.div(power, index)
        if term.is_zero():
            c.set_scale(S)
            return c.div(c.add(c.mul(count, a2), total), sign)
        total = c.add(total, term)
        index = c.add(index, Decimal(2))


def lib_e(c, x):
    """The library exponential."""
    negative = False
    if x < 0:
        negative, x = True, -x
    S = c.scale
    working = c.add(c.add(Decimal(6), Decimal(S)), c.mul(Decimal('.44'), x))
    c.set_scale(scale_of(x) + 1)
    halvings = 0
    while x > 1:
        halvings += 1
        x = c.div(x, Decimal(2))
        c.set_scale(c.scale + 1)
    c.set_scale(working)
    total = c.add(Decimal(1), x)
    power, factorial, index = x, Decimal(1), Decimal(2)
    while True:
        power = c.mul(power, x)
        factorial = c.mul(factorial, index)
        term = c.div(power, factorial)
        if term.is_zero():
            break
        total = c.add(total, term)
        index = c.add(index, Decimal(1))
    for _ in range(halvings):
        total = c.mul(total, total)
    c.set_scale(S)
    return c.div(Decimal(1), total) if negative else c.div(total, Decimal(1))


def lib_l(c, x):
    """The library logarithm, for x above zero."""
    S = c.scale
    c.set_scale(S + 6)
    factor = Decimal(2)
    while x >= 2:
        factor = c.mul(factor, Decimal(2))
        x = c.sqrt(x)
    while x <= Decimal('.5'):
        factor = c.mul(factor, Decimal(2))
        x = c.sqrt(x)
    power = c.div(c.sub(x, Decimal(1)), c.add(x, Decimal(1)))
    total = power
    square = c.mul(power, power)
    index = Decimal(3)
    while True:
        power = c.mul(power, square)
        term = c.div(power, index)
        if term.is_zero():
            total = c.mul(factor, total)
            c.set_scale(S)
            return c.div(total, Decimal(1))
        total = c.add(total, term)
        index = c.add(index, Decimal(2))


def lib_s(c, x):
    """The library sine."""
    S = c.scale
    c.set_scale(c.add(c.mul(Decimal('1.1'), Decimal(S)), Decimal(2)))
    quarter_pi = lib_a(c, Decimal(1))
    negative = False
    if x < 0:
        negative, x = True, -x
    c.set_scale(0)
    multiple = c.div(c.add(c.div(x, quarter_pi), Decimal(2)), Decimal(4))
    x = c.sub(x, c.mul(c.mul(Decimal(4), multiple), quarter_pi))
    if not c.mod(multiple, Decimal(2)).is_zero():
        x = -x
    c.set_scale(S + 2)
    term = x
    total = x
    mxs = c.mul(-x, x)
    index = Decimal(3)
    while True:
        term = c.mul(term, c.div(mxs, c.mul(index, c.sub(index, Decimal(1)))))
        if term.is_zero():
            c.set_scale(S)
            return c.div(-total, Decimal(1)) if negative else c.div(total, Decimal(1))
        total = c.add(total, term)
        index = c.add(index, Decimal(2))


def show(x):
    """Prints like the calculators: no 0 before the point."""
    s = format(x, 'f')
    if s.startswith('0.'):
        s = s[1:]
    elif s.startswith('-0.'):
        s = '-' + s[2:]
    print(s)


def main():
    w, n = sys.argv[1], int(sys.argv[2])
    words = sys.stdin.read().split() if w in ('mul', 'div', 'echo', 'mulrep', 'divrep') else []
    if w == 'mul':
        show(Decimal(words[0]) * Decimal(words[1]))
    elif w == 'div':
        show(Decimal(words[0]).__floordiv__(Decimal(words[1])))
    elif w == 'inv7':
        show(quotient(Decimal(1), Decimal(7), n))
    elif w == 'sqrt2':
        ctx = EXACT.copy()
        ctx.prec, ctx.rounding = n + 1, ROUND_DOWN
        show(truncate(ctx.sqrt(Decimal(2)), n))
    elif w == 'pow2':
        show(Decimal(2) ** n)
    elif w == 'pow3hex':  # decimal has no other bases: the peer is Python's int
        print(format(3 ** n, 'X'))
    elif w == 'pi':
        c = Calc(n)
        show(c.mul(Decimal(4), lib_a(c, Decimal(1))))
    elif w in ('e', 'l', 's'):
        c = Calc(n)
        f = {'e': lib_e, 'l': lib_l, 's': lib_s}[w]
        show(f(c, Decimal({'e': 1, 'l': 2, 's': 1}[w])))
    elif w == 'sum':
        total, i, one, limit = Decimal(0), Decimal(1), Decimal(1), Decimal(n)
        while i <= limit:
            total += i
            i += one
        show(total)
    elif w == 'fact':
        f, i, one, limit = Decimal(1), Decimal(2), Decimal(1), Decimal(n)
        while i <= limit:
            f *= i
            i += one
        show(f)
    elif w == 'mulrep':  # N is the count of repetitions
        a, b = Decimal(words[0]), Decimal(words[1])
        for _ in range(n):
            c = a * b
        show(c)
    elif w == 'divrep':  # (A * C) // B, N times
        p, b = Decimal(words[0]) * Decimal(words[1]), Decimal(words[2])
        for _ in range(n):
            q = p // b
        show(q)
    elif w == 'echo':
        show(Decimal(words[0]))
    else:
        sys.exit('peers.py: unknown workload ' + w)


if __name__ == '__main__':
    main()
