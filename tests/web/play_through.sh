#!/usr/bin/env bash
# The browser build played through in headless Chromium (play_through.mjs), on flat-colour pictures and the
# real music, and its title, instructions and revealed first stage set beside the desktop game's frames of
# the same pictures: they must agree within a small RMSE. Needs DISPLAY for the desktop game (make test
# runs it under Xvfb).
# Usage: play_through.sh WEB-BUILD-DIR DESKTOP-GAME-BINARY   (DUSKMERE_KEEP_FRAMES=DIR keeps the compared frames)
set -u
web=$(realpath "$1")
game=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh"
source "$here/site.sh"
cd "$work"

echo "# The page, with these pictures packed in its data files"
flat_site
# The same pictures but a damaged title and no instructions, and no music.
cp -r images damaged-images
head -c 300 images/titlescreen.png >damaged-images/titlescreen.png
head -c 3000 /dev/urandom >>damaged-images/titlescreen.png
rm damaged-images/instructions.png
pack damaged-images packed-damaged-images
site damaged-site packed-damaged-images

echo "# The desktop game's frames"
window_frame() { convert "$work/shot.png" -crop "1024x768+$window_x+$window_y" +repage "$work/$1"; }
export SDL_AUDIODRIVER=dummy
if launch "$game" &&
    wait_until "the desktop title" "$screen_deadline" colour_is 512 384 "${flat_rgb[titlescreen]}"; then
    pass "the desktop title"
    window_frame desktop-title.png
    click 1 512 384
    expect_colour "the desktop instructions" 512 384 "${flat_rgb[instructions]}" &&
        window_frame desktop-instructions.png
    click 1 512 384
    expect_colour "desktop play" 40 40 "${flat_rgb[background]}"
    wake_creature "the desktop creature wakes" "${flat_hex[bg1-dark]}"
    click 1 800 600
    click 3 512 384
    expect_colour "the desktop's stage 1 revealed" 5 5 "${flat_rgb[bg1-full]}" &&
        window_frame desktop-revealed.png
    escape
    expect_exit "the desktop game ends" 0
else
    fail "the desktop game showed no title: $waited_for"
fi
unset SDL_AUDIODRIVER

echo "# The browser"
browser_script play_through chromium site "$work" damaged-site

echo "# The same frames"
# Where a frame differs from the picture it shows: the creature, whose place no two runs share, and which
# is never larger than 200 pixels a side. A larger difference is no creature, and stays in the comparison.
creature_box() { # FRAME PICTURE
    convert "$1" "$2" -compose difference -composite -threshold 2% -format '%@' info: |
        awk -F'[x+]' '{ if ($1 > 0 && $1 <= 200 && $2 <= 200) printf "rectangle %d,%d %d,%d", $3 - 2, $4 - 2, $3 + $1 + 2, $4 + $2 + 2 }'
}
# RMSE over the whole frame, 0 to 1, but for the creature on the revealed stage, blacked out in both.
for frame in title:titlescreen instructions:instructions revealed:bg1-full; do
    name=${frame%%:*} picture=images/${frame#*:}.png
    desktop=$work/desktop-$name.png browser=$work/web-$name.png
    if [[ -f "$desktop" && -f "$browser" ]]; then
        boxes=""
        if [[ $name == revealed ]]; then
            boxes="$(creature_box "$desktop" "$picture") $(creature_box "$browser" "$picture")"
        fi
        if [[ -n "${boxes// /}" ]]; then
            convert "$desktop" -fill black -draw "$boxes" "$work/desktop-masked.png"
            convert "$browser" -fill black -draw "$boxes" "$work/web-masked.png"
        else
            cp "$desktop" "$work/desktop-masked.png"
            cp "$browser" "$work/web-masked.png"
        fi
        rmse=$(compare -metric RMSE "$work/desktop-masked.png" "$work/web-masked.png" null: 2>&1 |
            sed 's/.*(\(.*\))/\1/')
        awk -v r="$rmse" 'BEGIN { exit !(r <= 0.01) }' &&
            pass "the $name frame matches the desktop's (RMSE $rmse)" ||
            fail "the $name frame differs from the desktop's: RMSE $rmse, at most 0.01"
        [[ -n "${DUSKMERE_KEEP_FRAMES:-}" ]] && cp "$work/desktop-masked.png" "$DUSKMERE_KEEP_FRAMES/desktop-$name.png" &&
            cp "$work/web-masked.png" "$DUSKMERE_KEEP_FRAMES/web-$name.png"
    else
        fail "no $name frame to compare"
    fi
done
expect_quiet
finish
