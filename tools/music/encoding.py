"""The last steps: the mix brought to its loudness, dithered to 16 bits and encoded to MP3 by lame."""

import os
import subprocess
import tempfile
import wave

import numpy as np

from . import loudness
from .score import RATE

TARGET_LUFS = -16.0
# Where many ringing parts line up at the height of the piece, a sample can stand 11 dB above the short-term
# loudness around it. Those few moments are held down to this ceiling by short, smooth dips in gain.
PEAK_CEILING_DBFS = -2.5
# Each dip lasts at least this long, half of it falling and half rising, so that it is heard as nothing at all.
DIP_SECONDS = 0.02
# The game's ceiling is -1 dBTP; encoding can lift true peaks a little, so the master keeps half a decibel more.
TRUE_PEAK_LIMIT_DBTP = -1.5
# VBR quality 4, about 115 kbit/s on this music: the pads stay clean, and the browser's download stays small.
LAME_OPTIONS = ["--noreplaygain", "-V", "4"]


def held_down(mix):
    """The mix with every sample above the ceiling brought down to it by a dip in gain, computed round the loop
    so that a dip near the end carries on over the start."""
    excess = np.log(np.maximum(np.max(np.abs(mix), axis=0), 1e-9) / 10.0 ** (PEAK_CEILING_DBFS / 20.0))
    width = int(DIP_SECONDS * RATE)
    half = width // 2
    # Each peak's reduction is held over the dip's width, then smoothed by a Hann window as wide: at a peak, the
    # smoothing averages only samples held at least at its own reduction, so the peak keeps all of it.
    held = np.zeros(mix.shape[1])
    for peak in np.flatnonzero(excess > 0.0):
        around = np.arange(peak - half, peak + half + 1) % mix.shape[1]
        held[around] = np.maximum(held[around], excess[peak])
    window = np.zeros(mix.shape[1])
    window[np.arange(-half, half + 1) % mix.shape[1]] = np.hanning(2 * half + 1)
    reduction = np.fft.irfft(np.fft.rfft(held) * np.fft.rfft(window / window.sum()), n=mix.shape[1])
    return mix * np.exp(-np.maximum(reduction, 0.0))


def master(mix):
    """The mix at the target integrated loudness, its rare highest peaks held down; refused if its true peak
    still passes the limit."""
    gain_db = TARGET_LUFS - loudness.of_mix(mix).integrated
    mix = held_down(mix * 10.0 ** (gain_db / 20.0))
    true_peak = loudness.of_mix(mix).true_peak
    if true_peak > TRUE_PEAK_LIMIT_DBTP:
        raise RuntimeError(f"the true peak reaches {true_peak:.1f} dBTP at {TARGET_LUFS} LUFS, "
                           "too close to full scale")
    return mix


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
        # lame's gapless header stays in: the game's decoders trim the encoder's delay and padding with it.
        subprocess.run(["lame", "--quiet", *LAME_OPTIONS, wav_path, output], check=True)
