#!/usr/bin/python3
"""Writes the page's service worker from sw.js with the SHA-256 of each file it keeps, and the version they
make, stamped in: the worker's bytes change whenever a kept file's do, and never otherwise, so that two
builds of one commit give the same worker.
Usage: stamp_worker.py TEMPLATE OUT NAME...   (each NAME a file beside OUT, which the worker keeps)
"""
import hashlib
import json
import os
import sys


def stamp(template, out, names):
    folder = os.path.dirname(os.path.abspath(out))
    kept = {}
    for name in names:
        with open(os.path.join(folder, name), "rb") as f:
            kept[name] = hashlib.sha256(f.read()).hexdigest()
    version = hashlib.sha256("".join(f"{name} {digest}\n" for name, digest in kept.items()).encode()).hexdigest()[:16]
    with open(template, encoding="utf-8") as f:
        text = f.read()
    for line, value in (("var kept = {};", json.dumps(kept, indent=2)), ("var version = '';", f"'{version}'")):
        if text.count(line) != 1:
            sys.exit(f"stamp_worker.py: {template} should hold the line {line!r} once")
        text = text.replace(line, line[:line.index("=") + 2] + value + ";")
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    stamp(sys.argv[1], sys.argv[2], sys.argv[3:])
