#!/usr/bin/python3
"""Paints Duskmere's seventeen pictures and its icons.

Usage: /usr/bin/python3 tools/make_art.py [--out DIR] [--icons DIR]
"""

import argparse
import os
import sys

# The tests run this from the source tree; byte-code caches there would only be clutter beside the code.
sys.dont_write_bytecode = True

import numpy as np  # noqa: E402

from art import canvas, icons, screens, sprites, stages  # noqa: E402
from picture_table import pictures  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def paint(out, icon_dir):
    os.makedirs(out, exist_ok=True)
    os.makedirs(icon_dir, exist_ok=True)

    files = {picture.list: picture.file for picture in pictures()}

    def path(picture):
        return os.path.join(out, files[picture])

    # One stage at a time: a built stage holds every layer at full size, which is a lot of memory.
    for kind, build in stages.STAGES.items():
        scene = build()
        for look in ("dark", "source", "full"):
            canvas.save_rgb(path(f"bg{kind}{look.capitalize()}"), scene.render(look))
    lake = screens.lake()
    canvas.save_rgb(path("titleList"), screens.title(lake))
    canvas.save_rgb(path("instructionsList"), screens.instructions(lake))

    rgb, alpha = sprites.wing()
    canvas.save_rgba(path("wing"), rgb, alpha)
    canvas.save_rgba(path("wing2"), np.ascontiguousarray(rgb[:, ::-1]), np.ascontiguousarray(alpha[:, ::-1]))
    veil = sprites.veil()
    canvas.save_rgb(path("background"), veil)
    canvas.save_rgba(path("overlay"), *sprites.halo(veil))
    canvas.save_rgba(path("light"), *sprites.light())
    canvas.save_rgba(path("body"), *sprites.body())

    for size in icons.SIZES:
        canvas.save_rgba(os.path.join(icon_dir, f"duskmere-{size}.png"), *icons.icon(size))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", default=os.path.join(os.path.dirname(HERE), "images"),
                        help="folder to write the pictures into (default: images/ beside tools/)")
    parser.add_argument("--icons", default=os.path.join(os.path.dirname(HERE), "data", "icons"),
                        help="folder to write the icons into (default: data/icons/ beside tools/)")
    args = parser.parse_args()
    paint(args.out, args.icons)


if __name__ == "__main__":
    main()
