#!/usr/bin/python3
"""The music loop's test tune and its checks, for music_loop.sh:
  tune OUT.wav                     writes the test tune: a second and a half that is no whole number of MP3
                                   frames, so the encoder pads its end, of a tone gliding up and down that
                                   returns to its start at the loop point and never rests on silence
  capture DEVICE.raw OUT.raw       copies the music from its first sound, two passes and a tenth of a second,
                                   out of what SDL's disk driver writes, within 120 s and reading at most 1 GB
  compare PLAYED.raw               whether the two passes agree sample for sample, with no gap at the seam
Each exits non-zero, saying why, when it fails.
"""
import sys
import time
import wave

import numpy as np

RATE = 44100
# The tune's length in frames: the loop.
LOOP = 66150
# What is captured: two passes and a tenth of a second.
CAPTURED = 2 * LOOP + RATE // 10


def tune(out):
    t = np.arange(LOOP) / RATE
    # 440 Hz on average, swept by 110 Hz once a loop: the phase comes round to its start at the loop point.
    phase = 2 * np.pi * (440 * t - 110 * LOOP / RATE / (2 * np.pi) * np.cos(2 * np.pi * t * RATE / LOOP))
    samples = np.round(0.3 * 32767 * np.sin(phase)).astype("<i2")
    with wave.open(out, "wb") as f:
        f.setnchannels(2)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(np.repeat(samples, 2).tobytes())


def capture(source, out):
    # The device writes silence before the music for as long as the game takes to start, and goes on writing
    # as fast as it can, so what is read is bounded.
    deadline, limit = time.monotonic() + 120, 1 << 30
    start, scanned = None, 0
    while time.monotonic() < deadline:
        try:
            with open(source, "rb") as f:
                if start is None:
                    f.seek(scanned)
                    block = f.read(min(1 << 24, limit - scanned))
                    block = block[:len(block) // 4 * 4]
                    sound = np.flatnonzero(np.frombuffer(block, "<i4"))
                    if sound.size:
                        start = scanned + 4 * int(sound[0])
                    scanned += len(block)
                    if scanned >= limit:
                        sys.exit("no music in the first GB the device wrote")
                if start is not None:
                    f.seek(start)
                    played = f.read(4 * CAPTURED)
                    if len(played) == 4 * CAPTURED:
                        with open(out, "wb") as kept:
                            kept.write(played)
                        return
        except FileNotFoundError:
            pass
        time.sleep(0.1)
    sys.exit("the device wrote no music for two passes within 120 s" if start is None else "the music stopped")


def compare(played):
    samples = np.fromfile(played, "<i2").reshape(-1, 2).astype(np.int32)
    if samples.shape[0] < CAPTURED:
        sys.exit("no music was caught")
    first, second = samples[:LOOP], samples[LOOP:2 * LOOP]
    worst = np.abs(second - first).max(axis=1)
    if worst.max() > 1:
        sys.exit(f"the second pass departs from the first at frame {int(np.argmax(worst > 1))} by {worst.max()}")
    # A gap at the seam is a run of near-silence the tone never has.
    quiet = np.all(np.abs(samples[LOOP - RATE // 10:LOOP + RATE // 10]) <= 8, axis=1)
    longest = run = 0
    for q in quiet:
        run = run + 1 if q else 0
        longest = max(longest, run)
    if longest >= 44:
        sys.exit(f"{longest} frames of silence at the seam")
    print(f"two passes of {LOOP} frames agree; the longest quiet run at the seam is {longest} frames")


COMMANDS = {"tune": (tune, 1), "capture": (capture, 2), "compare": (compare, 1)}

if __name__ == "__main__":
    command, arguments = (sys.argv[1], sys.argv[2:]) if len(sys.argv) > 1 else (None, [])
    if command not in COMMANDS or len(arguments) != COMMANDS[command][1]:
        sys.exit(__doc__)
    COMMANDS[command][0](*arguments)
