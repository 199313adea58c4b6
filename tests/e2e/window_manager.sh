#!/usr/bin/env bash
# Plays the real game under a real window manager (openbox), on an X server of its own so that the
# manager touches no other test's windows. Maximised, the manager holds the window larger than the
# 1024 by 768 the game asks for: the title must show at its own size in the middle, on black, and a
# press where the sleeping creature shows must wake it. Un-maximised, the frame fills the window again.
# xprop must find the window's class and its icons. The pictures are flat colours, as in play_through.sh.
# Given the Windows build's zip, it plays duskmere.exe so under Wine, whose window's class is Wine's own.
# Usage: window_manager.sh GAME-BINARY-OR-WINDOWS-ZIP
set -u
# Sourced by its full path: its helpers find their tools from where it lies, and this script changes folder.
source "$(realpath "$(dirname "$0")")/lib.sh"
game_from "$1" || { finish; exit; }
cd "$work"
flat_pictures .

own_display_with_manager || { finish; exit; }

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
    (($(pixels_of "${flat_hex[titlescreen]}") == 1024 * 768)) &&
        (($(window_pixels_of '#000000') == window_w * window_h - 1024 * 768))
}
maximise() { wmctrl -i -r "$window" -b "$1,maximized_vert,maximized_horz"; }
# The wait is for the manager, which maximises at its own pace, and then for a frame drawn at that size.
expect_title() { # what width-test
    if wait_until "$1" "$screen_deadline" eval "$2 && { locate_frame; title_on_black; }"; then
        pass "$1"
    else
        fail "$1: $waited_for; window ${window_w} by $window_h," \
            "$(pixels_of "${flat_hex[titlescreen]}") title pixels," \
            "$(window_pixels_of '#000000') black, $(window_pixels_of '#ffffff') white"
    fi
}

if launch "${game[@]}"; then
    locate_frame
    wait_until "the title" "$screen_deadline" colour_is 512 384 "${flat_rgb[titlescreen]}" &&
        pass "the title shows" || fail "$waited_for"

    echo "# What the desktop learns of the window"
    icons=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
    if $windows; then
        # Wine names the class after the program, and hands on the window's two Windows icons, the
        # taskbar's and the title bar's: the game's own pictures of those sizes, pixel for pixel.
        xprop -id "$window" -notype 32c _NET_WM_ICON >"$work/icons.txt"
        /usr/bin/python3 "$source_root/tests/e2e/wine_icons.py" "$work/icons.txt" "$source_root/data/icons" &&
            pass "icons: $icons, the game's own" || fail "icons: ${icons:-none}"
    else
        class=$(xprop -id "$window" WM_CLASS)
        [[ "$class" == 'WM_CLASS(STRING) = "duskmere", "Duskmere"' ]] && pass "$class" || fail "class: $class"
        [[ "$icons" == "Icon (48 x 48) Icon (64 x 64) Icon (128 x 128) " ]] && pass "icons: $icons" ||
            fail "icons: ${icons:-none}"
    fi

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
    expect_colour "a press in the frame leads to the instructions" 512 384 "${flat_rgb[instructions]}"
    click 1 512 384
    expect_colour "play starts under the veil" 40 40 "${flat_rgb[background]}"
    # One press a try where the creature shows, no ring of presses around it: with the pointer mapped as if
    # the frame lay at the window's corner, the press would land 17 units away, outside the 10 that wake it.
    wake_creature --single "a press on the sleeping creature where it shows wakes it" "${flat_hex[bg1-dark]}"
    escape
    expect_exit "Escape ends the game" 0
fi
close_own_display
expect_quiet
finish
