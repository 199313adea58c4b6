#!/usr/bin/env bash
# Plays the real game under X as a person would, from the title through all three stages to the end.
# It also quits by Escape, the close box and signals. The pictures are flat colours, so that screenshots
# tell the layers apart. Needs DISPLAY (make test runs it under Xvfb).
# Usage: play_through.sh GAME-BINARY SEND-CLOSE-REQUEST-BINARY
set -u
game=$(realpath "$1")
send_close=$(realpath "$2")
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
failures=0
passes=0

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

# Job control gives the game the default signal dispositions a terminal would, SIGINT included.
set -m
start_game() {
    "$game" 2>"$work/stderr.txt" &
    game_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Duskmere$' | head -1)
    [[ -n "$window" ]] || { fail "no window appeared"; return 1; }
    sleep 0.5
}

# Waits for the game to end and sets status to its exit status, or to "running" after 10 s.
wait_for_game() {
    for _ in $(seq 100); do
        if ! kill -0 "$game_pid" 2>/dev/null; then
            wait "$game_pid"
            status=$?
            return
        fi
        sleep 0.1
    done
    status=running
    kill -9 "$game_pid" 2>/dev/null
}

shot() { import -window root "$work/shot.png"; }
# The colour at window pixel (x, y) of the latest screenshot, as r,g,b.
colour_at() {
    convert "$work/shot.png" -format "%[fx:round(255*p{$(($1 + window_x)),$(($2 + window_y))}.r)],%[fx:round(255*p{$(($1 + window_x)),$(($2 + window_y))}.g)],%[fx:round(255*p{$(($1 + window_x)),$(($2 + window_y))}.b)]" info:
}
expect_colour() { # what x y expected
    local actual
    actual=$(colour_at "$2" "$3")
    if [[ "$actual" == "$4" ]]; then pass "$1"; else fail "$1: $actual at ($2, $3), expected $4"; fi
}
click() { # button x y, in window pixels
    xdotool mousemove $(($2 + window_x)) $(($3 + window_y)) click "$1"
    sleep 0.3
}
# The sleeping creature's faint body over the black veil: the centre of what is not black.
find_creature() {
    shot
    convert "$work/shot.png" -crop "1024x768+$window_x+$window_y" +repage -threshold 3% \
        -format '%@' info: | awk -F'[x+]' '{ printf "%d %d", $3 + $1 / 2, $4 + $2 / 2 }'
}

echo "# A whole game: title, instructions, three stages, the end"
if start_game; then
    geometry=$(xwininfo -id "$window")
    grep -q 'Width: 1024' <<<"$geometry" && grep -q 'Height: 768' <<<"$geometry" &&
        grep -q 'Absolute upper-left X: *100' <<<"$geometry" && grep -q 'Absolute upper-left Y: *100' <<<"$geometry" &&
        pass "window 1024 by 768 at (100, 100)" || fail "window geometry: $geometry"

    shot
    expect_colour "the title shows" 512 384 255,0,0
    xdotool windowsize "$window" 800 600
    sleep 0.5
    xwininfo -id "$window" | grep -q 'Width: 1024' && pass "the window snaps back to 1024 by 768" ||
        fail "the window kept another size"

    click 3 512 384
    shot
    expect_colour "any button leads to the instructions" 512 384 0,255,0
    click 1 512 384
    shot
    expect_colour "play starts under the veil" 40 40 0,0,0

    # The creature drifts between the screenshot and the press, so a press may miss it: try again.
    woken=no
    for _ in 1 2 3 4 5; do
        read -r cx cy < <(find_creature)
        click 1 "$cx" "$cy"
        sleep 1.5
        shot
        # Awake, its disc opens onto the dark stage (pure blue in these pictures).
        if [[ $(convert "$work/shot.png" -crop "1024x768+$window_x+$window_y" +repage -fill white \
            +opaque '#0000ff' -fill black -opaque '#0000ff' -format '%[fx:int(w*h*(1-mean))]' info:) -gt 500 ]]; then
            woken=yes
            break
        fi
    done
    [[ $woken == yes ]] && pass "the woken creature's disc shows the dark stage" ||
        fail "no dark stage seen through a light disc"
    expect_colour "the veil covers the rest" 5 5 0,0,0

    # Past 2.1 s of reveal the veil has gone; the margin allows for slow frames.
    click 3 512 384
    sleep 3
    shot
    expect_colour "stage 1 fully revealed" 5 5 0,255,255
    click 1 300 300
    shot
    expect_colour "stage 2 starts veiled with the creature asleep" 5 5 0,0,0

    click 3 512 384
    sleep 2
    click 1 512 384
    click 3 512 384
    sleep 2
    shot
    expect_colour "stage 3 stays veiled while the creature sleeps" 5 5 0,0,0
    click 1 512 384
    wait_for_game
    [[ "$status" == 0 ]] && pass "the press after stage 3 ends the game with code 0" ||
        fail "after stage 3 the game's status is $status"
fi

echo "# Escape on the title screen"
if start_game; then
    xdotool mousemove $((window_x + 500)) $((window_y + 300))
    sleep 0.2
    xdotool key Escape
    wait_for_game
    [[ "$status" == 0 ]] && pass "Escape ends the game with code 0" || fail "after Escape the status is $status"
fi

echo "# The close box during play"
if start_game; then
    click 1 512 384
    click 1 512 384
    "$send_close" "$window"
    wait_for_game
    [[ "$status" == 0 ]] && pass "the close box ends the game with code 0" || fail "after closing the status is $status"
fi

for signal in INT TERM; do
    echo "# SIG$signal"
    if start_game; then
        kill -s "$signal" "$game_pid"
        wait_for_game
        [[ "$status" != running ]] && pass "SIG$signal ends the game (status $status)" || fail "SIG$signal was ignored"
    fi
done

if grep -v -i -E 'alsa|audio|sound' "$work/stderr.txt" | grep -q .; then
    fail "the game wrote to stderr: $(cat "$work/stderr.txt")"
fi

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
