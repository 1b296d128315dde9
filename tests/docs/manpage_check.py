#!/usr/bin/env python3
"""Checks a manual page: groff formats it without a single warning, it
has the sections a reader looks for, and every option that the program
takes is described in a tagged paragraph: manpage_check.py PAGE OPTION..."""

import re
import shutil
import subprocess
import sys
from pathlib import Path

SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "INTERACTIVE USE", "EXIT STATUS", "COPYRIGHT",
            "SEE ALSO"]


def main(argv):
    if len(argv) < 2:
        print(f"usage: {argv[0]} PAGE OPTION...", file=sys.stderr)
        return 2
    page = Path(argv[1])
    problems = []
    if shutil.which("groff") is None:
        print("groff is missing: apt-get install groff-base", file=sys.stderr)
        return 1
    result = subprocess.run(["groff", "-ww", "-z", "-man", str(page)],
                            capture_output=True, text=True, timeout=60)
    if result.returncode != 0 or result.stderr:
        problems.append(f"groff -ww: status {result.returncode}\n{result.stderr}")
    text = page.read_text()
    headings = re.findall(r'^\.SH\s+"?([^"\n]+)"?\s*$', text, re.M)
    problems += [f"no {name} section" for name in SECTIONS if name not in headings]
    tags = re.findall(r"^\.TP\n(.*)$", text, re.M)
    tagged = set()
    for tag in tags:
        plain = re.sub(r"\\f[BIRP]|\\c|\"", "", tag).replace("\\-", "-")
        tagged |= set(re.findall(r"-[-\w]+", plain))
    problems += [f"option {option} is not described"
                 for option in argv[2:] if option not in tagged]
    for problem in problems:
        print(f"{page}: {problem}", file=sys.stderr)
    print(f"{0 if problems else 1} passed, {1 if problems else 0} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
