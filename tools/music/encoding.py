"""The last steps: the mix brought to its level, dithered to 16 bits and encoded to MP3 by lame."""

import os
import subprocess
import tempfile
import wave

import numpy as np

from .score import RATE

TARGET_RMS_DBFS = -18.0
# Encoding can lift peaks a little, so the master keeps a decibel more headroom than the -1 dBFS ceiling.
PEAK_LIMIT_DBFS = -2.0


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


def write_mp3(mix, output, wav=None):
    """Encodes a mastered mix to output, keeping the 16-bit master lame reads at wav when one is named."""
    with tempfile.TemporaryDirectory() as scratch:
        wav_path = wav or os.path.join(scratch, "master.wav")
        write_wav(wav_path, mix, np.random.default_rng(16))
        os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
        # VBR at -V 2 keeps the pads clean; lame's gapless header stays in, as the game's decoder needs it.
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-V", "2", wav_path, output], check=True)
