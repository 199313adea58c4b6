#!/usr/bin/python3
"""Packs the page's pictures (pack_pictures.sh's folder) into its two data files: the first holds the first
picture the game loads, all that its first frame waits for; the second the others, in the order the game loads
them (from its table of pictures), then any the table does not name, by name. The page reads the second as it
comes, so each picture can be decoded as soon as its own bytes are in.

A data file: its index's length in bytes (4 bytes, little-endian), the index (UTF-8 JSON, a list of
[name, size] pairs, each name as the game names the file: "./images/titlescreen.png"), then the files' bytes
one after another in the index's order. files.js reads it in the page.

Usage: pack_data.py PICTURES-DIR FIRST-DATA-FILE LATER-DATA-FILE
"""
import json
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
import picture_table  # noqa: E402


def write(path, files):
    """Writes the data file at path holding files, a list of (name, bytes)."""
    index = json.dumps([[name, len(data)] for name, data in files], separators=(",", ":")).encode()
    with open(path, "wb") as out:
        out.write(struct.pack("<I", len(index)))
        out.write(index)
        for _, data in files:
            out.write(data)


def read(path):
    """The files of the data file at path, as a list of (name, bytes) in its order."""
    with open(path, "rb") as f:
        whole = f.read()
    (length,) = struct.unpack_from("<I", whole)
    files, at = [], 4 + length
    for name, size in json.loads(whole[4:at]):
        files.append((name, whole[at:at + size]))
        at += size
    if at != len(whole):
        raise ValueError(f"{path} holds {len(whole)} bytes where its index names {at}")
    return files


def main(folder, first, later):
    order = [picture.file for picture in picture_table.pictures()]
    present = sorted(name for name in os.listdir(folder) if name.endswith(".png"))
    names = [name for name in order if name in present] + [name for name in present if name not in order]

    def files(chosen):
        result = []
        for name in chosen:
            with open(os.path.join(folder, name), "rb") as f:
                result.append((f"./images/{name}", f.read()))
        return result

    starts = [name for name in names[:1] if name == order[0]]
    write(first, files(starts))
    write(later, files([name for name in names if name not in starts]))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
