# Shared by the end-to-end scripts, which source it after `set -u`: a temporary folder removed at the end,
# pass and fail, deadlines, screenshots, presses, and starting, waiting for and ending the game.

work=$(mktemp -d)
trap 'kill -9 $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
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

window_x=100
window_y=100
# Deadlines, in seconds: generous, since a loaded machine draws a frame in a tenth of a second or worse.
appear_deadline=30
screen_deadline=30
exit_deadline=20

# The game's pictures in load order, "name covers" a line ("bg1-dark yes": it covers the whole playfield),
# from the one reader of the game's table (tools/picture_table.py).
source_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
pictures() {
    local list path role covers table
    table=$(/usr/bin/python3 "$source_root/tools/picture_table.py") || return 1
    while read -r list path role covers; do
        path=${path##*/}
        echo "${path%.png} $covers"
    done <<<"$table"
}

# Pictures of one flat colour each, in DIR/images, so a screenshot tells the screens and layers apart: the
# whole-playfield ones take the test colours in load order (support/FlatColours.inc: title red, instructions
# green, bg1-dark blue, ..., the veil black); the creature's body is white, to be found against the veil,
# and its other sprites clear. Whole-playfield pictures at the window's size: smaller ones would blend the
# clamped border into the edges.
flat_colours=($(grep -o '0x[0-9a-f]\{6\}' "$source_root/tests/support/FlatColours.inc" | sed 's/^0x//'))
flat_pictures() { # DIR
    mkdir -p "$1/images"
    local name covers next=0 table
    table=$(pictures) || return 1
    while read -r name covers; do
        if [[ $covers == yes ]]; then
            convert -size 1024x768 "xc:#${flat_colours[next]}" "PNG24:$1/images/$name.png"
            next=$((next + 1))
        elif [[ $name == body ]]; then
            convert -size 64x64 xc:white "PNG32:$1/images/$name.png"
        else
            convert -size 64x64 xc:none "PNG32:$1/images/$name.png"
        fi
    done <<<"$table"
}

shot() { import -window root "$work/shot.png"; }
# The colour at window pixel (x, y) of the latest screenshot, as r,g,b.
colour_at() {
    local x=$(($1 + window_x)) y=$(($2 + window_y))
    convert "$work/shot.png" \
        -format "%[fx:round(255*p{$x,$y}.r)],%[fx:round(255*p{$x,$y}.g)],%[fx:round(255*p{$x,$y}.b)]" info:
}
# How many window pixels of the latest screenshot have exactly this colour (#rrggbb).
pixels_of() {
    convert "$work/shot.png" -crop "1024x768+$window_x+$window_y" +repage -fill white +opaque "$1" \
        -fill black -opaque "$1" -format '%[fx:int(w*h*(1-mean))]' info:
}

# Runs a check on fresh screenshots until it holds or the deadline passes; says which wait ran out.
# Usage: wait_until WHAT SECONDS CHECK...   (the check sees the new screenshot)
waited_for=""
wait_until() {
    local what=$1 seconds=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    while :; do
        shot
        "$@" && return 0
        if ((SECONDS >= deadline)); then
            waited_for="gave up after ${seconds} s waiting for $what"
            return 1
        fi
        sleep 0.2
    done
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
click() { # button x y, in window pixels
    xdotool mousemove $(($2 + window_x)) $(($3 + window_y)) click "$1"
}
escape() {
    xdotool mousemove $((window_x + 500)) $((window_y + 300)) key Escape
}

# Starts a game with its stderr kept apart from every other start's, and waits for its window.
set -m # job control gives the game the default signal dispositions a terminal would, SIGINT included
launch() { # COMMAND...
    starts=$((starts + 1))
    "$@" 2>"$work/stderr-$starts.txt" &
    game_pid=$!
    window=$(timeout "$appear_deadline" xdotool search --sync --onlyvisible --name '^Duskmere$' | head -1)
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

# Finding and waking the sleeping creature is the helper's that the benchmark, the contact sheet and the
# browser's tests use too (tools/creature.py), with its tries and waits. Where the sleeping creature's faint
# body shows over the black veil in the latest screenshot, as "x y" in frame pixels:
find_creature() {
    /usr/bin/python3 "$source_root/tools/creature.py" find "$work/shot.png" "$window_x" "$window_y"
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
    if said=$(/usr/bin/python3 "$source_root/tools/creature.py" x11 "$window_x" "$window_y" "${single[@]}" \
        --shows "${@:2}"); then
        pass "$1 ($said)"
    else
        fail "$1: the creature stayed asleep through every try of tools/creature.py ($said)"
    fi
    shot
}

# The system's sound library reports a missing sound card on stderr, SDL warns of its disk driver, and
# the MP3 decoder of a damaged stream; the game itself says nothing, whatever its files.
expect_quiet() {
    local start said
    for start in $(seq "$starts"); do
        said=$(grep -v -e '^ALSA lib ' -e '^CRITICAL: You are using the SDL disk i/o audio driver!$' \
            -e '^CRITICAL:  Writing to file \[.*\]\.$' \
            -e '^\[src/libmpg123/[a-z0-9_]*\.c:[a-z0-9_]*():[0-9]*\] \(warning\|error\|note\): ' \
            -e '^Warning: Xing stream size off by more than 1%, fuzzy seeking may be even more fuzzy than by design!$' \
            "$work/stderr-$start.txt" | head -c 2000)
        [[ -z "$said" ]] || fail "start $start wrote to stderr: $said"
    done
}
