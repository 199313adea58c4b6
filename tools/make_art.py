#!/usr/bin/python3
"""Paints Duskmere's seventeen pictures and its icons (the desktop's and the page's), and writes where the title picture writes its line
for the page (the words for touch go over it).

Usage: /usr/bin/python3 tools/make_art.py [--out DIR] [--icons DIR] [--page FILE]
"""

import argparse
import json
import os
import sys

# The tests run this from the source tree; byte-code caches there would only be clutter beside the code.
sys.dont_write_bytecode = True

import numpy as np  # noqa: E402

from art import canvas, icons, screens, sprites, stages  # noqa: E402
from picture_table import pictures  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def write_title_line(picture, page_file):
    """The title's line (screens.title_line) as a script of the page's (cmake/Web.cmake passes it to
    emscripten)."""
    with open(page_file, "w", encoding="utf-8") as f:
        f.write("// Made by tools/make_art.py with the title picture: where and how it writes its line for a\n"
                "// mouse, in the picture's pixels, for the words the page lays over it on a touch screen\n"
                "// (touch_words.js).\n")
        f.write(f"var duskmereTitleLine = {json.dumps(screens.title_line(picture))};\n")


def paint(out, icon_dir, page_file):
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
    title = screens.title(lake)
    canvas.save_rgb(path("titleList"), title)
    write_title_line(title, page_file)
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
    # The opaque ones have no alpha to carry.
    for name, (size, opaque) in icons.WEB.items():
        rgb, alpha = icons.icon(size, opaque)
        if opaque:
            canvas.save_rgb(os.path.join(icon_dir, name), rgb)
        else:
            canvas.save_rgba(os.path.join(icon_dir, name), rgb, alpha)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", default=os.path.join(os.path.dirname(HERE), "images"),
                        help="folder to write the pictures into (default: images/ beside tools/)")
    parser.add_argument("--icons", default=os.path.join(os.path.dirname(HERE), "data", "icons"),
                        help="folder to write the icons into (default: data/icons/ beside tools/)")
    page_file = os.path.join(os.path.dirname(HERE), "src", "platform", "web", "title_line.js")
    parser.add_argument("--page", default=page_file,
                        help="file to write the title's line into, for the page "
                             "(default: src/platform/web/title_line.js beside tools/)")
    args = parser.parse_args()
    paint(args.out, args.icons, args.page)


if __name__ == "__main__":
    main()
