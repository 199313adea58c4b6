#!/usr/bin/python3
"""Whether the icons Wine hands the window manager are the game's own, for window_manager.sh: the window's two
Windows icons, the taskbar's and the title bar's (16 and 32 pixels), each data/icons/duskmere-SIZE.png pixel
for pixel. Exits non-zero, saying which is not.
Usage: wine_icons.py ICONS ICON-DIR   (ICONS: what `xprop -notype 32c _NET_WM_ICON` printed)
"""
import sys

import numpy as np
from PIL import Image


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        values = [int(v) for v in f.read().split("=", 1)[1].replace(",", " ").split()]
    sizes = []
    while values:
        width, height = values[0], values[1]
        pixels = np.array(values[2:2 + width * height], np.uint64)
        del values[:2 + width * height]
        argb = np.stack([pixels >> 16, pixels >> 8, pixels, pixels >> 24], axis=1) & 255
        picture = np.asarray(Image.open(f"{sys.argv[2]}/duskmere-{width}.png").convert("RGBA"), np.uint64)
        if width != height or not np.array_equal(argb.reshape(height, width, 4), picture):
            sys.exit(f"the {width} by {height} icon is not duskmere-{width}.png")
        sizes.append(width)
    if sorted(sizes) != [16, 32]:
        sys.exit(f"icons of {sizes} pixels")


if __name__ == "__main__":
    main()
