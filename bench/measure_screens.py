#!/usr/bin/python3
"""Measures the real game's frame rates at the sizes a player's screen gives it: the 1024 by 768 window, and
fullscreen on 1920 by 1080 and on 2560 by 1440, each on an X server of that size with a window manager (openbox),
in one run.

Run from anywhere, with no display needed (each size gets an X server of its own):
    /usr/bin/python3 bench/measure_screens.py [BUILD-DIR]
BENCH_ROUNDS (default 3) sets how often each size is measured, the sizes taking turns; BENCH_SECONDS (default 3)
how many seconds each frame rate is counted. Frames are counted by the swap counter preloaded into the game, as
bench/measure_game.py counts them, in play with the creature asleep and after a reveal.
"""
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
from measure_game import (BenchError, GAME, Program, SCREEN_DEADLINE, SETTLING_FRAMES, SLICES,  # noqa: E402
                          SWAP_COUNTER, load_average, machine, median_and_range)

ROUNDS = int(os.environ.get("BENCH_ROUNDS", "3"))
# The screen, and whether the game is made fullscreen there or left in its 1024 by 768 window.
SIZES = [("1920x1080", False), ("1920x1080", True), ("2560x1440", True)]
# Game seconds from a reveal to its end: the veil has gone by then, and the light is at its widest.
REVEAL_SECONDS = 2.1


def run(command, **options):
    return subprocess.run(command, check=True, timeout=30, capture_output=True, text=True, **options).stdout


class Screen:
    """An X server of the given size with openbox on it; DISPLAY names it while it lives."""

    def __init__(self, size, work):
        display_file = work / "display"
        # Xvfb names the display it chose on the descriptor given: here its standard output, into a file.
        with open(display_file, "w") as told:
            self.server = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", f"{size}x24", "-noreset"],
                                           stdout=told, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + SCREEN_DEADLINE
        while not display_file.read_text().strip():
            if time.monotonic() > deadline:
                raise BenchError(f"Xvfb at {size} did not start")
            time.sleep(0.05)
        os.environ["DISPLAY"] = ":" + display_file.read_text().split()[0]
        self.manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        while subprocess.run(["wmctrl", "-m"], capture_output=True).returncode != 0:
            if time.monotonic() > deadline:
                raise BenchError("openbox did not start")
            time.sleep(0.05)

    def close(self):
        for process in (self.manager, self.server):
            process.terminate()
            process.wait(10)


def window_size(window):
    geometry = run(["xwininfo", "-id", window])
    sizes = [line.split()[-1] for line in geometry.splitlines() if line.strip().startswith(("Width:", "Height:"))]
    return tuple(int(size) for size in sizes)


def fps(game):
    intervals = nanoseconds = 0
    for _ in range(SLICES):
        counted, spent = game.count_frames()
        intervals += counted
        nanoseconds += spent
    return intervals / (nanoseconds / 1e9) if nanoseconds else 0.0


def measure(size, fullscreen, work, number):
    """The game's frame rates on one screen: in play with the creature asleep, and after a reveal."""
    screen = Screen(size, work)
    game = None
    try:
        game = Program(f"game-{number}", [str(GAME)], work)
        game.first_frame_ms()
        game.settle(SETTLING_FRAMES)
        wanted = tuple(int(side) for side in size.split("x")) if fullscreen else (1024, 768)
        if fullscreen:
            run(["wmctrl", "-i", "-r", game.window, "-b", "add,fullscreen"])
        game.wait_for(f"a window of {wanted[0]} by {wanted[1]}", lambda: window_size(game.window) == wanted,
                      SCREEN_DEADLINE)
        # On the title, and on the instructions: any press goes on, wherever it lands.
        for _ in range(2):
            run(["xdotool", "mousemove", "--window", game.window, "10", "10", "click", "1"])
            game.settle(SETTLING_FRAMES)
        asleep = fps(game)
        run(["xdotool", "mousemove", "--window", game.window, "10", "10", "click", "3"])
        # A frame advances the game by 0.12 s at most: this many frames end the reveal whatever the rate.
        game.settle(int(REVEAL_SECONDS / 0.12) + SETTLING_FRAMES)
        revealed = fps(game)
        return asleep, revealed, load_average()
    finally:
        if game:
            game.stop()
        screen.close()


def main():
    for needed in (GAME, SWAP_COUNTER):
        if not needed.exists():
            sys.exit(f"measure_screens: {needed} is missing: build first (make bench-screens builds)")
    figures = {size: [] for size in SIZES}
    started = time.monotonic()
    try:
        with tempfile.TemporaryDirectory(prefix="duskmere-screens-") as work:
            for number in range(1, ROUNDS + 1):
                for size in SIZES:
                    figures[size].append(measure(*size, Path(work), f"{number}-{len(figures[size])}"))
                    print(f"round {number}: {size[0]}{' fullscreen' if size[1] else ''}: "
                          f"{figures[size][-1][0]:.1f} fps asleep, {figures[size][-1][1]:.1f} revealed",
                          file=sys.stderr, flush=True)
    except BenchError as error:
        print(f"measure_screens: {error}", file=sys.stderr)
        return 1
    print(f"Machine: {machine()}; {ROUNDS} rounds, the sizes taking turns, each frame rate counted over "
          f"{SLICES:g} s; the whole run took {time.monotonic() - started:.0f} s. Medians, with the range in "
          "brackets; the load is the 1-minute load average after each measurement.")
    print()
    print("| screen | picture | fps in play, creature asleep | fps after a reveal | load |")
    print("|---|---|---|---|---|")
    for (size, fullscreen), measured in figures.items():
        width, height = (int(side) for side in size.split("x"))
        steps = min(width // 4, height // 3) if fullscreen else 256
        where = f"{size} fullscreen" if fullscreen else f"{size}, the 1024 × 768 window"
        print(f"| {where} | {4 * steps} × {3 * steps} | {median_and_range([m[0] for m in measured], 1)} | "
              f"{median_and_range([m[1] for m in measured], 1)} | {median_and_range([m[2] for m in measured], 2)} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
