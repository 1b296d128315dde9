#!/usr/bin/env python3
"""Accuracy of the functions of vorn -l over scales 0 to 100 and a few at 1000.

Usage: accuracy_test.py VORN

Every result must equal the library model's (library_model.py) digit for
digit, and lie within two units of its last place of the value that mpmath
computes with ample guard digits. A few arguments lie where the algorithms
themselves run out of guard digits (huge arguments of s and c, tiny ones of
l, large ones of j at low scales): those are held to the model only, and
their deviation is reported. All evaluations run in one vorn process.
Exits 77 (skipped) when mpmath is missing.
"""

import decimal
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import library_model as model  # noqa: E402

try:
    import mpmath
except ImportError:
    print("mpmath is not installed: accuracy test skipped")
    sys.exit(77)

mp = mpmath.mp
ALLOWED_ULPS = 2
SCALES = range(0, 101)
SEED = 4517
RANDOM_PER_FUNCTION = 150


def pi_quarters():
    """Multiples of pi/4, the branch points of the sine's reduction, written
    to 30 places, and points a little off two of them."""
    mp.dps = 60
    quarter = mpmath.pi / 4
    near = [mpmath.nstr(k * quarter, 31, strip_zeros=False) for k in (1, 2, 3, 4, 6, 8, -3)]
    for k in (2, 6):
        for off in ("-.000001", ".000001"):
            near.append(mpmath.nstr(k * quarter + mpmath.mpf(off), 31, strip_zeros=False))
    return near


ARGUMENTS = {
    "e": ["0", ".001", "-.001", ".5", "-.5", "1", "-1", "2.5", "-2.5", "10", "-10", "50",
          "-50", "1.23456789012345678901234567890"],
    "l": ["1", "1.0001", ".9999", "2", "1.9999999", "2.0000001", ".5", ".4999999", ".5001",
          "10", "3", ".1", ".0000000001", "12345678.9", "1" + "0" * 30, "0", "-2"],
    "s": ["0", ".001", "-.001", ".5", "1", "-1", "3", "10", "-10", "100"] + pi_quarters(),
    "c": ["0", ".001", "-.001", ".5", "1", "-1", "3", "10", "-10", "-100"] + pi_quarters(),
    "a": ["0", ".001", "-.001", ".2", "-.2", ".1999999", ".2000001", "1", "-1", ".9999999",
          "1.0000001", ".5", "2", "-10", "1000", "10000000000"],
}
BESSEL_ARGUMENTS = [("0", "1"), ("1", ".5"), ("2", "-1"), ("-3", "2.5"), ("5", "5"),
                    ("2.7", "3"), ("-2.7", "1.5"), ("0", "0"), ("3", "0"), ("1", "10"),
                    ("-3", "-7.3"), ("10", "20")]
# Held to the model only: the algorithms' own guard digits do not cover them.
BEYOND_GUARD_DIGITS = [("s", ["1000000"]), ("c", ["1000000"]), ("l", ["." + "0" * 29 + "1"])]
AT_SCALE_1000 = [("e", ["1"]), ("l", ["2"]), ("s", ["1"]), ("c", ["1"]), ("a", ["1"]),
                 ("a", [".5"]), ("j", ["2", "1.5"])]

MODEL = {"e": model.exp, "l": model.log, "s": model.sin, "c": model.cos, "a": model.atan,
         "j": model.bessel}


def reference(name, args, scale):
    mp.dps = scale + 60
    x = mpmath.mpf(args[-1])
    if name == "e":
        return mpmath.exp(x)
    if name == "l":
        return mpmath.log(x) if x > 0 else None  # 1 - 10^scale is no logarithm
    if name == "s":
        return mpmath.sin(x)
    if name == "c":
        return mpmath.cos(x)
    if name == "a":
        return mpmath.atan(x)
    return mpmath.besselj(int(mpmath.mpf(args[0])), x)


def within_guard_digits(name, args, scale):
    """Whether the algorithm keeps enough guard digits for this case:
    j's 0.5 * scale extra digits absorb the cancellation of its alternating
    series only for small x or from scale 8 on (for |x| up to 20)."""
    return name != "j" or abs(float(args[1])) <= 5 or scale >= 8


