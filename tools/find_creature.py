#!/usr/bin/python3
"""Finds the sleeping creature in a screenshot of the game: where the frame differs from the veil alone.

Used by the end-to-end scripts, the benchmark and the contact sheet, which all wake the creature by
clicking where they see it.
Usage: /usr/bin/python3 tools/find_creature.py SCREENSHOT LEFT TOP [VEIL]
prints the creature's window pixel "x y"; the window's 1024 by 768 pixels lie at (LEFT, TOP) of the
screenshot, and VEIL is the veil's picture (black when left out).
"""

import sys

import numpy as np
from PIL import Image

WIDTH, HEIGHT = 1024, 768
# A faint creature over the veil: a few levels above what the veil shows by itself.
CHANGED_LEVELS = 8


def creature_position(window, veil=None):
    """The creature's window pixel (x, y) in a window-sized RGB array: the middle of the pixels that differ
    from the veil, or the window's centre, where each stage's creature may start, when none do."""
    window = np.asarray(window, dtype=np.int16)
    expected = np.zeros_like(window) if veil is None else np.asarray(veil, dtype=np.int16)
    rows, columns = np.nonzero(np.abs(window - expected).max(axis=2) > CHANGED_LEVELS)
    if not len(rows):
        return WIDTH // 2, HEIGHT // 2
    return int(np.median(columns)), int(np.median(rows))


def main():
    shot, left, top = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    with Image.open(shot) as image:
        window = image.convert("RGB").crop((left, top, left + WIDTH, top + HEIGHT))
    veil = None
    if len(sys.argv) > 4:
        with Image.open(sys.argv[4]) as image:
            veil = image.convert("RGB").resize((WIDTH, HEIGHT))
    print(*creature_position(window, veil))


if __name__ == "__main__":
    main()
