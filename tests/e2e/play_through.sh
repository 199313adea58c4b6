#!/usr/bin/env bash
# Plays the real game under X as a person would, from the title through all three stages to the end.
# It also quits by Escape, the close box and signals, and hears the music once. The pictures are flat
# colours, so that screenshots tell the layers apart; but for that one start there is no music file, so
# every other start also checks that the game stays quiet about a missing one. Every wait is for something
# seen on screen, with a deadline that names what it waited for when it runs out. Needs DISPLAY (make test
# runs it under Xvfb). Given the Windows build's zip, it plays duskmere.exe so under Wine, under a window
# manager that places the window by its frame; a Windows program gets no signals.
# Usage: play_through.sh GAME-BINARY-OR-WINDOWS-ZIP SEND-CLOSE-REQUEST-BINARY
set -u
send_close=$(realpath "$2")
music=$(realpath "$(dirname "$0")/../../audio/backgroundmusic.mp3")
source "$(dirname "$0")/lib.sh"
game_from "$1" || { finish; exit; }
cd "$work"
flat_pictures .

# The game started, and its title shown.
start_game() {
    launch "${game[@]}" || return 1
    wait_until "the title" "$screen_deadline" colour_is 512 384 "${flat_rgb[titlescreen]}" && return 0
    fail "start $starts: $waited_for"
    return 1
}

echo "# A whole game: title, instructions, three stages, the end"
if start_game; then
    pass "the title shows"
    geometry=$(xwininfo -id "$window")
    if $windows; then
        grep -q 'Width: 1024' <<<"$geometry" && grep -q 'Height: 768' <<<"$geometry" &&
            pass "window 1024 by 768" || fail "window geometry: $geometry"
    else
        grep -q 'Width: 1024' <<<"$geometry" && grep -q 'Height: 768' <<<"$geometry" &&
            grep -q 'Absolute upper-left X: *100' <<<"$geometry" &&
            grep -q 'Absolute upper-left Y: *100' <<<"$geometry" &&
            pass "window 1024 by 768 at (100, 100)" || fail "window geometry: $geometry"
    fi
    xdotool windowsize "$window" 800 600
    full_size() { xwininfo -id "$window" | grep -q 'Width: 1024'; }
    wait_until "the window to snap back" 10 full_size && pass "the window snaps back to 1024 by 768" ||
        fail "the window kept another size: $waited_for"

    click 3 512 384
    expect_colour "any button leads to the instructions" 512 384 "${flat_rgb[instructions]}"
    click 1 512 384
    expect_colour "play starts under the veil" 40 40 "${flat_rgb[background]}"

    # Awake, its disc opens onto the dark stage (pure blue in these pictures).
    wake_creature "the woken creature's disc shows the dark stage" "${flat_hex[bg1-dark]}"
    # Sent away from the stage's light, so that it cannot find it by chance and start the reveal early.
    click 1 800 600
    expect_colour "the veil covers the rest" 5 5 "${flat_rgb[background]}"

    # A left press straight after the right press comes long before 1.5 s of reveal: it must not move
    # on, or the next stage's veil would hide the revealed scene for good.
    click 3 512 384
    click 1 300 300
    expect_colour "stage 1 is fully revealed, and a press during its reveal stayed on it" 5 5 \
        "${flat_rgb[bg1-full]}"
    click 1 300 300
    expect_colour "stage 2 starts veiled with the creature asleep" 5 5 "${flat_rgb[background]}"

    # Asleep, the creature may have drifted onto this stage's light by itself and begun its reveal. Behind
    # the veil of a sleeping creature that reveal is seen by nobody, and once it has run 1.5 s the first
    # press moves on to stage 3, whose creature the next presses then wake.
    stage3_colours=("${flat_hex[bg3-dark]}" "${flat_hex[bg3-source]}" "${flat_hex[bg3-full]}")
    wake_creature "stage 2's creature wakes onto its stage (or stage 3's, if stage 2 revealed itself)" \
        "${flat_hex[bg2-dark]}" "${flat_hex[bg2-source]}" "${flat_hex[bg2-full]}" "${stage3_colours[@]}"
    if disc_shows "${stage3_colours[@]}"; then
        pass "stage 2 revealed itself under its sleeping creature, and a press moved on to stage 3"
        click 3 512 384
        expect_colour "stage 3 is fully revealed around its awake creature" 5 5 "${flat_rgb[bg3-full]}"
        watch_veil=false
    else
        click 3 512 384
        expect_colour "stage 2 is fully revealed" 5 5 "${flat_rgb[bg2-full]}"
        click 1 512 384
        expect_colour "stage 3 starts veiled with the creature asleep" 5 5 "${flat_rgb[background]}"
        # Revealed while the creature sleeps, the veil must hold. Its fade would begin 0.6 s into the
        # reveal, and the game can be left only after 1.5 s, so the looks taken while pressing until the
        # game ends see it.
        click 3 512 384
        watch_veil=true
    fi
    # A press that comes before the reveal has run 1.5 s changes nothing, as stage 1 showed. The presses
    # go to the corner farthest from the creature, which wanders only near where it was put: a press on a
    # sleeping creature would wake it, and its light would then open the veil.
    shot
    read -r cx cy < <(find_creature)
    press_x=$((cx < 512 ? 974 : 50))
    press_y=$((cy < 384 ? 718 : 50))
    veil_seen=""
    deadline=$((SECONDS + screen_deadline))
    while kill -0 "$game_pid" 2>/dev/null && ((SECONDS < deadline)); do
        if $watch_veil; then
            shot
            colour=$(colour_at 5 5)
            kill -0 "$game_pid" 2>/dev/null && [[ $colour != "${flat_rgb[background]}" ]] &&
                veil_seen+=" $colour"
        fi
        click 1 "$press_x" "$press_y"
        sleep 0.5
    done
    if $watch_veil; then
        [[ -z "$veil_seen" ]] && pass "stage 3 stays veiled while the creature sleeps" ||
            fail "stage 3 showed through the veil of a sleeping creature:$veil_seen"
    fi
    expect_exit "a press after stage 3's reveal ends the game" 0
