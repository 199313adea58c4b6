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
source "$(dirname "$0")/lib.sh"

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
# The disk driver records what the game plays, silence from the moment the device opens until the music
# starts; so look at what it wrote last.
music_heard() {
    (($(tail -c 16384 "$work/music.raw" 2>/dev/null | tr -d '\0' | wc -c) > 1000))
}
# The display reaches the game only as an argument, so the window shows only if arguments pass through.
if launch env -u DISPLAY PATH="$work/root/usr/games:$PATH" SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$work/music.raw" duskmere -display "$DISPLAY"; then
    wait_until "the window to show the real title picture" "$screen_deadline" shows_picture "$title" &&
        pass "the window shows the real title picture" ||
        fail "$waited_for; last distance to the title: $(distance_to_picture "$title")"
    wait_until "the music" "$screen_deadline" music_heard && pass "the music plays" || fail "$waited_for"
    escape
    expect_exit "Escape ends the game" 0
fi
expect_quiet
finish
