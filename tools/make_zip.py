#!/usr/bin/python3
"""Zips files under the names given, reproducibly: the same inputs give the same bytes, wherever and whenever
they are zipped. Entries go in the order given, each dated SOURCE_DATE_EPOCH, with fixed attributes and
compression, and a folder's entry before its first file, as Explorer lists them.

Usage: make_zip.py OUT.zip SOURCE_DATE_EPOCH NAME=PATH...
"""
import os
import sys
import time
import zipfile


def entry(name, epoch, folder=False):
    # A zip's dates are local times with two-second steps, from 1980 on; the epoch is read as UTC.
    stamp = time.gmtime(max(epoch, 315532800))
    info = zipfile.ZipInfo(name, date_time=stamp[:5] + (stamp[5] // 2 * 2,))
    info.create_system = 3  # Unix, so that the modes below are read
    info.external_attr = ((0o40755 << 16) | 0x10) if folder else (0o100644 << 16)
    info.compress_type = zipfile.ZIP_STORED if folder else zipfile.ZIP_DEFLATED
    return info


def main():
    if len(sys.argv) < 4 or not sys.argv[2].isdigit():
        raise SystemExit(__doc__)
    out, epoch = sys.argv[1], int(sys.argv[2])
    pairs = [argument.split("=", 1) for argument in sys.argv[3:]]
    partial = out + ".partial"
    folders = set()
    with zipfile.ZipFile(partial, "w") as archive:
        for name, path in pairs:
            parts = name.split("/")[:-1]
            for depth in range(1, len(parts) + 1):
                folder = "/".join(parts[:depth]) + "/"
                if folder not in folders:
                    folders.add(folder)
                    archive.writestr(entry(folder, epoch, folder=True), b"")
            with open(path, "rb") as f:
                archive.writestr(entry(name, epoch), f.read(), compresslevel=9)
    os.replace(partial, out)


if __name__ == "__main__":
    main()
