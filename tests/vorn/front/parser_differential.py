#!/usr/bin/env python3
"""Differential test of vorn's parser: random programs made of fragments go
through vorn and through a reference built from an LALR(1) grammar with the
same actions; standard output, standard error and the exit status must agree
under -c with and without -w, -s and -l.

Usage: parser_differential.py VORN REFERENCE [CASES] [SEED]"""

import random
import subprocess
import sys

FRAGMENTS = [
    'x', 'y', 'a[', ']', 'f(', 'g(', ')', '(', '{', '}', '\n', '\n', '\n', ';', ';', ',', '=', '+=',
    '-', '+', '*', '/', '^', '<', '==', '&&', '||', '!', '++', '--', '1', '0', '2', '.5', '"s"',
    'if (', 'while (', 'for (', 'else', 'break', 'continue', 'return', 'return (', 'print',
    'define f(', 'define g(x,y[]) {\n', 'auto ', 'halt', 'scale', 'scale(', 'ibase', 'last', '.',
    'read()', 'length(', 'sqrt(', 'b[]', 'xy', '$', '/* c */', '\\\n', ' ', 'define h() {\n',
    'auto a, b\n', 'auto z;', 'define f(a) {\n', '}\n', 'while (x) {\n', 'for (i=0;i<2;i++) {\n',
    'if (x) {\n', '} else {\n', 'e(1)', 'define e(x) {\n', 'x = y < z', 'a[i]++', '--a[1]',
    'f(a[], x, b[1])', 'print "a", x\n',
]
OPTION_SETS = (['-c'], ['-c', '-w'], ['-c', '-s'], ['-c', '-l'])


def run(program, options, text):
    r = subprocess.run([program] + options, input=text.encode(), capture_output=True, timeout=60)
    return r.stdout, r.stderr, r.returncode


def main():
    vorn, reference = sys.argv[1], sys.argv[2]
    cases = int(sys.argv[3]) if len(sys.argv) > 3 else 400
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 20261222
    print(f'seed {seed}, {cases} programs')
    rng = random.Random(seed)
    failed = 0
    for _ in range(cases):
        pieces = (rng.choice(FRAGMENTS) + (' ' if rng.random() < 0.3 else '') for _ in range(rng.randint(1, 40)))
        text = ''.join(pieces) + ('\n' if rng.random() < 0.8 else '')
        for options in OPTION_SETS:
            got, want = run(vorn, options, text), run(reference, options, text)
            if got != want:
                failed += 1
                print(f'MISMATCH {options} {text!r}\n  vorn:      {got}\n  reference: {want}')
                break
    print(f'{cases - failed} passed, {failed} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
