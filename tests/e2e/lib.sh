# Shared by the end-to-end scripts, which source it after `set -u`: a temporary folder removed at the end,
# pass and fail, deadlines, screenshots, presses, and starting, waiting for and ending the game.

work=$(mktemp -d)
# Under Wine the game's Windows processes belong to a wine server, which goes with the script too.
trap 'end_wine; kill -9 $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
failures=0
passes=0
starts=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }
# Prints the tally; the script's status is its own.
finish() {
    echo "$passes passed, $failures failed"
    [[ $failures -eq 0 ]]
}

# Where the picture's top-left corner lies on the screen, and its size there: 1024 by 768 at (100, 100), unless a
# window manager placed the window elsewhere, the game fitted it to a small screen, or it is held larger. The
# helpers below take positions in the pixels of the 1024 by 768 picture, and scale them to the picture shown.
window_x=100
window_y=100
frame_w=1024
frame_h=768
# Deadlines, in seconds: generous, since a loaded machine draws a frame in a tenth of a second or worse.
appear_deadline=30
screen_deadline=30
exit_deadline=20

source_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# The game's version, as its changelog's newest entry names it ("1.0.0"): the zips and the package carry it.
changelog_version() {
    sed -n '1s/^duskmere (\([^)]*\)).*/\1/p' "$source_root/data/changelog"
}

