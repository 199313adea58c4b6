"""The music's loudness as EBU R128 measures it, read with ffmpeg's ebur128 filter over two passes of the loop,
as a player hears it come round."""

import collections
import os
import subprocess
import tempfile

import numpy as np

from .score import RATE

# short_term: the 3-s loudness in LUFS every 100 ms, from the first full window on; integrated in LUFS;
# range (LRA) in LU; true_peak in dBTP.
Loudness = collections.namedtuple("Loudness", "short_term integrated range true_peak")
# ffmpeg reports a short-term value every 100 ms; its first full 3-s window ends with the 30th.
STEP_SECONDS = 0.1
FIRST_FULL_WINDOW = 29


def _measure(input_args, stdin=None):
    with tempfile.TemporaryDirectory() as scratch:
        log = os.path.join(scratch, "r128.txt")
        # ffmpeg reads its keys from a terminal's input unless told not to, or fed audio there.
        quiet_input = ["-nostdin"] if stdin is None else []
        subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", *quiet_input, *input_args,
                        "-af", f"ebur128=peak=true:metadata=1,ametadata=mode=print:file={log}", "-f", "null", "-"],
                       input=stdin, check=True)
        values = collections.defaultdict(list)
        with open(log) as lines:
            for line in lines:
                key, _, value = line.strip().partition("=")
                if key.startswith("lavfi.r128."):
                    values[key[len("lavfi.r128."):]].append(float(value))
    return Loudness(np.array(values["S"][FIRST_FULL_WINDOW:]), values["I"][-1], values["LRA"][-1],
                    20.0 * np.log10(values["true_peak"][-1]))


def of_mix(mix):
    """The loudness of a stereo mix (2 by samples, full scale 1.0) played twice in a row."""
    twice = np.tile(mix, 2).T.astype("<f4")
    return _measure(["-f", "f32le", "-ar", str(RATE), "-ac", "2", "-i", "pipe:0"], stdin=twice.tobytes())


def of_file(path):
    """The loudness of an audio file played twice in a row, as ffmpeg decodes it."""
    return _measure(["-stream_loop", "1", "-i", path])
