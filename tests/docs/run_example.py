#!/usr/bin/env python3
"""Runs one program of examples/ and compares what it prints with its
expected output: run_example.py EXPECTED [--stdin FILE] -- COMMAND...

The program must print exactly the expected text, nothing on standard
error, and end with status 0."""

import subprocess
import sys
from pathlib import Path


def main(argv):
    if "--" not in argv or len(argv) < 4:
        print(f"usage: {argv[0]} EXPECTED [--stdin FILE] -- COMMAND...", file=sys.stderr)
        return 2
    split = argv.index("--")
    options, command = argv[1:split], argv[split + 1:]
    expected = Path(options[0]).read_text()
    stdin = Path(options[2]).read_bytes() if options[1:2] == ["--stdin"] else b""
    result = subprocess.run(command, input=stdin, capture_output=True, timeout=300)
    out = result.stdout.decode("utf-8", "replace")
    err = result.stderr.decode("utf-8", "replace")
    problems = []
    if out != expected:
        problems.append(f"--- expected\n{expected}--- printed\n{out}---")
    if err:
        problems.append(f"standard error:\n{err}")
    if result.returncode != 0:
        problems.append(f"exit status {result.returncode}")
    for problem in problems:
        print(problem, file=sys.stderr)
    print(f"{0 if problems else 1} passed, {1 if problems else 0} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
