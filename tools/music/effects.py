"""The hall the music plays in: a Freeverb-style reverb and a soft echo, built from numpy block loops."""

import numpy as np

from .score import BEAT


def feedback_comb(signal, delay, feedback, damping):
    """A comb with a one-pole low-pass in its loop, computed a block of at most one delay at a time.

    Within such a block every value the loop feeds back was written by an earlier block, so the block is a
    plain vector sum. The one-pole's impulse response is used as a short FIR, cut where it falls below 1e-9.
    """
    taps = 1
    if damping > 0.0:
        taps = int(np.ceil(np.log(1e-9) / np.log(damping)))
    weights = (1.0 - damping) * damping ** np.arange(taps)
    margin = delay + taps
    line = np.zeros(margin + len(signal))
    for begin in range(0, len(signal), delay):
        end = min(begin + delay, len(signal))
        size = end - begin
        source = margin + begin - delay
        looped = weights[0] * line[source:source + size]
        for tap in range(1, taps):
            looped += weights[tap] * line[source - tap:source - tap + size]
        line[margin + begin:margin + end] = signal[begin:end] + feedback * looped
    return line[margin - delay:margin - delay + len(signal)]


def allpass(signal, delay, feedback=0.5):
    line = np.zeros(delay + len(signal))
    out = np.empty(len(signal))
    for begin in range(0, len(signal), delay):
        end = min(begin + delay, len(signal))
        delayed = line[begin:end]
        line[delay + begin:delay + end] = signal[begin:end] + feedback * delayed
        out[begin:end] = delayed - signal[begin:end]
    return out


def reverb(stereo, room=0.86, damping=0.45, width=0.7):
    """A Freeverb-style hall: eight damped combs in parallel and four all-passes in series per side."""
    mono = 0.015 * (stereo[0] + stereo[1])
    combs = [1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617]
    allpasses = [556, 441, 341, 225]
    feedback = 0.28 * room + 0.7
    sides = []
    for spread in (0, 23):
        wet = np.zeros_like(mono)
        for delay in combs:
            wet += feedback_comb(mono, delay + spread, feedback, 0.4 * damping)
        for delay in allpasses:
            wet = allpass(wet, delay + spread)
        sides.append(wet)
    # Held chord tones meet the two sides' comb resonances differently, so one side of the hall can ring
    # louder than the other; a fixed gain on each keeps the image centred.
    levels = [np.sqrt(np.mean(side ** 2)) for side in sides]
    balance = np.sqrt(levels[0] * levels[1])
    sides = [side * balance / level for side, level in zip(sides, levels)]
    direct = 3.0 * (0.5 + 0.5 * width)
    crossed = 3.0 * 0.5 * (1.0 - width)
    return np.stack([direct * sides[0] + crossed * sides[1], direct * sides[1] + crossed * sides[0]])


def echo(stereo):
    """Soft repeats a beat apart on the left and a beat and a half on the right, each darker than the last."""
    return np.stack([feedback_comb(stereo[0], BEAT, 0.35, 0.5),
                     feedback_comb(stereo[1], BEAT * 3 // 2, 0.35, 0.5)])
