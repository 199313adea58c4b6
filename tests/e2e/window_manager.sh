#!/usr/bin/env bash
# Plays the real game under a real window manager (openbox), on an X server of its own so that the
# manager touches no other test's windows. Maximised, the manager holds the window larger than the
# 1024 by 768 the game asks for: the title must show at its own size in the middle, on black, and a
# press where the sleeping creature shows must wake it. Un-maximised, the frame fills the window again.
# xprop must find the window's class and its icons. The pictures are flat colours, as in play_through.sh.
# Usage: window_manager.sh GAME-BINARY
set -u
game=$(realpath "$1")
# Sourced by its full path: its helpers find their tools from where it lies, and this script changes folder.
source "$(realpath "$(dirname "$0")")/lib.sh"
cd "$work"
flat_pictures .

# Xvfb picks a free display itself and names it on the descriptor given.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
deadline=$((SECONDS + appear_deadline))
until [[ -s "$work/display" ]] || ((SECONDS >= deadline)); do sleep 0.1; done
[[ -s "$work/display" ]] || { fail "Xvfb did not start: $(tail -c 1000 "$work/xvfb.log")"; finish; exit; }
export DISPLAY=:$(head -1 "$work/display")
openbox --sm-disable >"$work/openbox.log" 2>&1 &
openbox_pid=$!
until wmctrl -m >/dev/null 2>&1 || ((SECONDS >= deadline)); do sleep 0.1; done
wmctrl -m >/dev/null 2>&1 || {
    fail "openbox did not start: $(tail -c 1000 "$work/openbox.log")"
    finish
    exit
}

# The window's size, and where its frame lies on the screen: the lib's helpers then work in the frame's
# pixels, wherever the manager put the window and however large it holds it.
window_w=0
window_h=0
locate_frame() {
    local geometry
    geometry=$(xwininfo -id "$window")
    window_w=$(awk '/^  Width:/ { print $2 }' <<<"$geometry")
    window_h=$(awk '/^  Height:/ { print $2 }' <<<"$geometry")
    window_x=$(($(awk '/Absolute upper-left X:/ { print $4 }' <<<"$geometry") + (window_w - 1024) / 2))
    window_y=$(($(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$geometry") + (window_h - 768) / 2))
}
is_size() { # width height
    xwininfo -id "$window" | grep -q "^  Width: $1\$" && xwininfo -id "$window" | grep -q "^  Height: $2\$"
}
# How many pixels of the whole window, around the frame included, have exactly this colour (#rrggbb).
window_pixels_of() {
    local left=$((window_x - (window_w - 1024) / 2)) top=$((window_y - (window_h - 768) / 2))
    convert "$work/shot.png" -crop "${window_w}x$window_h+$left+$top" +repage -fill white +opaque "$1" \
        -fill black -opaque "$1" -precision 16 -format '%[fx:int(w*h*(1-mean))]' info:
}
# The title fills the frame and black fills the rest of the window: nothing else, white least of all.
title_on_black() {
    (($(pixels_of '#ff0000') == 1024 * 768)) &&
        (($(window_pixels_of '#000000') == window_w * window_h - 1024 * 768))
}
maximise() { wmctrl -i -r "$window" -b "$1,maximized_vert,maximized_horz"; }
# The wait is for the manager, which maximises at its own pace, and then for a frame drawn at that size.
expect_title() { # what width-test
    if wait_until "$1" "$screen_deadline" eval "$2 && { locate_frame; title_on_black; }"; then
        pass "$1"
    else
        fail "$1: $waited_for; window ${window_w} by $window_h, $(pixels_of '#ff0000') title pixels," \
            "$(window_pixels_of '#000000') black, $(window_pixels_of '#ffffff') white"
    fi
}

if launch "$game"; then
    locate_frame
    wait_until "the title" "$screen_deadline" colour_is 512 384 255,0,0 && pass "the title shows" ||
        fail "$waited_for"

    echo "# What the desktop learns of the window"
    class=$(xprop -id "$window" WM_CLASS)
    [[ "$class" == 'WM_CLASS(STRING) = "duskmere", "Duskmere"' ]] && pass "$class" || fail "class: $class"
    icons=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
    [[ "$icons" == "Icon (48 x 48) Icon (64 x 64) Icon (128 x 128) " ]] && pass "icons: $icons" ||
        fail "icons: ${icons:-none}"

    echo "# Maximised and back"
    maximise add
    expect_title "maximised, the title is centred on black" '! is_size 1024 768'
    echo "(the manager holds the window at $window_w by $window_h)"
    maximise remove
    expect_title "un-maximised, the title fills the window as usual" 'is_size 1024 768'

    echo "# Maximised, in play"
    maximise add
    expect_title "maximised again" '! is_size 1024 768'
    click 1 512 384
    expect_colour "a press in the frame leads to the instructions" 512 384 0,255,0
    click 1 512 384
    expect_colour "play starts under the veil" 40 40 0,0,0
    # One press a try where the creature shows, no ring of presses around it: with the pointer mapped as if
    # the frame lay at the window's corner, the press would land 17 units away, outside the 10 that wake it.
    wake_creature --single "a press on the sleeping creature where it shows wakes it" '#0000ff'
    escape
    expect_exit "Escape ends the game" 0
fi
{
    kill "$openbox_pid" "$xvfb_pid"
    wait "$openbox_pid" "$xvfb_pid"
} 2>/dev/null
expect_quiet
finish
