#!/usr/bin/env bash
# Plays duskmere.exe under Wine with a short test tune as its music, caught by SDL's disk driver, and checks
# that the tune loops seamlessly, sample for sample, as it does on Linux: the MP3 decoder must drop the
# encoder's delay and padding, which would otherwise leave a gap at every loop point. Needs DISPLAY.
# Usage: music_loop.sh WINDOWS-ZIP
set -u
here=$(dirname "$(realpath "$0")")
source "$here/lib.sh"
windows_game "$1" || { finish; exit; }
mkdir "$work/game" "$work/game/audio"
cd "$work/game" || exit 1

# The test tune (music_loop.py): a tone gliding up and down that loops, and whose end the encoder pads.
/usr/bin/python3 "$here/music_loop.py" tune "$work/tune.wav" || { fail "writing the tune"; finish; exit; }
lame --quiet -b 192 "$work/tune.wav" audio/backgroundmusic.mp3 || { fail "lame could not encode the tune"; finish; exit; }

# The driver's own file, sdlaudio.raw here: SDL on Windows hands out every variable it reads in one shared
# buffer, so with a file named too, the delay's value would name the file.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0
launch "${game[@]}" || { finish; exit; }
# The music from its first sound, two passes and a tenth of a second, read within bounds.
/usr/bin/python3 "$here/music_loop.py" capture sdlaudio.raw "$work/played.raw" ||
    fail "capturing the music: see above"
escape
expect_exit "Escape ends the game with its music playing" 0
rm -f sdlaudio.raw

/usr/bin/python3 "$here/music_loop.py" compare "$work/played.raw" && pass "the tune loops seamlessly" ||
    fail "the loop"
expect_quiet
finish