# The game's pictures in load order, "name covers" a line ("bg1-dark yes": it covers the whole playfield),
# from the one reader of the game's table (tools/picture_table.py).
pictures() {
    local list path role covers table
    table=$(/usr/bin/python3 "$source_root/tools/picture_table.py") || return 1
    while read -r list path role covers; do
        path=${path##*/}
        echo "${path%.png} $covers"
    done <<<"$table"
}

# The test colours of the whole-playfield pictures, one each in load order, from where the C++ tests take them
# too (support/FlatColours.inc: title red, instructions green, bg1-dark blue, ..., the veil black). The
# scripts name each by its picture, as #rrggbb in flat_hex (flat_hex[bg1-dark] is #0000ff) and as r,g,b in
# flat_rgb (flat_rgb[titlescreen] is 255,0,0).
declare -A flat_hex=() flat_rgb=()
flat_colours() {
    local colours name covers next=0
    colours=($(grep -o '0x[0-9a-f]\{6\}' "$source_root/tests/support/FlatColours.inc" | sed 's/^0x/#/'))
    while read -r name covers; do
        [[ $covers == yes ]] || continue
        flat_hex[$name]=${colours[next]}
        flat_rgb[$name]=$((16#${colours[next]:1:2})),$((16#${colours[next]:3:2})),$((16#${colours[next]:5:2}))
        next=$((next + 1))
    done < <(pictures)
}
flat_colours
# Pictures of one flat colour each, in DIR/images, so a screenshot tells the screens and layers apart: the
# whole-playfield ones in their test colours; the creature's body is white, to be found against the veil,
# and its other sprites clear. Whole-playfield pictures at the window's size: smaller ones would blend the
# clamped border into the edges.
flat_pictures() { # DIR
    mkdir -p "$1/images"
    local name covers table
    table=$(pictures) || return 1
    while read -r name covers; do
        if [[ $covers == yes ]]; then
            convert -size 1024x768 "xc:${flat_hex[$name]}" "PNG24:$1/images/$name.png"
        elif [[ $name == body ]]; then
            convert -size 64x64 xc:white "PNG32:$1/images/$name.png"
        else
            convert -size 64x64 xc:none "PNG32:$1/images/$name.png"
        fi
    done <<<"$table"
}

# Under a window manager the window moves once it shows, where the game or the manager places it, and may be
# held at another size: there each screenshot finds the picture again (locate_frame). Where the screen has
# monitors of different sizes (Xephyr's), what lies on none of them holds rubbish: it is painted black.
follow_frame=false
off_monitors=()
shot() {
    $follow_frame && locate_frame
    if ((${#off_monitors[@]})); then
        import -window root miff:- | convert miff:- -fill black "${off_monitors[@]}" "$work/shot.png"
    else
        import -window root "$work/shot.png"
    fi
}
# The screen pixel that shows pixel x (or y) of the 1024 by 768 picture, at whatever size the picture is shown.
screen_x() { echo $((window_x + $1 * frame_w / 1024)); }
screen_y() { echo $((window_y + $1 * frame_h / 768)); }
# The colour at picture pixel (x, y) of the latest screenshot, as r,g,b.
colour_at() {
    local x y
    x=$(screen_x "$1")
    y=$(screen_y "$2")
    convert "$work/shot.png" \
        -format "%[fx:round(255*p{$x,$y}.r)],%[fx:round(255*p{$x,$y}.g)],%[fx:round(255*p{$x,$y}.b)]" info:
}
# How many pixels of the picture in the latest screenshot have exactly this colour (#rrggbb).
pixels_of() {
    convert "$work/shot.png" -crop "${frame_w}x$frame_h+$window_x+$window_y" +repage -fill white +opaque "$1" \
        -fill black -opaque "$1" -precision 16 -format '%[fx:int(w*h*(1-mean))]' info:
}

# Runs a check until it holds or the deadline passes; says which wait ran out.
# Usage: wait_for WHAT SECONDS CHECK...
waited_for=""
wait_for() {
    local what=$1 seconds=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    while :; do
        "$@" && return 0
        if ((SECONDS >= deadline)); then
            waited_for="gave up after ${seconds} s waiting for $what"
            return 1
        fi
        sleep 0.2
    done
}
# The same on fresh screenshots: the check sees the new screenshot.
# Usage: wait_until WHAT SECONDS CHECK...
wait_until() {
    local what=$1 seconds=$2
    shift 2
    wait_for "$what" "$seconds" shot_then "$@"
}
shot_then() {
    shot
    "$@"
}
# Whether window pixel (x, y) shows one of the colours r,g,b given.
colour_is() { # x y r,g,b...
    local actual
    actual=$(colour_at "$1" "$2")
    shift 2
    local wanted
    for wanted in "$@"; do [[ "$actual" == "$wanted" ]] && return 0; done
    return 1
}
# A check that waits until window pixel (x, y) shows the colour r,g,b, or one of several.
expect_colour() { # what x y r,g,b...
    local what=$1
    shift
    if wait_until "$what" "$screen_deadline" colour_is "$@"; then
        pass "$what"
    else
        fail "$what: $waited_for; last $(colour_at "$1" "$2") at ($1, $2), expected ${*:3}"
    fi
}
click() { # button x y, in picture pixels
    xdotool mousemove "$(screen_x "$2")" "$(screen_y "$3")" click "$1"
}
escape() {
    xdotool mousemove "$(screen_x 500)" "$(screen_y 300)" key Escape
}

# Starts a game with its stderr kept apart from every other start's, and waits for its window.
set -m # job control gives the game the default signal dispositions a terminal would, SIGINT included
launch() { # COMMAND...
    starts=$((starts + 1))
    "$@" 2>"$work/stderr-$starts.txt" &
    game_pid=$!
    # A window that goes while xdotool looks it over (Wine makes and drops some as it starts) ends a search
    # with an X error; the next search looks again.
    local deadline=$((SECONDS + appear_deadline))
    window=""
    until [[ -n "$window" ]] || ((SECONDS >= deadline)); do
        window=$(timeout $((deadline - SECONDS + 1)) xdotool search --sync --onlyvisible --name '^Duskmere$' \
            2>/dev/null | head -1)
        [[ -n "$window" ]] || sleep 0.1
    done
    [[ -n "$window" ]] && return 0
    fail "start $starts: no window appeared within $appear_deadline s"
    kill -9 "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
    return 1
}

# Waits for the game to end and sets status to its exit status, or to "running..." at the deadline.
wait_for_game() {
    local deadline=$((SECONDS + exit_deadline))
    while kill -0 "$game_pid" 2>/dev/null && ((SECONDS < deadline)); do
        sleep 0.1
    done
    status=""
    if kill -0 "$game_pid" 2>/dev/null; then
        status="running after $exit_deadline s"
        kill -9 "$game_pid" 2>/dev/null
    fi
    wait "$game_pid"
    local code=$?
    [[ -n "$status" ]] || status=$code
}
expect_exit() { # what expected-status
    wait_for_game
    [[ "$status" == "$2" ]] && pass "$1 (status $2)" || fail "$1: status $status, expected $2"
}

# An X server of the script's own, with a window manager, so that the manager touches no other test's
# windows; DISPLAY names it from here on. The screen is 1280 by 1024 unless the script set screen_size before
# ("1366x768"); two monitors or more side by side, their tops aligned, where it lists them, the first listed
# first ("1366x768+1920x1080"): Xvfb cannot lay out monitors, so Xephyr does, with Xinerama, inside an Xvfb
# of its own. The manager is openbox, keeping panel_height pixels at the bottom free as a desktop's panel
# does, unless the script set manager=fluxbox before: fluxbox with its toolbar. False, after failing with the
# server's or the manager's own words, when either does not start.
display_pids=()
screen_size=1280x1024
panel_height=0
manager=openbox
monitors=()
own_display_with_manager() {
    ((${#display_pids[@]} == 0)) || return 0
    follow_frame=true
    local deadline=$((SECONDS + appear_deadline))
    IFS=+ read -r -a monitors <<<"$screen_size"
    if ((${#monitors[@]} > 1)); then
        monitors_side_by_side "$deadline" || return 1
    else
        x_server "$deadline" Xvfb -screen 0 "${screen_size}x24" || return 1
    fi
    if [[ $manager == fluxbox ]]; then
        # A home of its own, where it writes its settings: the defaults, toolbar at the bottom.
        mkdir -p "$work/fluxbox"
        HOME=$work/fluxbox fluxbox >"$work/manager.log" 2>&1 &
    else
        cat >"$work/openbox.xml" <<XML
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>$panel_height</bottom><left>0</left><right>0</right></margins>
</openbox_config>
XML
        openbox --sm-disable --config-file "$work/openbox.xml" >"$work/manager.log" 2>&1 &
    fi
    display_pids+=($!)
    until manager_ready || ((SECONDS >= deadline)); do sleep 0.1; done
    manager_ready || { fail "$manager did not start: $(tail -c 1000 "$work/manager.log")"; return 1; }
}
# Whether the manager answers; fluxbox does before its toolbar has taken its strip of the work area.
manager_ready() {
    wmctrl -m >/dev/null 2>&1 || return 1
    [[ $manager == fluxbox ]] || return 0
    local left top width height others
    read -r left top width height others < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')
    [[ $height =~ ^[0-9]+$ ]] && ((height < ${screen_size#*x}))
}
# Starts an X server of the script's own (COMMAND, which picks a free display itself and names it on the
# descriptor given), and exports DISPLAY as its name.
x_server() { # DEADLINE COMMAND...
    local deadline=$1 log
    shift
    log=$work/$(basename "$1").log
    rm -f "$work/display"
    "$@" -displayfd 3 -noreset 3>"$work/display" 2>"$log" &
    display_pids+=($!)
    until [[ -s "$work/display" ]] || ((SECONDS >= deadline)); do sleep 0.1; done
    [[ -s "$work/display" ]] || { fail "$1 did not start: $(tail -c 1000 "$log")"; return 1; }
    export DISPLAY=:$(head -1 "$work/display")
}
# The monitors in Xephyr, which lays them out left to right as Xinerama lists them, inside an Xvfb as large
# as they are together. -noreset: Xephyr would otherwise reset when its last client leaves, and the X
# resources set before a game with it. -dpi: Xvfb's own, so that openbox's title bar is the same height.
monitors_side_by_side() { # DEADLINE
    local monitor width=0 height=0 screens=()
    off_monitors=()
    for monitor in "${monitors[@]}"; do
        screens+=(-screen "$monitor")
        width=$((width + ${monitor%x*}))
        ((${monitor#*x} > height)) && height=${monitor#*x}
    done
    x_server "$1" Xvfb -screen 0 "${width}x${height}x24" || return 1
    width=0
    for monitor in "${monitors[@]}"; do
        ((${monitor#*x} < height)) &&
            off_monitors+=(-draw "rectangle $width,${monitor#*x} $((width + ${monitor%x*} - 1)),$((height - 1))")
        width=$((width + ${monitor%x*}))
    done
    screen_size=${width}x$height
    x_server "$1" Xephyr +xinerama "${screens[@]}" -dpi 100 -nolisten tcp || return 1
}
# The usable area the window must lie in, "left top width height": the work area the manager sets, on the
# first monitor where there are more (the window's usual place, (100, 100), lies on the first in every
# layout the scripts use).
usable_area() {
    local left top width height others
    read -r left top width height others < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')
    if ((${#monitors[@]} > 1)); then
        local first_w=${monitors[0]%x*} first_h=${monitors[0]#*x}
        width=$(((left + width < first_w ? left + width : first_w) - left))
        height=$(((top + height < first_h ? top + height : first_h) - top))
    fi
    echo "$left $top $width $height"
}
# The X resources, as a desktop sets them, merged into the server's before a game starts (one per line:
# "Xft.dpi: 192").
merge_resources() { # RESOURCES
    xrdb -merge <<<"$1" || fail "xrdb could not merge: $1"
}
# Two busy loops, one a core, as tools/stress-test.sh runs them, for the rest of the script: each ends by
# itself once the script has gone, however it ended (no job of the script's, so none is reported killed).
load_both_cores() {
    local script=$$
    for _ in 1 2; do
        (while kill -0 "$script" 2>/dev/null; do :; done) &
        disown
    done
}

# Ends the manager and the server, once the game is done with them: Wine's own processes first, which
# outlive the game a while and would complain of the lost display into the stderr of the start that began
# them.
close_own_display() {
    end_wine
    # The manager before its server, and a server inside another before the outer one: fluxbox, its server
    # gone first, hangs in its own ending.
    local at
    for ((at = ${#display_pids[@]} - 1; at >= 0; at--)); do
        end_process "${display_pids[at]}"
    done
}
# Asks a process of the script's to end, and makes it after five seconds.
end_process() { # PID
    local waits=0
    kill "$1" 2>/dev/null
    while kill -0 "$1" 2>/dev/null && ((waits++ < 50)); do sleep 0.1; done
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# The window's size and place, and where the picture lies on the screen and how large: the largest 4:3 of
# the window in whole steps of 4 by 3, in its middle. The helpers here then work in the picture's pixels,
# wherever the manager put the window and however large it holds it.
window_w=0
window_h=0
window_left=0
window_top=0
locate_frame() {
    local geometry steps
    geometry=$(xwininfo -id "$window")
    window_w=$(awk '/^  Width:/ { print $2 }' <<<"$geometry")
    window_h=$(awk '/^  Height:/ { print $2 }' <<<"$geometry")
    window_left=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$geometry")
    window_top=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$geometry")
    steps=$((window_w / 4 < window_h / 3 ? window_w / 4 : window_h / 3))
    frame_w=$((4 * steps))
    frame_h=$((3 * steps))
    window_x=$((window_left + (window_w - frame_w) / 2))
    window_y=$((window_top + (window_h - frame_h) / 2))
}

# The game the script plays, as a command: the Linux binary, or the Windows build's zip (see windows_game),
# which is played on an X server of the script's own with a window manager: without one, Wine draws a frame
# of its own inside the X window. Each screenshot then finds the frame wherever the manager put the window.
# The desktop's scaling is LOGPIXELS pixels an inch (96 at 100 %, when left out): Windows' own, or for the
# Linux binary the X resources' Xft.dpi, on an X server of the script's own with a window manager too.
windows=false
game_from() { # BINARY-OR-ZIP [LOGPIXELS]
    if [[ $1 == *.zip ]]; then
        windows=true
        windows_game "$1" "${2:-}" && own_display_with_manager
    else
        game=("$(realpath "$1")")
        # The desktops tell X11 programs their scaling in the X resources.
        [[ -z ${2:-} ]] || { own_display_with_manager && merge_resources "Xft.dpi: $2"; }
    fi
}

# Ends every process of the Wine prefix, where the script used one.
end_wine() {
    [[ -z ${WINEPREFIX:-} ]] || timeout 30 wineserver -k
}

# The Windows game: its zip unpacked as a player unpacks it, into $work/windows, played by Wine in the Wine
# prefix beside the zip, made there once for every test of that build and scaling (another scaling than 100 %
# has a prefix of its own, so that no test changes another's). Sets game to the command that starts it; the
# tests then start it in a folder of their choosing, as the Linux binary. False, after failing with what went
# wrong, when the zip or the prefix cannot be had.
windows_game() { # ZIP [LOGPIXELS]
    local zip scaling=() dpi=${2:-96}
    zip=$(realpath "$1")
    rm -rf "$work/windows"
    unzip -q "$zip" -d "$work/windows" || { fail "cannot unpack $zip"; return 1; }
    export WINEPREFIX="${zip%/*}/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    if [[ $dpi != 96 ]]; then
        WINEPREFIX+="-dpi$dpi"
        scaling=(wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f)
    fi
    # One test at a time makes the prefix; a few seconds when it exists, about twenty when it is new.
    if ! (flock -w 300 9 && timeout 300 wine wineboot --init && timeout 60 "${scaling[@]:-true}" &&
        timeout 60 wineserver -w) 9>"$WINEPREFIX.lock" >"$work/wineboot.log" 2>&1; then
        fail "the Wine prefix $WINEPREFIX: $(tail -c 1000 "$work/wineboot.log")"
        return 1
    fi
    game=(wine "$work/windows/duskmere.exe")
}

# How far the picture in the latest screenshot is from a 1024 by 768 picture, the shown one scaled to that
# size: the root mean square error, 0 to 1.
distance_to_picture() { # PICTURE
    convert "$work/shot.png" -crop "${frame_w}x$frame_h+$window_x+$window_y" +repage -resize '1024x768!' \
        "$work/window.png"
    compare -metric RMSE "$work/window.png" "$1" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'
}
# Whether the frame shows the picture exactly, bar rounding; the real title and instructions screens, with the
# same lake, are 0.2 apart.
shows_picture() { # PICTURE
    awk -v d="$(distance_to_picture "$1")" 'BEGIN { exit !(d != "" && d < 0.02) }'
}

# Finding and waking the sleeping creature is the helper's that the benchmark, the contact sheet and the
# browser's tests use too (tools/creature.py), with its tries and waits. Where the sleeping creature's faint
# body shows over the black veil in the latest screenshot, as "x y" in frame pixels:
find_creature() {
    /usr/bin/python3 "$source_root/tools/creature.py" find --size "$frame_w" "$frame_h" "$work/shot.png" \
        "$window_x" "$window_y"
}
# Whether the light disc shows the stage in the latest screenshot: over 500 pixels of the colours given
# (#rrggbb), together.
disc_shows() {
    local colour shown=0
    for colour in "$@"; do shown=$((shown + $(pixels_of "$colour"))); done
    ((shown > 500))
}
# Presses where the sleeping creature shows, and in a ring around it, try after try, until its light disc
# opens onto one of the colours given (#rrggbb); with --single first, one press a try, no ring. The helper
# looks through screenshots of its own: the latest one here is taken again once it is done, so that what
# follows (disc_shows, say) sees the creature as it woke, not the veil before.
wake_creature() { # [--single] what #rrggbb...
    local single=() said
    [[ $1 == --single ]] && single=(--single) && shift
    if said=$(/usr/bin/python3 "$source_root/tools/creature.py" x11 "$window_x" "$window_y" \
        --size "$frame_w" "$frame_h" "${single[@]}" --shows "${@:2}"); then
        pass "$1 ($said)"
    else
        fail "$1: the creature stayed asleep through every try of tools/creature.py ($said)"
    fi
    shot
}

# The system's sound library reports a missing sound card on stderr, SDL warns of its disk driver, and
# the MP3 decoder of a damaged stream; the game itself says nothing, whatever its files. Under Wine, freeglut
# takes the X server's name, which Wine hands on in DISPLAY, for a Windows display device's, and warns that
# it is none: no Windows has that variable. Windows ends its lines with CR LF.
expect_quiet() {
    local start said
    for start in $(seq "$starts"); do
        said=$(tr -d '\r' <"$work/stderr-$start.txt" | grep -v -e '^ALSA lib ' \
            -e '^CRITICAL: You are using the SDL disk i/o audio driver!$' \
            -e '^CRITICAL:  Writing to file \[.*\]\.$' \
            -e '^\[src/libmpg123/[a-z0-9_]*\.c:[a-z0-9_]*():[0-9]*\] \(warning\|error\|note\): ' \
            -e '^Warning: Xing stream size off by more than 1%, fuzzy seeking may be even more fuzzy than by design!$' \
            -e '^freeglut (.*duskmere\.exe): fgPlatformInitialize: CreateDC failed, Screen size info may be incorrect$' \
            -e "^This is quite likely caused by a bad '-display' parameter$" | head -c 2000)
        [[ -z "$said" ]] || fail "start $start wrote to stderr: $said"
    done
}
