#!/usr/bin/python3
"""Whether duskmere.exe carries the game's icons and version as resources, for check_windows_zip.sh: each
icon's picture, data/icons/duskmere-SIZE.png for 16 to 256 pixels, byte for byte, and the version as the
UTF-16 text of ProductVersion and FileVersion. Exits non-zero, naming what is missing.
Usage: windows_resources.py PROGRAM SOURCE-DIR VERSION
"""
import re
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    path, source, version = sys.argv[1:]
    with open(path, "rb") as f:
        program = f.read()
    missing = []
    for size in (16, 32, 48, 64, 128, 256):
        with open(f"{source}/data/icons/duskmere-{size}.png", "rb") as f:
            if f.read() not in program:
                missing.append(f"the {size} pixel icon")
    # A string's name, its terminator and padding to four bytes, then its value.
    for name in ("ProductVersion", "FileVersion"):
        pattern = re.escape(name.encode("utf-16-le")) + b"(?:\0\0)+" + re.escape(version.encode("utf-16-le"))
        if not re.search(pattern, program):
            missing.append(name)
    if missing:
        sys.exit(f"missing from the resources: {missing}")


if __name__ == "__main__":
    main()
