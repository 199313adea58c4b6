#!/usr/bin/python3
"""Packs PNG icons, one per size, into one Windows icon file (.ico) for the program's resources.

Every entry keeps its PNG as it is, which Windows reads from Vista on; so the .ico shows the very pictures
the Linux desktop shows. Usage: make_icon.py OUT.ico ICON.png...
"""
import struct
import sys


def png_size(data, path):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit(f"{path}: not a PNG file")
    return struct.unpack(">II", data[16:24])


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    out, paths = sys.argv[1], sys.argv[2:]
    images = []
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        width, height = png_size(data, path)
        if width != height or not 1 <= width <= 256:
            raise SystemExit(f"{path}: an icon is square and at most 256 pixels, not {width} by {height}")
        images.append((width, data))
    images.sort(key=lambda image: image[0])
    # ICONDIR, then an ICONDIRENTRY per picture, then the pictures; a side of 256 is written as 0.
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for side, data in images:
        entries += struct.pack("<BBBBHHII", side % 256, side % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(out, "wb") as f:
        f.write(header + entries + b"".join(data for _, data in images))


if __name__ == "__main__":
    main()
