#!/usr/bin/env bash
# Plays the real game on a screen whose usable area cannot hold the 1024 by 768 window, or at a scaling where
# the picture is larger, under a real window manager (openbox) keeping a 40-pixel panel free at the bottom, on
# an X server of its own. The window must open fitted: its whole picture inside the usable area, at 4:3 and
# as large as fits, or as the scaling asks (PICTURE-SIZE). A click low on the title, where the panel hid it
# before, leads on to the instructions, drawn in the same place; a press where the sleeping creature shows
# wakes it; and a resize is undone back to the fitted size. The pictures are flat colours, as in
# play_through.sh. The scaling is LOGPIXELS pixels an inch (96 when left out: 100 %; 144: 150 %, where the
# picture is larger than 1024 by 768 in the screen's pixels, yet whole): for the Linux binary the X
# resources' Xft.dpi, as the desktops set it. Given the Windows build's zip, it plays duskmere.exe so under
# Wine, where Windows' own decorations and scaling count. SCREEN-SIZE may name two monitors side by side, the
# first listed first ("1366x768+1920x1080", see lib.sh): the whole picture must then lie on the first.
# Usage: fitted_screen.sh GAME-BINARY-OR-WINDOWS-ZIP SCREEN-SIZE PICTURE-SIZE [LOGPIXELS]
set -u
# Sourced by its full path: its helpers find their tools from where it lies, and this script changes folder.
source "$(realpath "$(dirname "$0")")/lib.sh"
screen_size=$2
panel_height=40
fitted=$3
game_from "$1" "${4:-}" || { finish; exit; }
cd "$work"
flat_pictures .

own_display_with_manager || { finish; exit; }

# The window is the fitted size, and the picture fills it (locate_frame, at each screenshot, found it).
fitted_window() { [[ "${window_w}x$window_h" == "$fitted" && "${frame_w}x$frame_h" == "$fitted" ]]; }
# The fitted picture shows only this colour (#rrggbb), every pixel of it.
fitted_picture_of() { fitted_window && (($(pixels_of "$1") == frame_w * frame_h)); }
inside_usable_area() {
    local left top width height
    read -r left top width height < <(usable_area)
    ((window_x >= left && window_y >= top && window_x + frame_w <= left + width &&
        window_y + frame_h <= top + height))
}
said_picture() { echo "window $window_w by $window_h, picture $frame_w by $frame_h at ($window_x, $window_y)"; }

if launch "${game[@]}"; then
    if wait_until "the fitted title" "$screen_deadline" fitted_picture_of "${flat_hex[titlescreen]}"; then
        pass "the title fills the window, fitted at $fitted"
    else
        fail "$waited_for: $(said_picture), $(pixels_of "${flat_hex[titlescreen]}") title pixels"
    fi
    # The manager takes the game's request to move the window at its own pace on a busy machine.
    wait_until "the picture inside the usable area" 10 inside_usable_area &&
        pass "the whole picture lies inside the usable area ($(said_picture))" ||
        fail "$waited_for $(usable_area): $(said_picture)"
    title_at="$window_x $window_y"
    # Low on the title, where "click to continue" lay under the panel before.
    click 1 512 740
    if wait_until "the instructions" "$screen_deadline" fitted_picture_of "${flat_hex[instructions]}" &&
        [[ "$window_x $window_y" == "$title_at" ]]; then
        pass "a click low on the title leads on to the instructions, drawn in the same place"
    else
        fail "the instructions: ${waited_for:-moved}; $(said_picture), title at ($title_at)"
    fi
    click 1 512 384
    expect_colour "play starts under the veil" 40 40 "${flat_rgb[background]}"
    # One press a try where the creature shows, no ring around it: a press mapped through the 1024 by 768
    # picture, not the fitted one, would land units away from where it was aimed.
    wake_creature --single "a press on the sleeping creature where it shows wakes it" "${flat_hex[bg1-dark]}"

    xdotool windowsize "$window" 640 480
    wait_until "the window to go back to $fitted" 10 fitted_window &&
        pass "a resize is undone, back to the fitted size" || fail "$waited_for: $(said_picture)"
    escape
    expect_exit "Escape ends the game" 0
fi
close_own_display
expect_quiet
finish
