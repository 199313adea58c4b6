#!/usr/bin/env bash
# Plays the real game under X as a person would, from the title through all three stages to the end.
# It also quits by Escape, the close box and signals, and hears the music once. The pictures are flat
# colours, so that screenshots tell the layers apart; but for that one start there is no music file, so
# every other start also checks that the game stays quiet about a missing one. Every wait is for something
# seen on screen, with a deadline that names what it waited for when it runs out. Needs DISPLAY (make test
# runs it under Xvfb).
# Usage: play_through.sh GAME-BINARY SEND-CLOSE-REQUEST-BINARY
set -u
game=$(realpath "$1")
send_close=$(realpath "$2")
music=$(realpath "$(dirname "$0")/../../audio/backgroundmusic.mp3")
work=$(mktemp -d)
trap 'kill -9 $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
failures=0
passes=0
starts=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }

# Pictures: one flat colour each, so a screenshot tells the screens and layers apart.
# Full-window pictures at the window's size: smaller ones would blend the clamped border into the edges.
mkdir images
flat() { convert -size 1024x768 "xc:$2" "PNG24:images/$1.png"; }
sprite() { convert -size 64x64 "xc:$2" "PNG32:images/$1.png"; }
flat titlescreen '#ff0000'; flat instructions '#00ff00'; flat background '#000000'
flat bg1-dark '#0000ff'; flat bg1-source '#ffff00'; flat bg1-full '#00ffff'
flat bg2-dark '#8000ff'; flat bg2-source '#ff8000'; flat bg2-full '#0080ff'
flat bg3-dark '#ff0080'; flat bg3-source '#80ff00'; flat bg3-full '#00ff80'
sprite body '#ffffff'
for name in wing wing2 light overlay; do sprite "$name" 'none'; done

window_x=100
window_y=100
# Deadlines, in seconds: generous, since a loaded machine draws a frame in a tenth of a second or worse.
appear_deadline=30
screen_deadline=30
exit_deadline=20

