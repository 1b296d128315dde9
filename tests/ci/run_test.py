#!/usr/bin/env python3
"""The CI script's control flow: .ci/run, copied into a scratch tree, runs
against stand-ins for cmake, the compilers' probe, apt-get and the fuzz
harnesses. A clean run must run every workflow and harness and pass; a
failure planted in any one job (each command the clean run logged, in
turn) must make the script exit non-zero and name the job. Other scripts
of .ci/ are replaced by stand-ins too, so a job added there is planted
the same way. Usage: run_test.py SOURCE_DIR
"""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
from pathlib import Path

WORKFLOWS = ["workflow release", "workflow asan", "workflow noedit"]

# Each stand-in logs the job it plays to $CI_TEST_LOG and fails when that
# job is $CI_TEST_PLANT.
PLAY = '''
echo "$job" >>"$CI_TEST_LOG"
if [ "$job" = "$CI_TEST_PLANT" ]; then echo "planted failure in $job" >&2; exit 1; fi
'''

CMAKE = '''#!/bin/sh
case "$1" in
  --workflow) job="workflow $3" ;;
  --build)
    job="fuzz build"
    shift 3  # --build DIR --target
    mkdir -p build/fuzz/tests/fuzz
    for target in "$@"; do ln -sf "$(dirname "$0")/fuzz_harness" "build/fuzz/tests/fuzz/$target"; done ;;
  *) job="fuzz configure" ;;
esac
''' + PLAY

# Linked as build/fuzz/tests/fuzz/<name>_fuzz.
HARNESS = '''#!/bin/sh
name=$(basename "$0")
job="fuzz ${name%_fuzz}"
''' + PLAY + 'echo "Done 1 runs in 0 second(s)"\n'

SCRIPT = '#!/bin/sh\njob="script %s"\n' + PLAY


def make_program(path, text):
    path.write_text(text)
    path.chmod(path.stat().st_mode | stat.S_IXUSR)


def scratch_tree(source, work):
    """A tree holding a copy of .ci/run and stand-ins; gives (script, env)."""
    ci = work / "tree" / ".ci"
    ci.mkdir(parents=True)
    shutil.copy(source / ".ci" / "run", ci / "run")
    for other in sorted((source / ".ci").iterdir()):
        if other.name != "run":
            make_program(ci / other.name, SCRIPT % other.name)
    bin_dir = work / "bin"
    bin_dir.mkdir()
    make_program(bin_dir / "cmake", CMAKE)
    make_program(bin_dir / "fuzz_harness", HARNESS)
    make_program(bin_dir / "clang++", "#!/bin/sh\nexit 0\n")
    make_program(bin_dir / "apt-get", "#!/bin/sh\nexit 0\n")
    env = dict(os.environ, PATH=f"{bin_dir}{os.pathsep}{os.environ['PATH']}",
               CI_TEST_LOG=str(work / "log"))
    return ci / "run", env


def run(script, env, plant):
    log = Path(env["CI_TEST_LOG"])
    log.write_text("")
    done = subprocess.run(["bash", str(script)], env=dict(env, CI_TEST_PLANT=plant),
                          stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
    return done, log.read_text().split("\n")[:-1]


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    failures = []
    with tempfile.TemporaryDirectory() as work:
        script, env = scratch_tree(Path(argv[1]).resolve(), Path(work))
        done, jobs = run(script, env, "")
        if done.returncode != 0:
            failures.append(f"the clean run failed (status {done.returncode}):\n{done.stderr}")
        missing = [w for w in WORKFLOWS if w not in jobs]
        if missing or not any(j.startswith("fuzz ") and j != "fuzz build" for j in jobs[3:]):
            failures.append(f"the clean run left out {missing or 'the harnesses'}: ran {jobs}")
        for plant in dict.fromkeys(jobs):
            done, ran = run(script, env, plant)
            if plant not in ran:
                failures.append(f"{plant}: the planted job did not run")
            elif done.returncode == 0 or "FAILED" not in done.stderr:
                failures.append(f"{plant}: a planted failure gives status {done.returncode}:\n"
                                f"{done.stderr}")
            else:
                print(f"ok    {plant}: status {done.returncode}")
    for failure in failures:
        print("FAIL ", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
