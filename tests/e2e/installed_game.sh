#!/usr/bin/env bash
# Installs the game into a temporary root and plays it from there as a player would: through the
# `duskmere` command, from an unrelated folder. The title must be the real title picture and the music
# must play, so the launcher found both data folders; Escape must end it with status 0. A bad display
# given through the launcher must fail with the toolkit's own message and status, so arguments and exit
# status pass through it, also when it is reached through a symbolic link. Needs DISPLAY (make test runs
# it under Xvfb).
# Usage: installed_game.sh BUILD-DIR TITLE-PICTURE
set -u
build=$(realpath "$1")
title=$(realpath "$2")
work=$(mktemp -d)
trap 'kill -9 $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
failures=0
passes=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }

window_x=100
window_y=100
# Deadlines, in seconds: generous, since a loaded machine draws a frame in a tenth of a second or worse.
appear_deadline=30
screen_deadline=30
exit_deadline=20

# Installed as the package lays it out, but under a temporary root: the launcher must not rely on /usr.
if DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
    pass "cmake --install into a temporary root"
else
    fail "cmake --install: $(tail -c 2000 "$work/install.log")"
    exit 1
fi
mkdir "$work/elsewhere" "$work/links"
cd "$work/elsewhere" || exit 1

echo "# Through a symbolic link, a display that does not exist"
ln -s "$work/root/usr/games/duskmere" "$work/links/duskmere"
timeout "$exit_deadline" env -u DISPLAY "$work/links/duskmere" -display :no-such-display 2>"$work/no-display.txt"
status=$?
said=$(head -c 2000 "$work/no-display.txt")
[[ $status -eq 1 && "$said" == *"failed to open display ':no-such-display'"* ]] &&
    pass "the game got the argument and its status 1 came back" ||
    fail "status $status, expected 1 with the toolkit's complaint about the display; stderr: $said"

echo "# The duskmere command from an unrelated folder"
# How far the window's content is from the title picture: the root mean square error, 0 to 1.
distance_to_title() {
    import -window root -crop "1024x768+$window_x+$window_y" +repage "$work/shot.png"
    compare -metric RMSE "$work/shot.png" "$title" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'
}
# The title shows exactly, bar rounding; the instructions screen, with the same lake, is 0.2 away.
shows_title() { awk -v d="$(distance_to_title)" 'BEGIN { exit !(d != "" && d < 0.02) }'; }
# The disk driver records what the game plays, silence from the moment the device opens until the music
# starts once the pictures are loaded; so look at what it wrote last.
music_heard() {
    (($(tail -c 16384 "$work/music.raw" 2>/dev/null | tr -d '\0' | wc -c) > 1000))
}
wait_until() { # what seconds check...
    local what=$1 seconds=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || { fail "gave up after $seconds s waiting for $what"; return 1; }
        sleep 0.2
    done
    pass "$what"
}

set -m # its own process group, as from a terminal, so the game keeps the default signal dispositions
# The display reaches the game only as an argument, so the window shows only if arguments pass through.
env -u DISPLAY PATH="$work/root/usr/games:$PATH" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/music.raw" \
    duskmere -display "$DISPLAY" 2>"$work/stderr.txt" &
game_pid=$!
window=$(timeout "$appear_deadline" xdotool search --sync --onlyvisible --name '^Duskmere$' | head -1)
if [[ -z "$window" ]]; then
    fail "no window appeared within $appear_deadline s; stderr: $(head -c 2000 "$work/stderr.txt")"
else
    wait_until "the window shows the real title picture" "$screen_deadline" shows_title ||
        echo "last distance to the title: $(distance_to_title)"
    wait_until "the music plays" "$screen_deadline" music_heard
    xdotool mousemove $((window_x + 500)) $((window_y + 300)) key Escape
    deadline=$((SECONDS + exit_deadline))
    while kill -0 "$game_pid" 2>/dev/null && ((SECONDS < deadline)); do
        sleep 0.1
    done
    if kill -0 "$game_pid" 2>/dev/null; then
        fail "still running $exit_deadline s after Escape"
        kill -9 "$game_pid"
    fi
    wait "$game_pid"
    status=$?
    [[ $status -eq 0 ]] && pass "Escape ends the game with status 0" || fail "status $status after Escape"
    # SDL's disk driver announces itself; nothing else may be said.
    said=$(grep -v -e 'SDL disk i/o audio driver' -e 'Writing to file \[' "$work/stderr.txt" | head -c 2000)
    [[ -z "$said" ]] && pass "neither the launcher nor the game said anything else" || fail "stderr: $said"
fi

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
