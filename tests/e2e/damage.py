#!/usr/bin/python3
"""Damages a file as a broken download, a full disk or a wrong copy would: damage.py KIND FILE.

KIND is missing, empty, truncated (the first third kept), bitflip (one bit in the middle), huge (a header
that claims 60000 by 60000 pixels, its checksum made right; for anything but a PNG, an ID3 tag that
claims 256 MB before the audio) or random (4 KB of noise, the same every time)."""

import os
import random
import struct
import sys
import zlib


def huge(data):
    if data.startswith(b"\x89PNG\r\n\x1a\n"):
        ihdr = bytearray(data[12:29])  # the chunk type and its 13 bytes
        ihdr[4:12] = struct.pack(">II", 60000, 60000)
        return data[:12] + bytes(ihdr) + struct.pack(">I", zlib.crc32(ihdr)) + data[33:]
    return b"ID3\x04\x00\x00\x7f\x7f\x7f\x7f" + data


def main():
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "missing":
        os.remove(path)
        return
    with open(path, "rb") as f:
        data = f.read()
    if kind == "empty":
        data = b""
    elif kind == "truncated":
        data = data[:len(data) // 3]
    elif kind == "bitflip":
        middle = len(data) // 2
        data = data[:middle] + bytes([data[middle] ^ 0x08]) + data[middle + 1:]
    elif kind == "huge":
        data = huge(data)
    elif kind == "random":
        data = random.Random(1217).randbytes(4096)
    else:
        sys.exit(f"unknown damage {kind}")
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
