#!/usr/bin/env python3
"""Installs the build into a temporary place and runs what was installed.

install_check.py prefix BUILD_DIR [EMULATOR ...]   cmake --install into a temporary prefix
install_check.py deb BUILD_DIR [EMULATOR ...]      cpack builds the .deb, which is unpacked

Either way the two programs must be in bin/ and compute (run through the
emulator's command, if one is given), and both manual pages must be in
share/man/man1/, gzipped; the licence (as copyright), the changelog, the
README and every example program with its expected output, as in the
source tree, in share/doc/calculators/, as the README's installation table
says. The package must depend on the C library; with --lintian=PATH
before the mode, the package checker at PATH must find neither an error nor
a warning in it."""

import subprocess
import sys
import tempfile
from pathlib import Path

# (program, arguments, input, expected standard output)
RUNS = [
    ("pilk", [], "2 100^p 30k 2vp\n", "1267650600228229401496703205376\n"
                                      "1.414213562373095048801688724209\n"),
    ("pilk", ["--version"], "", "pilk 1.0\n"),
    ("vorn", [], "x = 2 + 3; x\n", "5\n"),
    ("vorn", ["-l"], "scale = 30; e(1)\n", "2.718281828459045235360287471352\n"),
]
FILES = ["share/man/man1/pilk.1.gz", "share/man/man1/vorn.1.gz", "share/doc/calculators/copyright",
         "share/doc/calculators/changelog.gz"]
SOURCE = Path(__file__).resolve().parents[2]
DOCS = "share/doc/calculators"


def copies():
    """(installed path, source file) of each file installed as it is."""
    pairs = [(f"{DOCS}/README.md", SOURCE / "README.md")]
    examples = sorted(p for p in (SOURCE / "examples").rglob("*") if p.is_file())
    if not examples:
        raise RuntimeError("no example programs in the source tree")
    pairs += [(f"{DOCS}/examples/{p.relative_to(SOURCE / 'examples')}", p) for p in examples]
    return pairs


def run_installed(root, emulator):
    problems = []
    for path in FILES:
        if not (root / path).is_file():
            problems.append(f"{path} is not installed")
    for path, source in copies():
        if not (root / path).is_file():
            problems.append(f"{path} is not installed")
        elif (root / path).read_bytes() != source.read_bytes():
            problems.append(f"{path} differs from {source.relative_to(SOURCE)}")
    for program, args, stdin, expected in RUNS:
        binary = root / "bin" / program
        if not binary.is_file():
            problems.append(f"bin/{program} is not installed")
            continue
        result = subprocess.run(emulator + [str(binary)] + args, input=stdin, capture_output=True,
                                text=True, timeout=60)
        if (result.stdout, result.stderr, result.returncode) != (expected, "", 0):
            problems.append(f"bin/{program} {' '.join(args)} <<< {stdin!r}: printed "
                            f"{result.stdout!r}, error {result.stderr!r}, "
                            f"status {result.returncode}")
    return problems


def install_prefix(build_dir, work):
    prefix = work / "prefix"
    subprocess.run(["cmake", "--install", str(build_dir), "--prefix", str(prefix)],
                   check=True, stdout=subprocess.DEVNULL, timeout=300)
    return prefix


def make_deb(build_dir, work):
    subprocess.run(["cpack", "-G", "DEB", "--config", str(build_dir / "CPackConfig.cmake"),
                    "-B", str(work / "package")], check=True, stdout=subprocess.DEVNULL,
                   timeout=300)
    packages = list((work / "package").glob("*.deb"))
    if len(packages) != 1:
        raise RuntimeError(f"cpack made {len(packages)} .deb files")
    return packages[0]


def check_deb(package, lintian):
    problems = []
    depends = subprocess.run(["dpkg-deb", "-f", str(package), "Depends"], capture_output=True,
                             text=True, check=True, timeout=60).stdout
    if "libc6" not in (item.split()[0] for item in depends.split(",") if item.strip()):
        problems.append(f"Depends: {depends.strip()!r} does not name the C library")
    if lintian:
        result = subprocess.run([lintian, str(package)], capture_output=True, text=True,
                                timeout=300)
        problems += [f"lintian: {line}" for line in result.stdout.splitlines()
                     if line.startswith(("E:", "W:"))]
        if result.returncode != 0 and not problems:
            problems.append(f"lintian: status {result.returncode}\n{result.stderr}")
    return problems


def main(argv):
    lintian = argv[1].removeprefix("--lintian=") if len(argv) > 1 and argv[1].startswith("--lintian=") else None
    if lintian:
        argv = argv[:1] + argv[2:]
    if len(argv) < 3 or argv[1] not in ("prefix", "deb"):
        print(f"usage: {argv[0]} [--lintian=PATH] prefix|deb BUILD_DIR [EMULATOR ...]", file=sys.stderr)
        return 2
    build_dir = Path(argv[2]).resolve()
    with tempfile.TemporaryDirectory() as work:
        work = Path(work)
        if argv[1] == "prefix":
            problems = run_installed(install_prefix(build_dir, work), argv[3:])
        else:
            package = make_deb(build_dir, work)
            subprocess.run(["dpkg-deb", "-x", str(package), str(work / "root")], check=True,
                           timeout=300)
            problems = run_installed(work / "root" / "usr", argv[3:])
            problems += check_deb(package, lintian)
    for problem in problems:
        print(problem, file=sys.stderr)
    print(f"{0 if problems else 1} passed, {1 if problems else 0} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
