#!/usr/bin/python3
"""Checks the pictures the browser build packed into its data files against the game's PNGs: every picture of
the game's table is there once, the first data file holding only the first the game loads; a picture with
alpha decodes to exactly its PNG's pixels, the colour under its transparent ones too; and every picture keeps
a luma SSIM of at least 0.99 against its PNG, both taken to grey by ffmpeg and measured by its ssim filter,
the WebP decoded to RGB first by libwebp's own dwebp, as a browser decodes it. Prints each picture's SSIM.
Usage: check_packed_pictures.py WEB-BUILD-DIR SOURCE-DIR
"""
import os
import re
import subprocess
import sys
import tempfile

import numpy
from PIL import Image

build, source = (os.path.abspath(path) for path in sys.argv[1:3])
sys.path.insert(0, os.path.join(source, "src", "platform", "web"))
sys.path.insert(0, os.path.join(source, "tools"))
import pack_data  # noqa: E402
import picture_table  # noqa: E402

LEAST_SSIM = 0.99
failures = 0


def check(holds, what, otherwise=""):
    global failures
    print(f"ok: {what}" if holds else f"FAIL: {what}{': ' + otherwise if otherwise else ''}")
    failures += not holds


def luma_ssim(picture, original):
    """The SSIM of the two pictures' luma, by ffmpeg's ssim filter, both taken to grey."""
    run = subprocess.run(["ffmpeg", "-hide_banner", "-nostats", "-i", picture, "-i", original, "-lavfi",
                          "[0:v]format=gray[a];[1:v]format=gray[b];[a][b]ssim", "-f", "null", "-"],
                         capture_output=True, text=True, timeout=60)
    found = re.search(r"SSIM Y:([0-9.]+)", run.stderr)
    return float(found[1]) if found else None


first = pack_data.read(os.path.join(build, "duskmere.data"))
later = pack_data.read(os.path.join(build, "duskmere-later.data"))
order = [picture.path for picture in picture_table.pictures()]
names = [name for name, _ in first + later]
check([name for name, _ in first] == order[:1], "the first data file holds the first picture the game loads alone",
      str([name for name, _ in first]))
check(sorted(names) == sorted(order), "the two hold every picture of the game's table, once each", str(names))

with tempfile.TemporaryDirectory() as work:
    for name, packed in first + later:
        original = os.path.join(source, "images", os.path.basename(name))
        webp, decoded = os.path.join(work, "packed.webp"), os.path.join(work, "decoded.png")
        with open(webp, "wb") as f:
            f.write(packed)
        subprocess.run(["dwebp", "-quiet", webp, "-o", decoded], check=True, timeout=60)
        with Image.open(original) as png:
            alpha = "A" in png.getbands()
            if alpha:
                with Image.open(decoded) as back:
                    exact = numpy.array_equal(numpy.asarray(png.convert("RGBA")), numpy.asarray(back.convert("RGBA")))
                check(exact, f"{name}, with alpha, keeps its exact pixels ({len(packed)} bytes)",
                      "its pixels differ from the PNG's")
        ssim = luma_ssim(decoded, original)
        check(ssim is not None and ssim >= LEAST_SSIM,
              f"{name}: luma SSIM {ssim} against its PNG, at least {LEAST_SSIM} ({len(packed)} bytes)",
              "ffmpeg measured none" if ssim is None else "too far from the PNG")

print(f"{failures} failed")
sys.exit(1 if failures else 0)
