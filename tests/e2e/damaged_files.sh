#!/usr/bin/env bash
# Plays the real game with its files damaged, for every kind of damage a player's files meet and for
# each kind of file: a splash picture, a stage picture, a sprite, the veil and the music. Each time the
# game must start, show its title (a plain quad where the title is what was damaged), play through a
# stage, and end with status 0, saying nothing. The veil is damaged in a start of its own, the other four
# together: a damaged veil is a white quad, which would hide what the others look like. The pictures are
# flat colours, so that screenshots tell the layers apart. Needs DISPLAY (make test runs it under Xvfb).
# Given the Windows build's zip, it plays duskmere.exe under Wine, with a missing file and a truncated one:
# the same code reads the files on both systems, and every start under Wine is slower.
# Usage: damaged_files.sh GAME-BINARY-OR-WINDOWS-ZIP
set -u
here=$(dirname "$(realpath "$0")")
source "$here/lib.sh"
game_from "$1" || { finish; exit; }
damages=(missing empty truncated bitflip huge random)
$windows && damages=(missing truncated)

# One game folder, copied for each case: the flat pictures and the real music, played by SDL's silent
# dummy device so that the damaged music is loaded and decoded too.
flat_pictures "$work/pristine"
mkdir "$work/pristine/audio"
cp "$here/../../audio/backgroundmusic.mp3" "$work/pristine/audio/"
export SDL_AUDIODRIVER=dummy

white=255,255,255
# The colours a picture may show: its own, or once damaged a plain white quad; both, where a flipped bit
# may land where nothing checks it.
looks() { # picture own-colour
    if [[ " $targets " != *" $1 "* ]]; then
        echo "$2"
    elif [[ $damage == bitflip ]]; then
        echo "$2 $white"
    else
        echo "$white"
    fi
}

for damage in "${damages[@]}"; do
    for targets in "titlescreen.png bg1-full.png body.png backgroundmusic.mp3" "background.png"; do
        case="$damage $targets"
        echo "# $case"
        rm -rf "$work/game"
        cp -r "$work/pristine" "$work/game"
        for target in $targets; do
            file="$work/game/images/$target"
            [[ $target == *.mp3 ]] && file="$work/game/audio/$target"
            /usr/bin/python3 "$here/damage.py" "$damage" "$file"
        done
        cd "$work/game" || exit 1
        if launch "${game[@]}"; then
            # shellcheck disable=SC2046 # one word a colour
            expect_colour "$case: the title" 512 384 $(looks titlescreen.png "${flat_rgb[titlescreen]}")
            click 1 512 384
            expect_colour "$case: the instructions" 512 384 "${flat_rgb[instructions]}"
            click 1 512 384
            veil=$(looks background.png "${flat_rgb[background]}")
            # shellcheck disable=SC2086
            expect_colour "$case: play under the veil" 40 40 $veil
            wake_creature "$case: the creature wakes" "${flat_hex[bg1-dark]}"
            click 1 800 600 # away from the stage's light, which it must not find by chance
            click 3 512 384
            # shellcheck disable=SC2046
            expect_colour "$case: stage 1 revealed" 5 5 $(looks bg1-full.png "${flat_rgb[bg1-full]}")
            click 1 300 300
            # shellcheck disable=SC2086
            expect_colour "$case: stage 2 begins" 5 5 $veil
            escape
            expect_exit "$case: Escape ends the game" 0
        fi
        cd "$work" || exit 1
    done
done
expect_quiet
finish
