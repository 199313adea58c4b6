#!/usr/bin/env bash
# Plays the real game under a virtual X server and lays its screens out as docs/contact-sheet.jpg.
# The sheet shows the two splash screens, then for each stage the sleeping creature, its light disc at
# glow 0.3 and at glow 1, the middle of the reveal and the whole scene. Needs a built game (make build),
# xvfb, xdotool, ImageMagick and Debian's python3-numpy.
# Usage: tools/contact_sheet.sh [OUTPUT]   (shots are kept in a temporary folder, printed at the end)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-$root/docs/contact-sheet.jpg}
if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$output"
fi
shots=$(mktemp -d)
cd "$root"
SDL_AUDIODRIVER=dummy build/duskmere &
game=$!
trap 'kill $game 2>/dev/null || true' EXIT
xdotool search --sync --onlyvisible --name '^Duskmere$' >/dev/null
sleep 1
window_x=100
window_y=100

shot() { import -window root -crop "1024x768+$window_x+$window_y" +repage "$shots/$1.png"; }
press() { # button, window pixel x, y
    xdotool mousemove $(($2 + window_x)) $(($3 + window_y)) click "$1"
}
# How many pixels are lit: a woken creature's light opens a pool through the veil.
lit_pixels() {
    /usr/bin/python3 -c "import sys, numpy as np; from PIL import Image; \
print(int((np.asarray(Image.open(sys.argv[1]).convert('L')) > 40).sum()))" "$1"
}

shot title
# Full glow makes the sleeping creature easy to find over the veil.
xdotool mousemove $((window_x + 900)) $((window_y + 700))
for _ in $(seq 10); do xdotool key Up; done
press 1 900 700
sleep 0.5
shot instructions
press 1 900 700
sleep 0.5

for stage in 1 2 3; do
    # On a busy machine the new stage and the raised glow may take a moment to show: wait for the sleeping
    # creature's light.
    for _ in $(seq 20); do
        shot probe
        asleep=$(lit_pixels "$shots/probe.png")
        ((asleep > 1000)) && break
        sleep 0.3
    done
    cp "$shots/probe.png" "$shots/stage$stage-asleep.png"
    # One press a try where it shows against the veil, by the helper the tests and the benchmark use.
    /usr/bin/python3 tools/creature.py x11 "$window_x" "$window_y" --single --veil images/background.png >&2 ||
        { echo "could not wake the creature on stage $stage" >&2; exit 1; }
    # Its light ramps up over about a second after it wakes.
    sleep 1.5
    # The same light dimmed to 0.3, then back to full glow for the reveal.
    for _ in $(seq 7); do xdotool key Down; done
    sleep 0.5
    shot "stage$stage-glow-0.3"
    for _ in $(seq 7); do xdotool key Up; done
    sleep 0.5
    shot "stage$stage-glow-1"
    press 3 512 384
    sleep 1.2
    shot "stage$stage-reveal"
    sleep 1.6
    shot "stage$stage-full"
    [[ $stage -lt 3 ]] || break
    press 1 512 384
    sleep 0.3
    for _ in $(seq 10); do xdotool key Up; done
    sleep 0.3
done

tiles=("$shots"/title.png "$shots"/instructions.png null: null: null:)
for stage in 1 2 3; do
    for moment in asleep glow-0.3 glow-1 reveal full; do tiles+=("$shots/stage$stage-$moment.png"); done
done
montage -font DejaVu-Sans -pointsize 14 -label '%t' "${tiles[@]}" \
    -tile 5x -geometry 320x240+6+6 -background '#101018' -fill '#d8d0c0' -quality 85 "$output"
press 1 512 384
wait $game || true
trap - EXIT
echo "wrote $output; screenshots in $shots"
