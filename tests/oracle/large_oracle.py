#!/usr/bin/env python3
"""Products, quotients and square roots of 20,000 to 80,000 digits, and
2^1000000 and 3^100000 in base 16 as both programs print them, digit for
digit against Python.

At these sizes the default thresholds pick the transform, Newton's
division and the recursive division; the random tests stay below them.
The expected results come from tests/support/arith_model.py, whose exact
integers follow the library's scale and truncation rules, 2^1000000 from
the decimal module, exact at its precision, and 3^100000 from Python's
integers. Usage:
large_oracle.py DRIVER PILK VORN
"""

import decimal
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import arith_model as model  # noqa: E402

sys.set_int_max_str_digits(0)


def digits(rng, count):
    """count digits, the first not 0."""
    return str(rng.randrange(1, 10)) + "".join(rng.choice("0123456789") for _ in range(count - 1))


def number(rng, whole, fraction=0):
    return digits(rng, whole) + ("." + digits(rng, fraction) if fraction else "")


def cases(rng):
    """(what, driver line, expected output) triples."""
    def n(whole, fraction=0):
        return number(rng, whole, fraction)

    def exact(quotient, divisor):  # a dividend that the divisor divides
        q, d = n(quotient), n(divisor)
        return [str(int(q) * int(d)), d]

    table = [
        ("product of 20,000-digit integers", "mul", model.mul, [n(20000), n(20000)], 0),
        ("product of 30,000-digit fractions, truncated", "mul", model.mul,
         [n(15000, 15000), n(14000, 16000)], 20000),
        ("product of 50,000 by 10,000 digits", "mul", model.mul, [n(50000), n(10000)], 0),
        ("square of 30,000 digits of 9", "mul", model.mul, ["9" * 30000] * 2, 0),
        # Transform lengths at their edges: 12,288 coefficients fill a length
        # of three times a power of two, 12,289 take the next power of two.
        ("product filling a transform of 3 * 2^12", "mul", model.mul, [n(55296), n(55305)], 0),
        ("product one past a transform of 3 * 2^12", "mul", model.mul, [n(55305), n(55305)], 0),
        ("square of 55,296 digits of 9, a transform of 3 * 2^12", "mul", model.mul, ["9" * 55296] * 2, 0),
        ("product one past a transform of 2^13", "mul", model.mul, [n(36873), n(36873)], 0),
        ("quotient of 60,000 by 30,000 digits", "div", model.div, [n(60000), n(30000)], 0),
        ("quotient of 40,000-digit quotient and divisor", "div", model.div, [n(80000), n(40000)], 0),
        ("quotient at scale 5,000", "div", model.div, [n(30000, 100), n(20000, 20)], 5000),
        ("quotient of 100,000 by 20,000 digits, in blocks", "div", model.div, [n(100000), n(20000)], 0),
        ("exact quotient of 80,000 by 40,000 digits", "div", model.div, exact(40000, 40000), 0),
        ("exact quotient of 100,000 by 25,000 digits", "div", model.div, exact(75000, 25000), 0),
        ("quotient of 60,000 by 50,000 digits", "div", model.div, [n(60000), n(50000)], 0),
        ("quotient of 30,000 by 12,000 digits", "div", model.div, [n(30000), n(12000)], 0),
        ("remainder of 60,000 by 25,000 digits", "mod", model.mod, [n(60000), n(25000)], 0),
        ("square root of 40,000 digits", "sqrt", model.sqrt, [n(40000)], 0),
        ("square root of 20,000 digits at scale 40,000", "sqrt", model.sqrt, [n(20000)], 40000),
        ("square root of 60,000 digits with a fraction", "sqrt", model.sqrt, [n(50000, 10000)], 10000),
    ]
    for what, op, f, operands, scale in table:
        result = f(*[model.parse(t) for t in operands], scale)
        line = " ".join([op] + operands + [str(scale)])
        yield what, line, "%s:%d" % (model.out(result, 10), result.sc)


def first_difference(actual, expected):
    """Where two texts first differ, with the expected text around it."""
    at = next((k for k, (x, y) in enumerate(zip(actual, expected)) if x != y), min(len(actual), len(expected)))
    return "first difference at character %d of %d\n  expected ...%r\n  actual   ...%r" % (
        at, len(expected), expected[max(0, at - 20):at + 40], actual[max(0, at - 20):at + 40])


def check_driver(driver):
    """Failures of the driver's results, printed."""
    rows = list(cases(random.Random(20261231)))
    text = "".join(line + "\n" for _, line, _ in rows)
    run = subprocess.run([driver], input=text, capture_output=True, text=True, timeout=600)
    got = run.stdout.splitlines()
    failures = 0
    for i, (what, _, expected) in enumerate(rows):
        actual = got[i] if i < len(got) else "<missing>"
        if actual == expected:
            print("ok   ", what)
            continue
        failures += 1
        print("FAIL ", what, "-", first_difference(actual, expected))
    if len(got) != len(rows) or run.returncode != 0 or run.stderr:
        print("driver: %d lines for %d cases, exit status %d, %s"
              % (len(got), len(rows), run.returncode, run.stderr[-2000:]))
        failures += 1
    return failures


def check_power(what, name, program, source, value):
    """Whether program prints value whole, wrapped as the calculators wrap."""
    want = model.wrap(value) + "\n"
    run = subprocess.run([program], input=source, capture_output=True, text=True, timeout=600)
    if run.stdout == want and run.returncode == 0 and not run.stderr:
        print("ok   ", what, "by", name)
        return 0
    print("FAIL  %s by %s: exit status %d, %s; %s"
          % (what, name, run.returncode, run.stderr[-500:] or "nothing on standard error",
             first_difference(run.stdout, want)))
    return 1


def main():
    driver, pilk, vorn = sys.argv[1:4]
    failures = check_driver(driver)
    two = str(decimal.Context(prec=310000, Emax=decimal.MAX_EMAX).power(decimal.Decimal(2), 1000000))
    failures += check_power("2^1000000", "pilk", pilk, "2 1000000^p\n", two)
    failures += check_power("2^1000000", "vorn", vorn, "2^1000000\n", two)
    # Base 16 by transform products in a power-of-two limb base.
    three = format(3 ** 100000, "X")
    failures += check_power("3^100000 in base 16", "pilk", pilk, "16o 3 100000^p\n", three)
    failures += check_power("3^100000 in base 16", "vorn", vorn, "obase=16\n3^100000\n", three)
    print("%d failures" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
