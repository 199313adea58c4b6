#!/usr/bin/python3
"""Synthesises Duskmere's background music, a seamless 32-bar loop, and encodes it with lame."""

import argparse
import functools
import os
import subprocess
import sys
import tempfile
import wave

# The generator's modules are imported from the source tree; byte-code caches there would only be clutter.
sys.dont_write_bytecode = True

import numpy as np  # noqa: E402

from music.effects import echo, reverb  # noqa: E402
from music.notes import add_wrapped, envelope, pan_gains  # noqa: E402
from music.score import (BAR, BARS, BASS, BEAT, HARP_MOTION, HARP_PATTERN, LOOP, MELODY,  # noqa: E402
                         PENTATONIC_HIGH, RATE, VOICINGS, chord_spans, hz, intensity, section_events)

TARGET_RMS_DBFS = -18.0
# Encoding can lift peaks a little, so the master keeps a decibel more headroom than the -1 dBFS ceiling.
PEAK_LIMIT_DBFS = -2.0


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
    for beat, beats, name in section_events(BASS):
        start = int(beat * BEAT)
        held = int(beats * BEAT)
        length = held + release
        t = np.arange(length)
        theta = 2.0 * np.pi * hz(name) * t / RATE + rng.uniform(0.0, 2.0 * np.pi)
        # The second and third harmonics let the line be heard on small speakers that cannot play 50 Hz.
        tone = np.sin(theta) + 0.3 * np.sin(2.0 * theta) + 0.08 * np.sin(3.0 * theta)
        signal = 0.09 * envelope(length, attack, release) * tone
        add_wrapped(mix, start, signal, signal)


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
    for beat, beats, name in section_events(MELODY):
        start = humanised(beat, rng)
        velocity = 0.16 * rng.uniform(0.82, 1.0)
        # Each note rings half a beat past its written length, so the line stays clear under the reverb.
        ring = int((beats + 0.5) * BEAT)
        # Two copies a few cents apart, one each side, give the bell a slow shimmer and some width.
        for cents, pan in ((-4.0, -0.3), (4.0, 0.3)):
            tone = velocity * damped(pluck(hz(name) * 2.0 ** (cents / 1200.0), "bell"), ring)
            gain_left, gain_right = pan_gains(pan)
            add_wrapped(dry, start, gain_left * tone, gain_right * tone)
            add_wrapped(send, start, gain_left * tone, gain_right * tone)


def render_harp(mix, rng):
    spans = chord_spans()
    for bar in range(BARS):
        motion = HARP_MOTION[bar]
        if motion == 0:
            continue
        name = next(chord for first, bars, chord in spans if first <= bar < first + bars)
        notes = VOICINGS[name]
        steps = 8 if motion == 2 else 4
        for step in range(steps):
            pattern_index = step if motion == 2 else 2 * step
            note = notes[HARP_PATTERN[pattern_index]]
            beat = bar * 4 + step * 4.0 / steps
            start = humanised(beat, rng)
            level = 0.07 * rng.uniform(0.6, 1.0) * (0.7 + 0.3 * intensity(start))
            # The pattern sways between left and right as it climbs and falls.
            gain_left, gain_right = pan_gains(0.45 * np.sin(np.pi * pattern_index / 4.0))
            tone = level * pluck(hz(note), "harp")
            add_wrapped(mix, start, gain_left * tone, gain_right * tone)


def render_glints(dry, send, rng):
    """Rare high bell notes through the middle of the piece, where the music is at its most open."""
    for bar in range(12, 28):
        for eighth in range(8):
            if rng.random() >= 0.09:
                continue
            name = PENTATONIC_HIGH[rng.integers(len(PENTATONIC_HIGH))]
            start = humanised(bar * 4 + eighth * 0.5, rng)
            tone = 0.035 * rng.uniform(0.6, 1.0) * pluck(hz(name), "glint")
            gain_left, gain_right = pan_gains(rng.uniform(-0.8, 0.8))
            add_wrapped(dry, start, gain_left * tone, gain_right * tone)
            add_wrapped(send, start, 0.6 * gain_left * tone, 0.6 * gain_right * tone)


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


def master(mix):
    rms = np.sqrt(np.mean(mix ** 2))
    mix = mix * (10.0 ** (TARGET_RMS_DBFS / 20.0) / rms)
    peak_dbfs = 20.0 * np.log10(np.max(np.abs(mix)))
    if peak_dbfs > PEAK_LIMIT_DBFS:
        raise RuntimeError(f"peaks reach {peak_dbfs:.1f} dBFS at the target level, too close to full scale")
    return mix, peak_dbfs


def write_wav(path, mix, rng):
    # Triangular dither keeps the quiet reverb tails from turning into quantisation buzz.
    dither = rng.random(mix.shape) - rng.random(mix.shape)
    samples = np.round(mix * 32767.0 + dither).astype(np.int16)
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(samples.T.astype("<i2").tobytes())


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--output", default=os.path.join(root, "audio", "backgroundmusic.mp3"))
    parser.add_argument("--wav", help="also keep the 16-bit master that lame encodes")
    args = parser.parse_args()

    mix, peak_dbfs = master(compose())
    with tempfile.TemporaryDirectory() as scratch:
        wav_path = args.wav or os.path.join(scratch, "master.wav")
        write_wav(wav_path, mix, np.random.default_rng(16))
        os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
        # VBR at -V 2 keeps the pads clean; lame's gapless header stays in, as the game's decoder needs it.
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-V", "2", wav_path, args.output], check=True)
    print(f"{LOOP} samples ({LOOP / RATE:.3f} s), RMS {TARGET_RMS_DBFS:.1f} dBFS, peak {peak_dbfs:.1f} dBFS, "
          f"{os.path.getsize(args.output)} bytes -> {args.output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
