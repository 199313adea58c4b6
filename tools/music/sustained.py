"""The held parts: the slowly filtered pads that carry the chords, and the bass under them."""

import numpy as np

from .notes import add_wrapped, envelope, pan_gains
from .score import BAR, BEAT, RATE, VOICINGS, chord_spans, hz, intensity, line_events


def render_pad(mix, rng):
    lowest_cutoff = 550.0
    opening_octaves = 2.2
    breath_octaves = 0.35
    # Harmonics beyond four times the widest cutoff are 24 dB down already and cost time for nothing.
    top_harmonic_hz = min(9000.0, 4.0 * lowest_cutoff * 2.0 ** (opening_octaves + breath_octaves))
    # Three voices per note, a few cents apart and spread across the stereo field.
    detunes = (-8.0, 0.0, 8.0)
    pans = (-0.4, 0.0, 0.4)
    attack = int(1.6 * RATE)
    release = int(3.0 * RATE)
    lead_in = int(0.4 * RATE)
    for bar, bars, name in chord_spans():
        start = bar * BAR - lead_in
        held = bars * BAR + lead_in
        length = held + release
        t = np.arange(length)
        gain = envelope(length, attack, release)
        # The low-pass opens and closes with the piece's arc, plus a slower breath every eight bars.
        absolute = start + t
        cutoff = lowest_cutoff * 2.0 ** (opening_octaves * intensity(absolute)
                                         + breath_octaves * np.sin(2.0 * np.pi * absolute / (8 * BAR)))
        for note in VOICINGS[name]:
            base = hz(note)
            ratio4 = ((base / cutoff) ** 4).astype(np.float32)
            harmonics = int(top_harmonic_hz // base)
            twice_cos = []
            current = []
            for detune in detunes:
                cents = detune + rng.uniform(-2.0, 2.0)
                phase = rng.uniform(0.0, 2.0 * np.pi)
                theta = 2.0 * np.pi * base * 2.0 ** (cents / 1200.0) * t / RATE + phase
                current.append(np.sin(theta).astype(np.float32))
                twice_cos.append((2.0 * np.cos(theta)).astype(np.float32))
            previous = [np.zeros(length, np.float32) for _ in pans]
            sums = [np.zeros(length, np.float32) for _ in pans]
            # sin(k*theta) by the Chebyshev recurrence: a multiply-add per harmonic instead of a sine.
            for k in range(1, harmonics + 1):
                weight = 1.0 / (k * np.sqrt(1.0 + np.float32(k ** 4) * ratio4))
                for voice in range(len(pans)):
                    sums[voice] += weight * current[voice]
                    previous[voice], current[voice] = (current[voice],
                                                       twice_cos[voice] * current[voice] - previous[voice])
            level = 0.06 * gain * (0.8 + 0.2 * intensity(absolute))
            left = sum(pan_gains(pan)[0] * voice for pan, voice in zip(pans, sums)) * level
            right = sum(pan_gains(pan)[1] * voice for pan, voice in zip(pans, sums)) * level
            add_wrapped(mix, start, left, right)


def render_bass(mix, rng):
    attack = int(0.35 * RATE)
    release = int(1.2 * RATE)
    for beat, beats, name, _ in line_events("bass"):
        start = int(beat * BEAT)
        held = int(beats * BEAT)
        length = held + release
        t = np.arange(length)
        theta = 2.0 * np.pi * hz(name) * t / RATE + rng.uniform(0.0, 2.0 * np.pi)
        # The second and third harmonics let the line be heard on small speakers that cannot play 50 Hz.
        tone = np.sin(theta) + 0.3 * np.sin(2.0 * theta) + 0.08 * np.sin(3.0 * theta)
        signal = 0.09 * envelope(length, attack, release) * tone
        add_wrapped(mix, start, signal, signal)
