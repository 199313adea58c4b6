#!/usr/bin/python3
"""Writes the picture loader's seed corpus: make_seeds.py DIR.

Small valid PNGs of every colour type and bit depth PNG allows, plain and interlaced, some with a
transparency chunk: a start from which the fuzzer reaches every decoding path of libpng. Then the common
kind that the loader decodes without libpng (8-bit RGB and RGBA), with every filter, its data in several
chunks, with an sRGB note, and with a filter PNG does not have, which random damage rarely makes behind a
right checksum."""

import os
import struct
import sys
import zlib

# Colour type: (name, channels, bit depths).
COLOUR_TYPES = {0: ("grey", 1, (1, 2, 4, 8, 16)), 2: ("rgb", 3, (8, 16)), 3: ("palette", 1, (1, 2, 4, 8)),
                4: ("grey-alpha", 2, (8, 16)), 6: ("rgba", 4, (8, 16))}


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def rows(width, height, channels, depth, filters=(0,)):
    """Raw scanlines of a diagonal ramp, so no two neighbours are the same, row y behind the filter byte
    filters[y % len(filters)]; the bytes are stored unfiltered, which any filter but None turns into
    other pixels, as good a seed as the ramp."""
    top = (1 << depth) - 1
    out = b""
    for y in range(height):
        samples = [((x + y) * (c + 1) * 37) % (top + 1) for x in range(width) for c in range(channels)]
        bits = "".join(format(s, f"0{depth}b") for s in samples)
        bits += "0" * (-len(bits) % 8)
        out += bytes([filters[y % len(filters)]]) + int(bits, 2).to_bytes(len(bits) // 8, "big")
    return out


def interlaced(width, height, channels, depth):
    """The seven Adam7 passes of the same ramp, one after another."""
    passes = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2))
    out = b""
    for x0, y0, dx, dy in passes:
        w = len(range(x0, width, dx))
        h = len(range(y0, height, dy))
        if w and h:
            out += rows(w, h, channels, depth)
    return out


def png(colour_type, depth, interlace, transparency, width=7, height=5):
    _, channels, _ = COLOUR_TYPES[colour_type]
    body = chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace))
    if colour_type == 3:
        body += chunk(b"PLTE", bytes(i * 7 % 256 for i in range(3 * (1 << depth))))
    if transparency:
        if colour_type == 0:
            body += chunk(b"tRNS", struct.pack(">H", 1))
        elif colour_type == 2:
            body += chunk(b"tRNS", struct.pack(">HHH", 1, 2, 3))
        elif colour_type == 3:
            body += chunk(b"tRNS", bytes([0, 128]))
    pixels = (interlaced if interlace else rows)(width, height, channels, depth)
    body += chunk(b"IDAT", zlib.compress(pixels, 9))
    return b"\x89PNG\r\n\x1a\n" + body + chunk(b"IEND", b"")


def common_kind(colour_type, filters, data_chunks=1, srgb=False, width=9, height=7, claimed=None):
    """An 8-bit RGB or RGBA picture, its compressed rows cut into data_chunks chunks; claimed, a (width,
    height) its header gives instead, its checksum right, which mutations alone would seldom make."""
    channels = COLOUR_TYPES[colour_type][1]
    body = chunk(b"IHDR", struct.pack(">IIBBBBB", *(claimed or (width, height)), 8, colour_type, 0, 0, 0))
    if srgb:
        body += chunk(b"sRGB", b"\0")
    packed = zlib.compress(rows(width, height, channels, 8, filters), 9)
    piece = -(-len(packed) // data_chunks)
    for at in range(0, len(packed), piece):
        body += chunk(b"IDAT", packed[at:at + piece])
    return b"\x89PNG\r\n\x1a\n" + body + chunk(b"IEND", b"")


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for colour_type in (2, 6):
        name = COLOUR_TYPES[colour_type][0]
        seeds = {f"common-{name}-every-filter": common_kind(colour_type, (0, 1, 2, 3, 4)),
                 f"common-{name}-in-3-chunks-srgb": common_kind(colour_type, (2,), 3, True),
                 f"common-{name}-unknown-filter": common_kind(colour_type, (2, 5)),
                 f"common-{name}-claims-no-width": common_kind(colour_type, (2,), claimed=(0, 7)),
                 f"common-{name}-claims-too-wide": common_kind(colour_type, (2,), claimed=(70000, 7)),
                 f"common-{name}-claims-far-more": common_kind(colour_type, (2,), claimed=(9000, 9000))}
        for label, data in seeds.items():
            with open(os.path.join(out, label + ".png"), "wb") as f:
                f.write(data)
    for colour_type, (name, _, depths) in COLOUR_TYPES.items():
        for depth in depths:
            for interlace in (0, 1):
                for transparency in ((False, True) if colour_type in (0, 2, 3) else (False,)):
                    label = f"{name}-{depth}bit{'-interlaced' if interlace else ''}{'-trns' if transparency else ''}"
                    with open(os.path.join(out, label + ".png"), "wb") as f:
                        f.write(png(colour_type, depth, interlace, transparency))


if __name__ == "__main__":
    main()
