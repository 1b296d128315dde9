#!/usr/bin/env python3
"""Installs the build's Debian package with apt on a fresh Debian system
made from Debian's own packages, which has none of the build's tools, and
runs both programs from /usr/bin there: fresh_install_check.py BUILD_DIR
[SUITE]. apt must find everything the package depends on. Needs root,
mmdebstrap and a way to Debian's package servers; takes a minute or two."""

import shlex
import subprocess
import sys
import tempfile
from pathlib import Path

import install_check

# Run inside the new system; any difference fails the hook, and so the run.
CHECKS = "\n".join(
    f"out=$(printf %s {shlex.quote(stdin)} | /usr/bin/{program} {' '.join(args)}) || exit 1\n"
    f"[ \"$out\" = {shlex.quote(expected.rstrip(chr(10)))} ] || "
    f"{{ echo \"/usr/bin/{program} printed $out\" >&2; exit 1; }}"
    for program, args, stdin, expected in install_check.RUNS)


def main(argv):
    if len(argv) not in (2, 3):
        print(f"usage: {argv[0]} BUILD_DIR [SUITE]", file=sys.stderr)
        return 2
    suite = argv[2] if len(argv) == 3 else "bookworm"
    with tempfile.TemporaryDirectory() as work:
        package = install_check.make_deb(Path(argv[1]).resolve(), Path(work))
        script = Path(work) / "checks.sh"
        script.write_text("set -e\n" + CHECKS + "\n")
        result = subprocess.run([
            "mmdebstrap", "--variant=apt", "--quiet",
            f"--customize-hook=copy-in {package} {script} /tmp",
            f"--customize-hook=chroot \"$1\" apt-get install -y -q /tmp/{package.name}",
            "--customize-hook=chroot \"$1\" sh /tmp/checks.sh",
            suite, "/dev/null"], capture_output=True, text=True, timeout=900)
    if result.returncode != 0:
        print(result.stdout[-4000:], result.stderr[-4000:], sep="\n", file=sys.stderr)
    print(f"{1 if result.returncode == 0 else 0} passed, {0 if result.returncode == 0 else 1} failed")
    return 0 if result.returncode == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
