#!/usr/bin/env python3
"""The programs of a cross build print byte for byte what those of the
native build print.

The tests named by TESTS run twice, as ctest would run them, once in each
build tree, with every program of the tree they start replaced by a
recorder that runs it and logs its standard input, both output streams and
its exit status. The two logs must be equal, run for run: the README's and
the manual pages' examples, the example programs, and every random case of
the differential tests, whatever those tests conclude themselves.

Usage: same_outputs.py NATIVE_BUILD CROSS_BUILD [JOBS]
       same_outputs.py --record LOG NAME COMMAND...   (the recorder itself)
"""

import hashlib
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

TESTS = (r"^(docs_readme_examples|docs_example_.*\.(pilk|vorn)|pilk_differential|vorn_oracle|"
         "number_oracle|number_large_oracle|vorn_library_accuracy)$")
EMULATED = "emulated"  # the tree of scripts that start a cross build's programs


def record(log, name, command):
    """Runs command on this process's input; logs the run and passes its
    output and status on. A non-empty name is the program's argv[0]."""
    given = sys.stdin.buffer.read()
    argv = [name or command[0]] + command[1:]
    # Both streams to one file keep their order there.
    out, err = os.fstat(1), os.fstat(2)
    merged = (out.st_dev, out.st_ino) == (err.st_dev, err.st_ino)
    run = subprocess.run(argv, executable=command[0], input=given, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT if merged else subprocess.PIPE)
    run.stderr = run.stderr or b""
    with open(log, "a") as out:
        out.write(json.dumps({"stdin": hashlib.sha256(given).hexdigest(),
                              "input": given[:120].decode("utf-8", "replace"),
                              "stdout": run.stdout.decode("utf-8", "replace"),
                              "stderr": run.stderr.decode("utf-8", "replace"),
                              "status": run.returncode}) + "\n")
    sys.stdout.buffer.write(run.stdout)
    sys.stderr.buffer.write(run.stderr)
    return run.returncode if run.returncode >= 0 else 128 - run.returncode


def listed_tests(build):
    shown = subprocess.run(["ctest", "--test-dir", str(build), "--show-only=json-v1", "-R", TESTS],
                           capture_output=True, text=True, check=True)
    tests = {}
    for test in json.loads(shown.stdout)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        tests[test["name"]] = (test["command"], properties.get("WORKING_DIRECTORY", str(build)))
    return tests


def recorder(script, log, real, shim, emulated):
    """A recorder at shim for the program at real, or for the script that
    starts it through the emulator."""
    if emulated:
        # The script's own command, so that the emulator names the program
        # by the path it was started by, as in the cross build's tests.
        command = real.read_text().split("exec ", 1)[1]
        body = f'exec "{sys.executable}" "{script}" --record "{log}" "" {command}'
    else:
        body = f'exec "{sys.executable}" "{script}" --record "{log}" "$0" "{real}" "$@"\n'
    shim.parent.mkdir(parents=True, exist_ok=True)
    shim.write_text("#!/bin/sh\n" + body)
    shim.chmod(0o755)


def run_test(build, command, cwd, work):
    """(status, [run, ...]) of one test of a build tree, with its scratch
    folder work."""
    programs = build / EMULATED if (build / EMULATED).is_dir() else build
    shims, log = work / "shims", work / "log"
    args = []
    for arg in command:
        if arg == str(programs) or arg.startswith(str(programs) + "/"):
            shim = shims / Path(arg).relative_to(programs)
            if Path(arg).is_file():
                recorder(Path(__file__).resolve(), log, Path(arg), shim, programs.name == EMULATED)
            arg = str(shim)
        args.append(arg)
    work.mkdir(parents=True, exist_ok=True)
    log.write_text("")
    done = subprocess.run(args, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=1800)
    runs = [json.loads(line) for line in log.read_text().splitlines()]
    for run in runs:  # a program's name may hold the scratch folder's
        for key in ("stdout", "stderr"):
            run[key] = run[key].replace(str(work), "<scratch>")
    if done.returncode != 0:
        print(f"{command[1]} in {build}: exit status {done.returncode}\n"
              + done.stdout.decode("utf-8", "replace")[-2000:]
              + done.stderr.decode("utf-8", "replace")[-2000:])
    return done.returncode, runs


def run_tests(builds, work, jobs):
    """{test: [(status, runs) for each build]} for the tests both list."""
    listed = [listed_tests(build) for build in builds]
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = {name: [pool.submit(run_test, build, *tests[name], work / str(i) / name)
                          for i, (build, tests) in enumerate(zip(builds, listed)) if name in tests]
                   for name in sorted(set().union(*listed))}
        return {name: [f.result() for f in done] for name, done in futures.items()}


def first_difference(native, cross):
    if not native:
        return "no program run was recorded"
    if len(native) != len(cross):
        return f"{len(native)} runs natively, {len(cross)} in the cross build"
    for i, (a, b) in enumerate(zip(native, cross)):
        if a != b:
            keys = [k for k in a if a[k] != b.get(k)]
            return (f"run {i + 1} (input {a['input']!r}) differs in {', '.join(keys)}:\n"
                    + "".join(f"  {k}: native {str(a[k])[:300]!r}\n"
                              f"  {' ' * len(k)}  cross  {str(b[k])[:300]!r}\n" for k in keys))
    return None


def main(argv):
    if len(argv) >= 5 and argv[1] == "--record":
        return record(argv[2], argv[3], argv[4:])
    if len(argv) not in (3, 4):
        sys.exit(__doc__)
    builds = [Path(a).resolve() for a in argv[1:3]]
    jobs = int(argv[3]) if len(argv) > 3 else os.cpu_count()
    with tempfile.TemporaryDirectory() as work:
        results = run_tests(builds, Path(work), jobs)
    passed = failed = runs = 0
    for name, both in results.items():
        if len(both) != 2:
            print(f"FAIL {name}: in one build only")
            failed += 1
            continue
        (native_status, native), (cross_status, cross) = both
        difference = first_difference(native, cross)
        if difference is None and native_status == 0 and cross_status == 0:
            passed += 1
            runs += len(native)
            continue
        failed += 1
        print(f"FAIL {name}: exit status native {native_status}, cross {cross_status}"
              + (f"; {difference}" if difference else ""))
    print(f"{runs} program runs of {passed} tests byte-identical")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
