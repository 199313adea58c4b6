#!/usr/bin/env bash
# Plays duskmere.exe under Wine with a short test tune as its music, caught by SDL's disk driver, and checks
# that the tune loops seamlessly, sample for sample, as it does on Linux: the MP3 decoder must drop the
# encoder's delay and padding, which would otherwise leave a gap at every loop point. Needs DISPLAY.
# Usage: music_loop.sh WINDOWS-ZIP
set -u
source "$(dirname "$(realpath "$0")")/../../e2e/lib.sh"
windows_game "$1" || { finish; exit; }
mkdir "$work/game" "$work/game/audio"
cd "$work/game" || exit 1

# A second and a half that is no whole number of MP3 frames, so the encoder pads its end: a tone gliding
# up and down, which returns to its start at the loop point and never rests on silence.
/usr/bin/python3 - "$work/tune.wav" <<'PY'
import sys, wave
import numpy as np
rate, frames = 44100, 66150
t = np.arange(frames) / rate
# 440 Hz on average, swept by 110 Hz once a loop: the phase comes round to its start at the loop point.
phase = 2 * np.pi * (440 * t - 110 * frames / rate / (2 * np.pi) * np.cos(2 * np.pi * t * rate / frames))
samples = np.round(0.3 * 32767 * np.sin(phase)).astype("<i2")
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(2)
    out.setsampwidth(2)
    out.setframerate(rate)
    out.writeframes(np.repeat(samples, 2).tobytes())
PY
lame --quiet -b 192 "$work/tune.wav" audio/backgroundmusic.mp3 || { fail "lame could not encode the tune"; finish; exit; }

# The driver's own file, sdlaudio.raw here: SDL on Windows hands out every variable it reads in one shared
# buffer, so with a file named too, the delay's value would name the file.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0
launch "${game[@]}" || { finish; exit; }
# The music from its first sound, two passes and a tenth of a second: the device writes silence before it for
# as long as the game takes to start, and goes on writing as fast as it can, so what is read is bounded.
/usr/bin/python3 - sdlaudio.raw "$work/played.raw" $((2 * 66150 + 4410)) <<'PY' ||
import sys, time
import numpy as np
source, out, frames = sys.argv[1], sys.argv[2], int(sys.argv[3])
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
                played = f.read(4 * frames)
                if len(played) == 4 * frames:
                    open(out, "wb").write(played)
                    sys.exit(0)
    except FileNotFoundError:
        pass
    time.sleep(0.1)
sys.exit("the device wrote no music for two passes within 120 s" if start is None else "the music stopped")
PY
    fail "capturing the music: see above"
escape
expect_exit "Escape ends the game with its music playing" 0
rm -f sdlaudio.raw

/usr/bin/python3 - "$work/played.raw" 66150 <<'PY' && pass "the tune loops seamlessly" || fail "the loop"
import sys
import numpy as np
samples = np.fromfile(sys.argv[1], "<i2").reshape(-1, 2).astype(np.int32)
loop = int(sys.argv[2])
if samples.shape[0] < 2 * loop + 4410:
    sys.exit("no music was caught")
first, second = samples[:loop], samples[loop:2 * loop]
worst = np.abs(second - first).max(axis=1)
if worst.max() > 1:
    sys.exit(f"the second pass departs from the first at frame {int(np.argmax(worst > 1))} by {worst.max()}")
# A gap at the seam is a run of near-silence the tone never has.
quiet = np.all(np.abs(samples[loop - 4410:loop + 4410]) <= 8, axis=1)
longest = run = 0
for q in quiet:
    run = run + 1 if q else 0
    longest = max(longest, run)
if longest >= 44:
    sys.exit(f"{longest} frames of silence at the seam")
print(f"two passes of {loop} frames agree; the longest quiet run at the seam is {longest} frames")
PY
expect_quiet
finish
