"""The whole piece: every part rendered on the loop, mixed, and sent through the hall twice round."""

import numpy as np

from .effects import echo, reverb
from .plucked import render_glints, render_harp, render_melody
from .score import LOOP
from .sustained import render_bass, render_pad


def compose():
    pad = np.zeros((2, LOOP))
    bass = np.zeros((2, LOOP))
    melody = np.zeros((2, LOOP))
    harp_part = np.zeros((2, LOOP))
    glints = np.zeros((2, LOOP))
    echo_send = np.zeros((2, LOOP))
    # Each part has its own seed, so reworking one part leaves the others' detunings and timings alone.
    render_pad(pad, np.random.default_rng(11))
    render_bass(bass, np.random.default_rng(12))
    render_melody(melody, echo_send, np.random.default_rng(13))
    render_harp(harp_part, np.random.default_rng(14))
    render_glints(glints, echo_send, np.random.default_rng(15))
    dry = pad + bass + melody + harp_part + glints
    reverb_send = 0.5 * pad + 0.1 * bass + 0.9 * melody + 0.7 * harp_part + glints
    # Two passes in a row through the same reverb and echo: the second begins with the first's tails
    # still ringing, exactly as when the game wraps round, so it is the one that is kept.
    twice = np.tile(reverb_send, 2)
    wet = 0.55 * reverb(twice) + 0.3 * echo(np.tile(echo_send, 2))
    return dry + wet[:, LOOP:]