shot() { import -window root "$work/shot.png"; }
# The colour at window pixel (x, y) of the latest screenshot, as r,g,b.
colour_at() {
    convert "$work/shot.png" -format "%[fx:round(255*p{$(($1 + window_x)),$(($2 + window_y))}.r)],%[fx:round(255*p{$(($1 + window_x)),$(($2 + window_y))}.g)],%[fx:round(255*p{$(($1 + window_x)),$(($2 + window_y))}.b)]" info:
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
colour_is() { [[ $(colour_at "$1" "$2") == "$3" ]]; }
# A check that waits until the window pixel (x, y) shows the colour r,g,b.
expect_colour() { # what x y r,g,b
    if wait_until "$1" "$screen_deadline" colour_is "$2" "$3" "$4"; then
        pass "$1"
    else
        fail "$1: $waited_for; last $(colour_at "$2" "$3") at ($2, $3), expected $4"
    fi
}
click() { # button x y, in window pixels
    xdotool mousemove $(($2 + window_x)) $(($3 + window_y)) click "$1"
}

# Starts the game with its stderr kept apart from every other start's, and waits for its title.
set -m # job control gives the game the default signal dispositions a terminal would, SIGINT included
start_game() {
    starts=$((starts + 1))
    "$game" 2>"$work/stderr-$starts.txt" &
    game_pid=$!
    window=$(timeout "$appear_deadline" xdotool search --sync --onlyvisible --name '^Duskmere$' | head -1)
    [[ -n "$window" ]] || { fail "no window appeared within $appear_deadline s"; return 1; }
    # The window shows before start-up has loaded every picture: wait for the title itself.
    wait_until "the title" "$screen_deadline" colour_is 512 384 255,0,0 ||
        { fail "start $starts: $waited_for"; return 1; }
}

# Waits for the game to end and sets status to its exit status, or to "running" when the deadline passes.
wait_for_game() {
    local deadline=$((SECONDS + exit_deadline))
    while kill -0 "$game_pid" 2>/dev/null && ((SECONDS < deadline)); do
        sleep 0.1
    done
    if kill -0 "$game_pid" 2>/dev/null; then
        status="running after $exit_deadline s"
        kill -9 "$game_pid" 2>/dev/null
    fi
    wait "$game_pid"
    local code=$?
    [[ ${status:-} == running* ]] || status=$code
}
expect_exit() { # what expected-status
    status=""
    wait_for_game
    [[ "$status" == "$2" ]] && pass "$1 (status $2)" || fail "$1: status $status, expected $2"
}

# The sleeping creature's faint body over the black veil: the centre of what is not black.
find_creature() {
    convert "$work/shot.png" -crop "1024x768+$window_x+$window_y" +repage -threshold 3% \
        -format '%@' info: | awk -F'[x+]' '{ printf "%d %d", $3 + $1 / 2, $4 + $2 / 2 }'
}
disc_shows() { (($(pixels_of "$1") > 500)); }
# Presses where the sleeping creature was seen, and around it, until its light disc opens onto the given
# colour. It drifts between the screenshot and the presses, up to 15 units a second, so a ring of presses
# 12 units out covers where it may have gone; a press that misses a sleeping creature changes nothing.
wake_creature() { # what #rrggbb
    local cx cy presses
    for _ in 1 2 3 4 5; do
        shot
        read -r cx cy < <(find_creature)
        presses="mousemove $((cx + window_x)) $((cy + window_y)) click 1"
        for offset in "123 0" "-123 0" "0 123" "0 -123" "87 87" "-87 87" "87 -87" "-87 -87"; do
            read -r dx dy <<<"$offset"
            presses+=" mousemove $((cx + dx + window_x)) $((cy + dy + window_y)) click 1"
        done
        xdotool $presses
        if wait_until "$1" 8 disc_shows "$2"; then
            pass "$1"
            return 0
        fi
    done
    fail "$1: five rounds of presses on the creature, and $waited_for"
    return 1
}

echo "# A whole game: title, instructions, three stages, the end"
if start_game; then
    pass "the title shows"
    geometry=$(xwininfo -id "$window")
    grep -q 'Width: 1024' <<<"$geometry" && grep -q 'Height: 768' <<<"$geometry" &&
        grep -q 'Absolute upper-left X: *100' <<<"$geometry" && grep -q 'Absolute upper-left Y: *100' <<<"$geometry" &&
        pass "window 1024 by 768 at (100, 100)" || fail "window geometry: $geometry"
    xdotool windowsize "$window" 800 600
    full_size() { xwininfo -id "$window" | grep -q 'Width: 1024'; }
    wait_until "the window to snap back" 10 full_size && pass "the window snaps back to 1024 by 768" ||
        fail "the window kept another size: $waited_for"

    click 3 512 384
    expect_colour "any button leads to the instructions" 512 384 0,255,0
    click 1 512 384
    expect_colour "play starts under the veil" 40 40 0,0,0

    # Awake, its disc opens onto the dark stage (pure blue in these pictures).
    wake_creature "the woken creature's disc shows the dark stage" '#0000ff'
    expect_colour "the veil covers the rest" 5 5 0,0,0

    # A left press straight after the right press comes long before 1.5 s of reveal: it must not move
    # on, or the next stage's veil would hide the revealed scene for good.
    click 3 512 384
    click 1 300 300
    expect_colour "stage 1 is fully revealed, and a press during its reveal stayed on it" 5 5 0,255,255
    click 1 300 300
    expect_colour "stage 2 starts veiled with the creature asleep" 5 5 0,0,0

    wake_creature "stage 2's creature wakes onto its dark stage" '#8000ff'
    click 3 512 384
    expect_colour "stage 2 is fully revealed" 5 5 0,128,255
    click 1 512 384
    expect_colour "stage 3 starts veiled with the creature asleep" 5 5 0,0,0

    # Revealed while the creature sleeps: the veil must hold. Nothing on screen changes to wait for,
    # so this one look comes after a pause long enough for the reveal to finish on a quiet machine.
    click 3 512 384
    sleep 2.5
    shot
    [[ $(colour_at 5 5) == 0,0,0 ]] && pass "stage 3 stays veiled while the creature sleeps" ||
        fail "stage 3 showed through the veil of a sleeping creature: $(colour_at 5 5)"
    # The veil hides when the reveal has run its 1.5 s, so press until the game ends; a press that came
    # too early changes nothing, as stage 1 showed.
    deadline=$((SECONDS + screen_deadline))
    while kill -0 "$game_pid" 2>/dev/null && ((SECONDS < deadline)); do
        click 1 512 384
        sleep 0.5
    done
    expect_exit "a press after stage 3's reveal ends the game" 0
fi

echo "# Escape on the title screen"
if start_game; then
    xdotool mousemove $((window_x + 500)) $((window_y + 300))
    xdotool key Escape
    expect_exit "Escape ends the game" 0
fi

echo "# The close box during play"
if start_game; then
    click 1 512 384
    expect_colour "the instructions show" 512 384 0,255,0
    click 1 512 384
    expect_colour "play starts" 40 40 0,0,0
    "$send_close" "$window"
    expect_exit "the close box ends the game" 0
fi

echo "# The music plays from the start"
# SDL's disk driver writes what it plays to a file, at the pace of real time.
mkdir audio
ln -s "$music" audio/backgroundmusic.mp3
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/played.raw"
if start_game; then
    heard() { [[ -n $(head -c 2000000 "$work/played.raw" 2>/dev/null | tr -d '\0' | head -c 1) ]]; }
    wait_until "music on the sound device" "$screen_deadline" heard && pass "the game plays its music" ||
        fail "no music: $waited_for"
    xdotool mousemove $((window_x + 500)) $((window_y + 300)) key Escape
    expect_exit "Escape ends the game with its music playing" 0
fi
unset SDL_AUDIODRIVER SDL_DISKAUDIOFILE
rm -rf audio "$work/played.raw"

for signal in INT TERM; do
    echo "# SIG$signal"
    if start_game; then
        kill -s "$signal" "$game_pid"
        status=""
        wait_for_game
        [[ "$status" != running* ]] && pass "SIG$signal ends the game (status $status)" ||
            fail "SIG$signal was ignored"
    fi
done

# The system's sound library reports a missing sound card on stderr, and SDL warns of its disk driver;
# the game itself says nothing, not even about the music file most starts lack.
for start in $(seq "$starts"); do
    said=$(grep -v -e '^ALSA lib ' -e '^CRITICAL: You are using the SDL disk i/o audio driver!$' \
        -e '^CRITICAL:  Writing to file \[.*\]\.$' \
        "$work/stderr-$start.txt" | head -c 2000)
    [[ -z "$said" ]] || fail "start $start wrote to stderr: $said"
done

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
