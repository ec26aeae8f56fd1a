#!/usr/bin/env python3
"""Writes the C interface's enums (core/core.h) as a module of the page, so that the page names
their values and never copies them: a value renamed in core.h is then a name the page's checker
no longer finds, and a value renumbered is the page's too.

Usage: make-enums.py <core.h> <out folder>

Writes <out folder>/core-enums.js, each enum a frozen object named as in C, its values less the
prefix they share (KUROMINE_FILE_MISSING in KuromineFile is KuromineFile.MISSING), and
<out folder>/core-enums.d.ts, their types for TypeScript's checker.
"""

import os
import re
import sys
from pathlib import Path

ENUM = re.compile(r"^enum\s+(\w+)\s*\{(.*?)^\};", re.S | re.M)
VALUE = re.compile(r"^\s*(KUROMINE_\w+)\s*=\s*(\d+)\s*,", re.M)


def enums(header):
    found = []
    for name, body in ENUM.findall(header):
        values = VALUE.findall(body)
        if not values:
            raise SystemExit(f"enum {name} has no values of the form KUROMINE_X = n,")
        prefix = os.path.commonprefix([v for v, _ in values])
        prefix = prefix[:prefix.rfind("_") + 1]
        found.append((name, [(v[len(prefix):], int(n)) for v, n in values]))
    if not found:
        raise SystemExit("no enums found")
    return found


def main():
    header, out = Path(sys.argv[1]), Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    note = f"// Written by make-enums.py from {header.name}: change the enums there.\n"
    js, dts = [note], [note]
    for name, values in enums(header.read_text(encoding="utf-8")):
        members = ", ".join(f"{v}: {n}" for v, n in values)
        js.append(f"\n/** core.h, {name} */\nexport const {name} = Object.freeze({{ {members} }});\n")
        dts.append(f"\nexport declare const {name}: Readonly<{{ {'; '.join(f'{v}: {n}' for v, n in values)} }}>;\n")
    for file, text in (("core-enums.js", js), ("core-enums.d.ts", dts)):
        path = out / file
        content = "".join(text)
        if not path.exists() or path.read_text(encoding="utf-8") != content:
            path.write_text(content, encoding="utf-8")


if __name__ == "__main__":
    main()
