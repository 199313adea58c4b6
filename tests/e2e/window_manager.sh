#!/usr/bin/env bash
# Plays the real game under a real window manager (openbox), on an X server of its own so that the
# manager touches no other test's windows, on a screen that holds the 1024 by 768 window: it opens at that
# size with its decorations at (100, 100). Maximised, and fullscreen, the manager holds the window larger
# than the game asks for: the title must show as large as fits at 4:3 in the middle, on black, and a press
# where the sleeping creature shows must wake it. Back from either, the picture fills the window again at
# 1024 by 768. xprop must find the window's class and its icons. The pictures are flat colours, as in
# play_through.sh. Given the Windows build's zip, it plays duskmere.exe so under Wine, whose window's class
# is Wine's own and whose window Wine places by Windows' own decorations.
# Usage: window_manager.sh GAME-BINARY-OR-WINDOWS-ZIP [SCREEN-SIZE [PANEL-HEIGHT]]   (1280x1024 and 0 when
# left out; the panel is kept free at the bottom of the screen, as a desktop's panel is)
set -u
# Sourced by its full path: its helpers find their tools from where it lies, and this script changes folder.
source "$(realpath "$(dirname "$0")")/lib.sh"
screen_size=${2:-$screen_size}
panel_height=${3:-$panel_height}
game_from "$1" || { finish; exit; }
cd "$work"
flat_pictures .

own_display_with_manager || { finish; exit; }

is_size() { # width height
    xwininfo -id "$window" | grep -q "^  Width: $1\$" && xwininfo -id "$window" | grep -q "^  Height: $2\$"
}
# How many pixels of the whole window, around the picture included, have exactly this colour (#rrggbb).
window_pixels_of() {
    convert "$work/shot.png" -crop "${window_w}x$window_h+$window_left+$window_top" +repage -fill white \
        +opaque "$1" -fill black -opaque "$1" -precision 16 -format '%[fx:int(w*h*(1-mean))]' info:
}
# The title fills the largest 4:3 of the window in its middle, and black fills the rest: nothing else, white
# least of all. Each screenshot finds that rectangle afresh (locate_frame).
title_on_black() {
    (($(pixels_of "${flat_hex[titlescreen]}") == frame_w * frame_h)) &&
        (($(window_pixels_of '#000000') == window_w * window_h - frame_w * frame_h))
}
maximise() { wmctrl -i -r "$window" -b "$1,maximized_vert,maximized_horz"; }
fullscreen() { wmctrl -i -r "$window" -b "$1,fullscreen"; }
# The wait is for the manager, which resizes at its own pace, and then for a frame drawn at that size.
expect_title() { # what size-test
    if wait_until "$1" "$screen_deadline" eval "$2 && title_on_black"; then
        pass "$1 (window $window_w by $window_h, picture $frame_w by $frame_h at ($window_x, $window_y))"
    else
        fail "$1: $waited_for; window $window_w by $window_h, $(pixels_of "${flat_hex[titlescreen]}") title" \
            "pixels of $frame_w by $frame_h, $(window_pixels_of '#000000') black," \
            "$(window_pixels_of '#ffffff') white"
    fi
}
screen_w=${screen_size%x*}
screen_h=${screen_size#*x}

if launch "${game[@]}"; then
    wait_until "the title" "$screen_deadline" colour_is 512 384 "${flat_rgb[titlescreen]}" &&
        pass "the title shows" || fail "$waited_for"
    if $windows; then
        # Wine places the window by Windows' own decorations, not the manager's.
        is_size 1024 768 && pass "the window opens at 1024 by 768" || fail "the window opens at $window_w by $window_h"
    else
        read -r decoration_left decoration_right decoration_top decoration_bottom < <(xprop -id "$window" \
            _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
        # The manager places a new window where it likes (openbox: in the middle), then takes the game's
        # request to move it, at its own pace on a busy machine.
        at_usual_place() {
            ((window_w == 1024 && window_h == 768 && window_left == 100 + decoration_left &&
                window_top == 100 + decoration_top))
        }
        wait_until "the window at its usual place" 10 at_usual_place &&
            pass "the window opens at 1024 by 768, its decorations at (100, 100)" ||
            fail "$waited_for: window $window_w by $window_h at ($window_left, $window_top), decorations" \
                "$decoration_left, $decoration_right, $decoration_top, $decoration_bottom"
    fi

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
    expect_title "maximised, the title is as large as fits, centred on black" '! is_size 1024 768'
    maximise remove
    expect_title "un-maximised, the title fills the window as usual" 'is_size 1024 768'

    # Windows has no fullscreen of its own for a program's window. Wine keeps the window's title bar within
    # the screen when the X manager makes it fullscreen, so that the window then neither covers the screen
    # nor is maximised, and the game asks for its size back as for any other.
    if ! $windows; then
        echo "# Fullscreen and back"
        fullscreen add
        expect_title "fullscreen, the title is as large as the screen holds at 4:3" "is_size $screen_w $screen_h"
        fullscreen remove
        expect_title "back from fullscreen, the window is 1024 by 768 again" 'is_size 1024 768'
    fi

    echo "# Maximised, in play"
    maximise add
    expect_title "maximised again" '! is_size 1024 768'
    click 1 512 384
    expect_colour "a press in the frame leads to the instructions" 512 384 "${flat_rgb[instructions]}"
    click 1 512 384
    expect_colour "play starts under the veil" 40 40 "${flat_rgb[background]}"
    # One press a try where the creature shows, no ring of presses around it: with the pointer mapped as if
    # the picture lay at the window's corner, or at 1024 by 768, the press would land far outside the
    # 10 units that wake it.
    wake_creature --single "a press on the sleeping creature where it shows wakes it" "${flat_hex[bg1-dark]}"
    escape
    expect_exit "Escape ends the game" 0
fi
close_own_display
expect_quiet
finish
