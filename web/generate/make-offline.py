#!/usr/bin/env python3
"""Writes the page's service worker for the files of this build.

Usage: make-offline.py <sw.js> <site folder> <version>

Every file in the site folder but the worker itself is one the page loads (the package's
licences and README lie outside it), save the icons only the manifest names, for a browser that
installs the page to fetch then: none is needed to play, and the largest is the size of a font
part. The page itself is kept as the site's address, "./". The
worker (the template sw.js) gets their list and a cache name made of the version and a digest of
all their bytes, so that any change makes a new cache.
Writes <site folder>/sw.js.
"""

import hashlib
import json
import re
import sys
from pathlib import Path


def main():
    template, site, version = sys.argv[1:]
    site = Path(site)
    files = sorted(p.relative_to(site).as_posix() for p in site.rglob("*")
                   if p.is_file() and p.name != "sw.js")
    manifest = json.loads((site / "manifest.webmanifest").read_text(encoding="utf-8"))
    linked = (site / "index.html").read_text(encoding="utf-8")
    install_only = {icon["src"] for icon in manifest.get("icons", []) if icon["src"] not in linked}
    page = ["./"] + [name for name in files if name != "index.html" and name not in install_only]
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (site / name).read_bytes() + b"\0")
    worker = Path(template).read_text(encoding="utf-8")
    lines = {
        "CACHE": f"const CACHE = '{'kuromine-' + version + '-' + digest.hexdigest()[:16]}';",
        "FILES": f"const FILES = {json.dumps(page, ensure_ascii=False)};",
    }
    for name, line in lines.items():
        worker, count = re.subn(rf"^const {name} = .*;$", line, worker, flags=re.M)
        if count != 1:
            raise SystemExit(f"{template} has no line 'const {name} = ...;'")
    (site / "sw.js").write_text(worker, encoding="utf-8")


if __name__ == "__main__":
    main()
