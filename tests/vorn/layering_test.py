#!/usr/bin/env python3
"""vorn's layers: every include of a vorn header points down the pipeline,
from the driver through scanner, parser, code generator, loader, executor
and storage to the console at the bottom. A file may include its own
header and the headers of later stages, never an earlier one; every file
of vorn/ has its place here.
Usage: layering_test.py SOURCE_ROOT
"""

import re
import sys
from pathlib import Path

# Top to bottom; the modules of one row include none of each other.
ORDER = [
    ["vorn/front/main"],
    ["vorn/front/driver"],
    ["vorn/front/scanner"],
    ["vorn/front/inputs"],
    ["vorn/front/parser"],
    ["vorn/front/names", "vorn/front/texts"],
    ["vorn/front/codegen"],
    ["vorn/engine/loader"],
    ["vorn/engine/executor"],
    ["vorn/engine/storage"],
    ["vorn/engine/code", "vorn/engine/math_library"],
    ["vorn/console/input"],
    ["vorn/console/report"],
    ["vorn/console/output"],
]
SAME = {"vorn/front/grammar": "vorn/front/parser"}  # grammar.y implements parser.h
RANK = {module: rank for rank, row in enumerate(ORDER) for module in row}
SOURCE_SUFFIXES = {".cc", ".h", ".y"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"(vorn/[^"]+)"', re.M)


def module_of(path):
    module = str(path.with_suffix("")).replace("\\", "/")
    return SAME.get(module, module)


def main(argv):
    root = Path(argv[1])
    problems = []
    files = sorted(p for p in (root / "vorn").rglob("*") if p.suffix in SOURCE_SUFFIXES)
    for path in files:
        relative = path.relative_to(root)
        module = module_of(relative)
        if module not in RANK:
            problems.append(f"{relative}: no place in the layer order of {argv[0]}")
            continue
        for included in INCLUDE.findall(path.read_text()):
            target = module_of(Path(included))
            if target == module:
                continue
            if target not in RANK:
                problems.append(f"{relative}: includes {included}, which has no place in the order")
            elif RANK[target] <= RANK[module]:
                problems.append(f"{relative}: includes {included}, which is not below it")
    for problem in problems:
        print(problem, file=sys.stderr)
    print(f"{len(files) - len({p.split(':')[0] for p in problems})} passed, "
          f"{len({p.split(':')[0] for p in problems})} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
