#!/usr/bin/python3
"""Synthesises Duskmere's background music, a seamless 32-bar loop, and encodes it with lame."""

import argparse
import os
import subprocess
import sys
import tempfile
import wave

# The generator's modules are imported from the source tree; byte-code caches there would only be clutter.
sys.dont_write_bytecode = True

import numpy as np  # noqa: E402

from music.effects import echo, reverb  # noqa: E402
from music.plucked import render_glints, render_harp, render_melody  # noqa: E402
from music.score import LOOP, RATE  # noqa: E402
from music.sustained import render_bass, render_pad  # noqa: E402

TARGET_RMS_DBFS = -18.0
# Encoding can lift peaks a little, so the master keeps a decibel more headroom than the -1 dBFS ceiling.
PEAK_LIMIT_DBFS = -2.0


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
