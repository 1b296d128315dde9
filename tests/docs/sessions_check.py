#!/usr/bin/env python3
"""Nothing is kept between runs, as the README says: what a run leaves in
registers, variables or functions is gone in the next run, which prints
what it prints in a place where neither program ever ran; and no run, at a
pipe or at a terminal, writes a file into its home or working folder.
Usage: sessions_check.py PILK VORN [--editing]
(--editing: the programs were built with the line editor, so the terminal
session waits for it to take each line.)
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from terminal import CTRL_D, Terminal  # noqa: E402

# (program index, the first run's input and output, a second run's input)
RUNS = [
    (0, "5sa [3p]sm la p\n", "5\n", "la p lmx\n"),
    (1, "define f() {\nreturn (7)\n}\nx = 5\nf()\n", "7\n", "x\nf()\n"),
]
# (program index, a line typed and its answer, the keys that end the session)
SESSIONS = [(0, b"2 3+p\r", b"5\r\n", CTRL_D), (1, b"1+1\r", b"2\r\n", b"quit\r")]


def run(program, text, place):
    """The run of program on text in place (its working folder and HOME)."""
    done = subprocess.run([program], input=text, capture_output=True, text=True, timeout=60,
                          cwd=place, env=dict(os.environ, HOME=place))
    return done.stdout, done.stderr, done.returncode


def left_behind(place, allowed=()):
    """Files in place other than those allowed."""
    return [name for name in os.listdir(place) if name not in allowed]


def check_runs(programs, problems):
    for index, first, shown, second in RUNS:
        program = programs[index]
        with tempfile.TemporaryDirectory() as fresh, tempfile.TemporaryDirectory() as used:
            alone = run(program, second, fresh)
            before = run(program, first, used)
            if before != (shown, "", 0):
                problems.append(f"{program} on {first!r}: {before}")
            after = run(program, second, used)
            if after != alone:
                problems.append(f"{program} on {second!r} after {first!r}: {after}, "
                                f"in a fresh place {alone}")
            for place in (fresh, used):
                if left_behind(place):
                    problems.append(f"{program} wrote {left_behind(place)} into its folder")


def check_sessions(programs, editing, problems):
    for index, line, answer, end in SESSIONS:
        with tempfile.TemporaryDirectory() as place:
            os.chdir(place)
            try:
                term = Terminal([programs[index]])
                term.type(line, wait=editing)
                term.wait_for(answer)
                term.type(end, wait=editing)
                status = term.wait_exit()
            except AssertionError as error:
                problems.append(f"{programs[index]} at a terminal: {error}")
                continue
            finally:
                os.chdir("/")
            if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
                problems.append(f"{programs[index]} at a terminal: status {status}")
            for folder, allowed in ((place, ()), (term.home.name, (".editrc",))):
                if left_behind(folder, allowed):
                    problems.append(f"{programs[index]} at a terminal wrote "
                                    f"{left_behind(folder, allowed)}")


def main(argv):
    if len(argv) not in (3, 4):
        sys.exit(__doc__)
    programs = [os.path.abspath(p) for p in argv[1:3]]
    problems = []
    check_runs(programs, problems)
    check_sessions(programs, argv[3:] == ["--editing"], problems)
    for problem in problems:
        print("FAIL", problem)
    print(f"{len(RUNS) + len(SESSIONS)} checks, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