fi

echo "# Escape on the title screen"
if start_game; then
    escape
    expect_exit "Escape ends the game" 0
fi

echo "# The close box during play"
if start_game; then
    click 1 512 384
    expect_colour "the instructions show" 512 384 "${flat_rgb[instructions]}"
    click 1 512 384
    expect_colour "play starts" 40 40 "${flat_rgb[background]}"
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
    escape
    expect_exit "Escape ends the game with its music playing" 0
fi
unset SDL_AUDIODRIVER SDL_DISKAUDIOFILE
rm -rf audio "$work/played.raw"

if $windows; then
    # Explorer starts a program in its own folder: there it finds the pictures and music beside it. Everywhere
    # else the flat pictures above showed that it reads them from the folder it was started in.
    echo "# From its own folder, as a double-click starts it"
    cd "$work/windows" || exit 1
    if launch "${game[@]}"; then
        wait_until "the real title picture" "$screen_deadline" shows_picture images/titlescreen.png &&
            pass "the game shows its own title picture" ||
            fail "$waited_for; last distance to the title: $(distance_to_picture images/titlescreen.png)"
        escape
        expect_exit "Escape ends the game" 0
    fi
    cd "$work" || exit 1
fi

$windows && signals=() || signals=(INT TERM)
for signal in "${signals[@]}"; do
    echo "# SIG$signal"
    if start_game; then
        kill -s "$signal" "$game_pid"
        wait_for_game
        [[ "$status" != running* ]] && pass "SIG$signal ends the game (status $status)" ||
            fail "SIG$signal was ignored"
    fi
done

$windows && close_own_display
expect_quiet
finish
