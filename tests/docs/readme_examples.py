#!/usr/bin/env python3
"""Runs every example of README.md and of the manual pages against the
built programs.

A ```console block is a terminal session: a line starting with "$ " is a
command (a here-document's lines belong to it), and the lines up to the
next command are what it prints, standard output and standard error
together. The commands run from the repository root with the built pilk
and vorn first on PATH, and each must end with status 0, every command of
a pipeline included (the examples show no failing command).

The quick start's first command ends in a computation after the build
step; that computation is run against this build and must print the
```text block that follows the command's block.

In a manual page, an example is a .nf block whose first line starts with
"$ ", read the same way once the roff escapes are undone.
"""

import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

BUILD_STEP = "cmake --build --preset release && "
PRESET_DIR = "build/release/"


def fenced_blocks(text):
    """(info string, body, line number) of each fenced block."""
    blocks = []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        match = re.match(r"^```(\S*)\s*$", lines[i])
        if not match:
            i += 1
            continue
        start = i + 1
        i = start
        while i < len(lines) and lines[i] != "```":
            i += 1
        blocks.append((match.group(1), "\n".join(lines[start:i]) + "\n", start + 1))
        i += 1
    return blocks


def session_steps(body):
    """Splits a console block into (command, expected output, line offset)."""
    steps = []
    lines = body.split("\n")[:-1]
    i = 0
    while i < len(lines):
        if not lines[i].startswith("$ "):
            raise ValueError(f"output before any command: {lines[i]!r}")
        offset = i
        command = [lines[i][2:]]
        heredoc = re.search(r"<<-?\s*'?(\w+)'?", lines[i])
        i += 1
        if heredoc:
            while i < len(lines) and lines[i] != heredoc.group(1):
                command.append(lines[i])
                i += 1
            if i == len(lines):
                raise ValueError(f"here-document {heredoc.group(1)} never ends")
            command.append(lines[i])
            i += 1
        output = []
        while i < len(lines) and not lines[i].startswith("$ "):
            output.append(lines[i] + "\n")
            i += 1
        steps.append(("\n".join(command) + "\n", "".join(output), offset))
    return steps


ROFF_ESCAPES = [("\\-", "-"), ("\\(aq", "'"), ("\\(dq", '"'), ("\\&", ""), ("\\e", "\\")]


def manual_sessions(page):
    """(body, line number) of each .nf block of a manual page that holds a session."""
    sessions = []
    for match in re.finditer(r"^\.nf\n(.*?)^\.fi$", page.read_text(), re.M | re.S):
        body = match.group(1)
        for escape, plain in ROFF_ESCAPES:
            body = body.replace(escape, plain)
        if body.startswith("$ "):
            line = page.read_text().count("\n", 0, match.start(1)) + 1
            sessions.append((body, line))
    return sessions


def run(command, root, env):
    """What command prints, both streams together, and its exit status."""
    result = subprocess.run(["bash", "-o", "pipefail", "-c", command], cwd=root, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, timeout=120)
    return result.stdout.decode("utf-8", "replace"), result.returncode


def quick_start_check(blocks, build_dir):
    """The quick start's computation: (command, expected) or an error text."""
    for index, (info, body, line) in enumerate(blocks):
        if info == "sh" and BUILD_STEP in body:
            command = body.split(BUILD_STEP, 1)[1].strip()
            command = command.replace(PRESET_DIR, str(build_dir) + "/")
            following = [b for b in blocks[index + 1:] if b[0] == "text"]
            if not following:
                return None, f"line {line}: no ```text block shows what the quick start prints"
            return (command, following[0][1], line), None
    return None, f"no ```sh block contains {BUILD_STEP!r}"


def main(argv):
    if len(argv) < 5:
        print(f"usage: {argv[0]} README PILK VORN BUILD_DIR [PAGE ...]", file=sys.stderr)
        return 2
    readme, pilk, vorn, build_dir = (Path(a).resolve() for a in argv[1:5])
    pages = [Path(a).resolve() for a in argv[5:]]
    root = readme.parent
    blocks = fenced_blocks(readme.read_text())
    failures = passed = 0
    programs_seen = set()
    with tempfile.TemporaryDirectory() as bin_dir:
        for name, path in (("pilk", pilk), ("vorn", vorn)):
            os.symlink(path, os.path.join(bin_dir, name))
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""))
        checks = []
        sessions = [("README.md", body, line) for info, body, line in blocks if info == "console"]
        for page in pages:
            sessions += [(page.name, body, line) for body, line in manual_sessions(page)]
        for source, body, line in sessions:
            try:
                steps = session_steps(body)
            except ValueError as error:
                print(f"{source}:{line}: {error}", file=sys.stderr)
                failures += 1
                continue
            checks += [(command, expected, f"{source}:{line + offset}")
                       for command, expected, offset in steps]
        quick, error = quick_start_check(blocks, build_dir)
        if error:
            print(f"README.md: {error}", file=sys.stderr)
            failures += 1
        else:
            command, expected, line = quick
            checks.append((command, expected, f"README.md:{line}"))
        for command, expected, line in checks:
            programs_seen |= {p for p in ("pilk", "vorn") if re.search(rf"\b{p}\b", command)}
            actual, status = run(command, root, env)
            if actual == expected and status == 0:
                passed += 1
                continue
            failures += 1
            print(f"{line}: {command.strip()}\n--- shown\n{expected}"
                  f"--- printed, exit status {status}\n{actual}---", file=sys.stderr)
    for program in sorted({"pilk", "vorn"} - programs_seen):
        print(f"README.md: no example runs {program}", file=sys.stderr)
        failures += 1
    print(f"{passed} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
