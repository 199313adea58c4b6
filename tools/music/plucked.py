"""The struck and plucked parts: the bell melody, the harp arpeggios and the rare high glints."""

import functools

import numpy as np

from .notes import add_wrapped, envelope, pan_gains
from .score import (BEAT, HARP_PATTERNS, PENTATONIC_HIGH, RATE, VOICINGS, bars_of_sections, hz, intensity,
                    line_events)

# Partial frequency ratios, amplitudes and decay times in seconds, and attack in seconds, of the struck
# and plucked instruments. The bell's upper partials are slightly stretched, as on a small glass bell;
# the harp's follow a stiff string.
TIMBRES = {
    "bell": ([1.0, 2.0, 3.0, 4.16, 5.43, 6.79],
             [1.0, 0.5, 0.28, 0.14, 0.08, 0.04],
             [3.2 / (1.0 + 0.9 * k) for k in range(6)], 0.012),
    "glint": ([1.0, 2.0, 3.0, 4.16, 5.43, 6.79],
              [1.0, 0.42, 0.2, 0.09, 0.045, 0.02],
              [4.0 / (1.0 + 0.9 * k) for k in range(6)], 0.012),
    "harp": ([k * np.sqrt(1.0 + 0.0002 * k * k) for k in range(1, 9)],
             [k ** -1.6 for k in range(1, 9)],
             [1.8 / (1.0 + 0.6 * (k - 1)) for k in range(1, 9)], 0.008),
}


@functools.lru_cache(maxsize=None)
def pluck(frequency, timbre):
    """A struck or plucked tone: partials that each die away exponentially after a soft onset.

    Each pitch is synthesised once and shared by every note that plays it, so the result must not be changed.
    """
    ratios, amplitudes, decays, attack_seconds = TIMBRES[timbre]
    # A partial is computed until it has fallen by 70 dB; the whole tone stops at 14 s at the latest.
    length = int(min(8.0 * decays[0], 14.0) * RATE)
    tone = np.zeros(length)
    phases = np.random.default_rng(17).uniform(0.0, 2.0 * np.pi, len(ratios))
    for ratio, amplitude, decay, phase in zip(ratios, amplitudes, decays, phases):
        if frequency * ratio > 12000.0:
            continue
        span = min(length, int(8.0 * decay * RATE))
        t = np.arange(span) / RATE
        tone[:span] += amplitude * np.exp(-t / decay) * np.sin(2.0 * np.pi * frequency * ratio * t + phase)
    tone *= envelope(length, attack=int(attack_seconds * RATE))
    # Fading the last 300 ms leaves no step where a long bell is cut off.
    fade = int(0.3 * RATE)
    tone[-fade:] *= np.linspace(1.0, 0.0, fade)
    tone.flags.writeable = False
    return tone


def humanised(beat, rng):
    # A few milliseconds either way keep the plucks from sounding machine-locked.
    return int(beat * BEAT + rng.uniform(-0.006, 0.006) * RATE)


def damped(tone, ring):
    """Lets a tone ring for ring samples, then lays a hand on it: a smooth fade over 1.2 s."""
    release = int(1.2 * RATE)
    length = min(len(tone), ring + release)
    return tone[:length] * envelope(length, release=release, held=ring)


def render_melody(dry, send, rng):
    for beat, beats, name, section in line_events("melody"):
        start = humanised(beat, rng)
        velocity = 0.16 * section.melody_level * rng.uniform(0.82, 1.0)
        # Each note rings half a beat past its written length, so the line stays clear under the reverb.
        ring = int((beats + 0.5) * BEAT)
        # Two copies a few cents apart, one each side, give the bell a slow shimmer and some width.
        for cents, pan in ((-4.0, -0.3), (4.0, 0.3)):
            tone = velocity * damped(pluck(hz(name) * 2.0 ** (cents / 1200.0), "bell"), ring)
            gain_left, gain_right = pan_gains(pan)
            add_wrapped(dry, start, gain_left * tone, gain_right * tone)
            add_wrapped(send, start, gain_left * tone, gain_right * tone)


def render_harp(mix, rng):
    for bar, section, bar_in_section, chord in bars_of_sections():
        motion = section.harp[bar_in_section]
        if motion == 0:
            continue
        notes = VOICINGS[chord]
        pattern = HARP_PATTERNS[motion]
        for step, (index, octaves) in enumerate(pattern):
            beat = bar * 4 + step * 4.0 / len(pattern)
            start = humanised(beat, rng)
            level = 0.07 * rng.uniform(0.6, 1.0) * (0.7 + 0.3 * intensity(start))
            # The pattern sways between left and right as it climbs and falls.
            gain_left, gain_right = pan_gains(0.45 * np.sin(2.0 * np.pi * step / len(pattern)))
            tone = level * pluck(hz(notes[index]) * 2.0 ** octaves, "harp")
            add_wrapped(mix, start, gain_left * tone, gain_right * tone)


def render_glints(dry, send, rng):
    """Rare high bell notes where the music is at its most open."""
    for bar, section, _, _ in bars_of_sections():
        for eighth in range(8):
            if rng.random() >= section.glints:
                continue
            name = PENTATONIC_HIGH[rng.integers(len(PENTATONIC_HIGH))]
            start = humanised(bar * 4 + eighth * 0.5, rng)
            tone = 0.035 * rng.uniform(0.6, 1.0) * pluck(hz(name), "glint")
            gain_left, gain_right = pan_gains(rng.uniform(-0.8, 0.8))
            add_wrapped(dry, start, gain_left * tone, gain_right * tone)
            add_wrapped(send, start, 0.6 * gain_left * tone, 0.6 * gain_right * tone)
