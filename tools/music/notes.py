"""What every note shares: its envelope, its place in the stereo field, and its wrap round the loop."""

import numpy as np

from .score import LOOP


def envelope(length, attack=0, release=0, held=None):
    """A note's gain over length samples: a sine-squared rise over attack samples, 1 until held, then a
    cosine-squared fall meant to last release samples, cut short where the note ends.

    Both curves leave and arrive with zero slope, so neither the onset nor the fade clicks. held defaults to
    the moment that leaves the whole release inside the note.
    """
    if held is None:
        held = length - release
    gain = np.ones(length)
    if attack:
        gain[:attack] = np.sin(0.5 * np.pi * np.arange(attack) / attack) ** 2
    if release:
        gain[held:] = np.cos(0.5 * np.pi * np.arange(length - held) / release) ** 2
    return gain


def pan_gains(pan):
    angle = (pan + 1.0) * np.pi / 4.0
    return np.cos(angle), np.sin(angle)


def add_wrapped(mix, start, left, right):
    """Adds a stereo note at a sample position, folding anything past either end round the loop."""
    length = len(left)
    position = 0
    while position < length:
        at = (start + position) % LOOP
        count = min(length - position, LOOP - at)
        mix[0, at:at + count] += left[position:position + count]
        mix[1, at:at + count] += right[position:position + count]
        position += count
