#!/usr/bin/env bash
# Starts the real game again and again under a real window manager, on an X server of its own, and looks only
# at its window as it opens: the picture at the size it should have, and the window, decorations included,
# whole inside the usable area, where it should lie; then ends it with Escape. Each START is one start: the
# picture's size and where the decorations' top-left corner lies ("964x723+100+1"), with the X resources'
# Xft.dpi, as the desktops tell X11 programs their scaling, merged in before it where one follows an @
# ("1024x768+100+100@96"; any text, so that a malformed value is a start too). The manager
# is openbox, or with --fluxbox fluxbox with its toolbar, which has told a window its decorations only after
# the game had read them; with --busy, two busy loops load both cores meanwhile, as tools/stress-test.sh
# does, where that came about more often. SCREEN-SIZE may name monitors side by side, as lib.sh has them
# ("1920x1080+1366x768"). The game plays its own pictures and music, which it starts decoding as the window
# opens, as a player's does.
# Usage: window_at_start.sh [--fluxbox] [--busy] GAME-BINARY SCREEN-SIZE START...
set -u
# Sourced by its full path: its helpers find their tools from where it lies, and this script changes folder.
source "$(realpath "$(dirname "$0")")/lib.sh"
busy=false
while [[ ${1:-} == --* ]]; do
    case $1 in
        --fluxbox) manager=fluxbox ;;
        --busy) busy=true ;;
        *) fail "unknown option $1"; finish; exit ;;
    esac
    shift
done
screen_size=$2
game_from "$1" || { finish; exit; }
shift 2
cd "$source_root"

own_display_with_manager || { finish; exit; }
$busy && load_both_cores

# The window, its decorations included, lies whole inside the usable area with their corner at PLACE
# ("+100+1"), its picture filling it at SIZE. The manager takes the game's requests at its own pace, and tells
# the decorations at its own pace too.
settled() { # SIZE PLACE
    local left top width height frame_left frame_right frame_top frame_bottom
    locate_frame
    [[ "${window_w}x$window_h" == "$1" && "${frame_w}x$frame_h" == "$1" ]] || return 1
    read -r frame_left frame_right frame_top frame_bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
        sed -n 's/.*= //; s/,//gp')
    [[ -n ${frame_bottom:-} && "+$((window_left - frame_left))+$((window_top - frame_top))" == "$2" ]] ||
        return 1
    read -r left top width height < <(usable_area)
    ((window_left - frame_left >= left && window_top - frame_top >= top &&
        window_left + window_w + frame_right <= left + width &&
        window_top + window_h + frame_bottom <= top + height))
}
said_window() {
    echo "window $window_w by $window_h at ($window_left, $window_top), decorations" \
        "$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //'), usable area $(usable_area)"
}

for start in "$@"; do
    geometry=${start%%@*}
    size=${geometry%%+*}
    place=${geometry#"$size"}
    what="start $((starts + 1)), picture $size, decorations at $place"
    if [[ $start == *@* ]]; then
        merge_resources "Xft.dpi: ${start#*@}"
        what+=" at Xft.dpi ${start#*@}"
    fi
    launch "${game[@]}" || continue
    wait_for "the window settled" 10 settled "$size" "$place" && pass "$what: whole inside the usable area ($(said_window))" ||
        fail "$what: $waited_for; $(said_window)"
    escape
    expect_exit "$what: Escape ends the game" 0
done
close_own_display
expect_quiet
finish