def constant_text(value, places):
    """value with places fraction digits, written as a vorn constant."""
    exact = decimal.Context(prec=100, rounding=decimal.ROUND_DOWN)
    text = format(decimal.Decimal(value).quantize(decimal.Decimal(1).scaleb(-places), context=exact), "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    text = text.replace("0.", ".", 1) if text.lstrip("-").startswith("0.") else text
    return "0" if text in ("", "-0", "0", "-") else text


def random_cases(rng):
    """Arguments drawn over each function's accurate range, at random scales,
    with a random count of fraction digits."""
    draw = {
        "e": lambda: rng.uniform(-60, 60),
        "l": lambda: 10 ** rng.uniform(-12, 30),
        "s": lambda: rng.uniform(-100, 100),
        "c": lambda: rng.uniform(-100, 100),
        "a": lambda: rng.choice((-1, 1)) * 10 ** rng.uniform(-6, 10),
    }
    cases = []
    for name, value in draw.items():
        for _ in range(RANDOM_PER_FUNCTION):
            x = constant_text(value(), rng.randint(0, 30))
            cases.append((name, [x], rng.choice(SCALES), x != "0" or name != "l"))
    for _ in range(RANDOM_PER_FUNCTION):
        n = str(rng.randint(-10, 10)) + rng.choice(("", ".5"))
        x = constant_text(rng.uniform(-20, 20), rng.randint(0, 12))
        scale = rng.choice(SCALES)
        cases.append(("j", [n, x], scale, within_guard_digits("j", [n, x], scale)))
    return cases


def all_cases():
    cases = []
    for scale in SCALES:
        for name, arguments in ARGUMENTS.items():
            cases += [(name, [x], scale, True) for x in arguments]
        for n, x in BESSEL_ARGUMENTS:
            cases.append(("j", [n, x], scale, within_guard_digits("j", [n, x], scale)))
        for name, arguments in BEYOND_GUARD_DIGITS:
            cases.append((name, arguments, scale, False))
    cases += [(name, args, 1000, True) for name, args in AT_SCALE_1000]
    print("random arguments from seed %d" % SEED)
    return cases + random_cases(random.Random(SEED))


def run_vorn(vorn, cases):
    program = "".join("scale=%d\n%s(%s)\n" % (s, name, ",".join(args)) for name, args, s, _ in cases)
    done = subprocess.run([vorn, "-l"], input=program, capture_output=True, text=True, timeout=1200)
    if done.returncode != 0 or done.stderr:
        sys.exit("vorn failed (status %d): %s" % (done.returncode, done.stderr[:2000]))
    # Long results are continued after a backslash at 69 characters.
    lines = done.stdout.replace("\\\n", "").splitlines()
    if len(lines) != len(cases):
        sys.exit("vorn printed %d results for %d calls" % (len(lines), len(cases)))
    return lines


def deviation_ulps(result, name, args, scale):
    true = reference(name, args, scale)
    if true is None:
        return None
    return float((mpmath.mpf(result) - true) * mpmath.mpf(10) ** scale)


def describe(name, args, scale):
    return "scale=%d; %s(%s)" % (scale, name, ",".join(args))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    cases = all_cases()
    results = run_vorn(sys.argv[1], cases)
    failures = []
    worst = {}  # (name, checked) -> (|deviation|, case text, result)
    unmodelled = 0
    for (name, args, scale, checked), result in zip(cases, results):
        try:
            expected = str(MODEL[name](*[model.parse(a) for a in args], scale))
        except model.NonTermination:
            expected = None  # the square root's alternation: no model value
            unmodelled += 1
        if expected is not None and result != expected:
            failures.append("%s gives %s, the model %s" % (describe(name, args, scale), result, expected))
        d = deviation_ulps(result, name, args, scale)
        if d is None:
            continue
        if checked and abs(d) > ALLOWED_ULPS:
            failures.append("%s gives %s, %.2f units of the last place off" % (describe(name, args, scale), result, d))
        key = (name, checked)
        if abs(d) >= worst.get(key, (-1,))[0]:
            worst[key] = (abs(d), describe(name, args, scale), result)
    print("%d evaluations (%d without a model value); worst deviation in units of the last place:"
          % (len(cases), unmodelled))
    for (name, checked), (d, text, result) in sorted(worst.items()):
        kind = "" if checked else " (beyond the guard digits, model only)"
        print("  %s: %.3f at %s%s" % (name, d, text, kind))
    for failure in failures[:50]:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
