#!/usr/bin/python3
"""Measures the real game from outside against bare GLUT programs: start-up, frame rates and peak memory.

Run under X, from anywhere (make bench runs it under Xvfb):
    /usr/bin/python3 bench/measure_game.py [BUILD-DIR]
BENCH_STARTS (default 5) sets how often the game is started, each time next to fresh bare programs;
BENCH_SECONDS (default 3) how many seconds each frame rate is counted on each side. Frames are counted by
the swap counter preloaded into every measured program. The game is driven with xdotool, and each screen is
recognised on a screenshot by the picture it should show.
"""
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import numpy as np
from PIL import Image, ImageGrab

# The source tree is no place for byte-code caches.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tools"))
import creature  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
BUILD = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build").resolve()
GAME = BUILD / "duskmere"
BARE = BUILD / "bench" / "bare_reference"
SWAP_COUNTER = BUILD / "bench" / "libswap_counter.so"
WINDOW_X, WINDOW_Y, WIDTH, HEIGHT = 100, 100, 1024, 768
CENTRE = (WIDTH // 2, HEIGHT // 2)

STARTS = int(os.environ.get("BENCH_STARTS", "5"))
# Frame rates are counted in slices that alternate between the game and its reference.
SLICE_SECONDS = 1.0
SLICES = max(1, round(float(os.environ.get("BENCH_SECONDS", "3")) / SLICE_SECONDS))
# Deadlines, in seconds: far above what a loaded machine needs, far below a hang.
FIRST_FRAME_DEADLINE = 60
SCREEN_DEADLINE = 30
STOP_DEADLINE = 10
WHOLE_RUN_DEADLINE = 20 * 60
# Frames left out after each screen change, so that the renderer's first-use work is not measured, and
# after each resumption, so that the frame under way when the program was stopped is not counted.
SETTLING_FRAMES = 10
RESUMED_FRAMES = 3
# A screen shows a picture when nearly every pixel is within a few levels of it; the creature covers the rest.
CLOSE_LEVELS = 4
MATCHING_SHARE = 0.95


class BenchError(Exception):
    pass


class Interrupted(Exception):
    pass


def load_average():
    return float(Path("/proc/loadavg").read_text().split()[0])


def picture(name):
    return np.asarray(Image.open(ROOT / "images" / f"{name}.png").convert("RGB"), dtype=np.int16)


def window_shot():
    box = (WINDOW_X, WINDOW_Y, WINDOW_X + WIDTH, WINDOW_Y + HEIGHT)
    return np.asarray(ImageGrab.grab(bbox=box).convert("RGB"), dtype=np.int16)


def differences(shot, expected):
    return np.abs(shot - expected).max(axis=2)


def shows(expected):
    return (differences(window_shot(), expected) <= CLOSE_LEVELS).mean() >= MATCHING_SHARE


def click(button, x, y):
    subprocess.run(["xdotool", "mousemove", str(WINDOW_X + x), str(WINDOW_Y + y), "click", str(button)],
                   check=True, timeout=10)


def median_and_range(values, digits=0, sign=""):
    def show(v):
        return f"{v:{sign}.{digits}f}"
    if not values:
        return "-"
    return f"{show(statistics.median(values))} ({show(min(values))}–{show(max(values))})"


class Program:
    """One measured start of a program, with the swap counter preloaded and its output kept in files.

    Two run at once, and only one of them at a time draws: the other is stopped (SIGSTOP) with its window
    below, so that the two frame rates are counted a second apart, under the same load."""

    live = []

    def __init__(self, name, argv, work):
        self.name = name
        self.swap_log = work / f"{name}.swaps"
        self.output = work / f"{name}.out"
        self.errors = work / f"{name}.err"
        self.window = None
        self.paused = False
        env = dict(os.environ, LD_PRELOAD=str(SWAP_COUNTER), DUSKMERE_SWAP_LOG=str(self.swap_log),
                   SDL_AUDIODRIVER="dummy")
        # Listed before it starts, so that an interruption at any moment still finds it to stop.
        self.process = None
        Program.live.append(self)
        with open(self.output, "wb") as out, open(self.errors, "wb") as err:
            self.exec_ns = time.monotonic_ns()
            self.process = subprocess.Popen(argv, cwd=ROOT, env=env, stdin=subprocess.DEVNULL, stdout=out,
                                            stderr=err)

    def swaps(self):
        try:
            data = self.swap_log.read_bytes()
        except FileNotFoundError:
            return np.zeros(0, dtype=np.int64)
        return np.frombuffer(data[: len(data) // 8 * 8], dtype=np.int64)

    def wait_for(self, what, holds, seconds):
        deadline = time.monotonic() + seconds
        while not holds():
            if self.process.poll() is not None:
                said = self.errors.read_bytes()[-2000:].decode(errors="replace")
                raise BenchError(f"{self.name} ended (status {self.process.returncode}) while waiting for "
                                 f"{what}; it said: {said.strip() or 'nothing'}")
            if time.monotonic() > deadline:
                raise BenchError(f"{self.name}: gave up after {seconds} s waiting for {what}")
            time.sleep(0.05)

    def first_frame_ms(self):
        """Milliseconds from exec to the first swap; also finds the program's window, shown by then."""
        self.wait_for("the first frame", lambda: len(self.swaps()) > 0, FIRST_FRAME_DEADLINE)
        first_ms = (self.swaps()[0] - self.exec_ns) / 1e6
        # Every window has the game's title: this one is the window no other live program owns.
        others = {program.window for program in Program.live if program is not self}

        def found():
            listed = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Duskmere$"],
                                    capture_output=True, text=True, timeout=10).stdout.split()
            new = set(listed) - others
            self.window = new.pop() if len(new) == 1 else None
            return self.window is not None

        self.wait_for("its window", found, SCREEN_DEADLINE)
        return first_ms

    def settle(self, frames):
        """Waits until the program has drawn a few more frames."""
        wanted = len(self.swaps()) + frames
        self.wait_for(f"{frames} more frames", lambda: len(self.swaps()) >= wanted, SCREEN_DEADLINE)

    def pause(self):
        self.process.send_signal(signal.SIGSTOP)
        self.paused = True

    def take_screen(self):
        """Puts the window on top, where the pointer and the screenshots reach it, and lets it draw."""
        subprocess.run(["xdotool", "windowraise", self.window], check=True, timeout=10)
        self.process.send_signal(signal.SIGCONT)
        self.paused = False

    def reach(self, what, expected):
        """Waits until the window shows the expected picture, and then for the frames that follow a change."""
        self.wait_for(what, lambda: shows(expected), SCREEN_DEADLINE)
        self.settle(SETTLING_FRAMES)

    def count_frames(self):
        """Frame intervals and their nanoseconds over one slice of a sample."""
        start = time.monotonic_ns()
        time.sleep(SLICE_SECONDS)
        end = time.monotonic_ns()
        if self.process.poll() is not None:
            raise BenchError(f"{self.name} ended (status {self.process.returncode}) while its frames "
                             "were counted")
        swaps = self.swaps()
        inside = swaps[(swaps >= start) & (swaps <= end)]
        return (len(inside) - 1, inside[-1] - inside[0]) if len(inside) >= 2 else (0, 0)

    def peak_mib(self):
        for line in Path(f"/proc/{self.process.pid}/status").read_text().splitlines():
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
        raise BenchError(f"{self.name}: no VmHWM in /proc/{self.process.pid}/status")

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            # A stopped process acts on the signal only once it runs again.
            self.process.send_signal(signal.SIGCONT)
            try:
                self.process.wait(STOP_DEADLINE)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self in Program.live:
            Program.live.remove(self)


def frame_rates(first, second):
    """The frame rates of two programs on their current screens, counted in alternating slices.

    The one running goes first, and the order goes first, second, second, first, ..., so that a change
    of load during a sample falls on both alike. Ends with the one that ran last still running."""
    if first.paused:
        first, second = second, first
    counts = {first: [0, 0], second: [0, 0]}
    running = first
    for number in range(SLICES):
        for program in (first, second) if number % 2 == 0 else (second, first):
            if program is not running:
                running.pause()
                program.take_screen()
                program.settle(RESUMED_FRAMES)
                running = program
            intervals, nanoseconds = program.count_frames()
            counts[program][0] += intervals
            counts[program][1] += nanoseconds
    return {p: counts[p][0] / (counts[p][1] / 1e9) if counts[p][1] else 0.0 for p in (first, second)}


def wake_creature(game, veil):
    """Wakes the sleeping creature by the scripts' own helper, one press a try where it shows against the
    veil, until its light disc opens."""
    opened = creature.veil_opened(veil)

    def awake(frame):
        if game.process.poll() is not None:
            raise BenchError(f"game ended (status {game.process.returncode}) while its creature was woken")
        return opened(frame)

    def press(points):
        for x, y in points:
            click(1, x, y)

    if not creature.wake(window_shot, press, awake, veil, ring=False):
        raise BenchError(f"game: {creature.TRIES} presses on the creature, and it never woke")


class Figures(dict):
    """Figures by row, each with the load average at the moment it was taken."""

    def __init__(self):
        super().__init__()
        self.loads = {}

    def take(self, row, value):
        self[row] = value
        self.loads[row] = load_average()


def measure_start(work, number, pictures):
    """One start of the game, its first frame set beside the references', and each screen's frame rate
    counted alongside a fresh bare reference."""
    game_figures, bare_figures = Figures(), Figures()

    def start_game():
        game = Program(f"game-{number}", [str(GAME)], work)
        first_ms = game.first_frame_ms()
        for row in FIRST_FRAME_ROWS:
            game_figures.take(row, first_ms)
        game.reach("the title", pictures["titlescreen"])
        return game

    def start_bare(layers=0, row=None):
        bare = Program(f"bare{layers}-{number}", [str(BARE), str(layers)], work)
        first_ms = bare.first_frame_ms()
        if row:
            bare_figures.take(row, first_ms)
        bare.settle(SETTLING_FRAMES)
        return bare

    def pair(game, bare, row):
        rates = frame_rates(game, bare)
        game_figures.take(row, rates[game])
        bare_figures.take(row, rates[bare])
        if row == "title":
            bare_figures.take("memory", bare.peak_mib())
        if row == "revealed":
            bare_figures.take("memory, layers", bare.peak_mib())
        bare.stop()
        game.take_screen()

    # The game and the references start one after another, each alone, the ones started before stopped
    # meanwhile, in turns first: the order moves on by one with each start.
    starters = {"game": start_game, "bare": lambda: start_bare(0, "first frame")}
    for row, argument in FIRST_FRAME_REFERENCES:
        starters[row] = lambda argument=argument, row=row: start_bare(argument, row)
    order = list(starters)
    shift = (number - 1) % len(order)
    started = {}
    for name in order[shift:] + order[:shift]:
        for program in started.values():
            if not program.paused:
                program.pause()
        started[name] = starters[name]()
    for row, _ in FIRST_FRAME_REFERENCES:
        started[row].stop()
    game, bare = started["game"], started["bare"]
    if game.paused and bare.paused:
        game.take_screen()
    bare.wait_for("its renderer's name", lambda: bare.output.stat().st_size > 0, SCREEN_DEADLINE)
    bare_figures.renderer = bare.output.read_text().strip()
    pair(game, bare, "title")

    click(1, *CENTRE)
    game.reach("the instructions", pictures["instructions"])
    click(1, *CENTRE)
    game.reach("play under the veil", pictures["background"])
    game.pause()
    pair(game, start_bare(3), "asleep")

    wake_creature(game, pictures["background"])
    click(3, *CENTRE)
    game.reach("the first stage revealed", pictures["bg1-full"])
    game.pause()
    pair(game, start_bare(5), "revealed")

    game_figures.take("memory", game.peak_mib())
    game_figures.take("memory, layers", game_figures["memory"])
    game.stop()
    return game_figures, bare_figures


# The references whose first frames alone are set beside the game's, each with its argument to the bare
# program: the window with three full-window layers, uploaded before the first frame as the game's stage
# pictures are, and the window with textures as large as each of the game's pictures, uploaded from memory,
# which leaves out only reading and decoding the game's files.
FIRST_FRAME_REFERENCES = [("first frame, 3 layers", "3"), ("first frame, same uploads", "same-uploads")]
FIRST_FRAME_ROWS = ["first frame"] + [row for row, _ in FIRST_FRAME_REFERENCES]

# Each row: the figure, what it is, and what the game is set against.
ROWS = [
    ("first frame", "ms from exec to the first frame", "bare window", 0),
    ("first frame, 3 layers", "ms from exec to the first frame", "bare, 3 layers", 0),
    ("first frame, same uploads", "ms from exec to the first frame", "bare, the same uploads from memory", 0),
    ("title", "fps on the title", "bare window, clear and swap", 1),
    ("asleep", "fps in play, creature asleep", "bare, 3 layers", 1),
    ("revealed", "fps after a reveal", "bare, 5 layers", 1),
    ("memory", "peak resident memory, MiB", "bare window", 1),
    # The same peak against a program that also keeps textures and draws textured layers.
    ("memory, layers", "peak resident memory, MiB", "bare, 5 layers", 1),
]


def machine():
    model = "unknown CPU"
    for line in Path("/proc/cpuinfo").read_text().splitlines():
        if line.startswith("model name"):
            model = line.split(":", 1)[1].strip()
            break
    return f"{model}, {os.cpu_count()} cores"


def report(starts, start_load, renderer, seconds):
    print(f"Machine: {machine()}; {renderer}; load average (1 min) at the start {start_load:.2f}")
    print(f"{len(starts)} starts of the game; each frame rate counted over {SLICES:g} s of the game and "
          f"{SLICES:g} s of its reference, in alternating {SLICE_SECONDS:g}-s slices; the whole run took "
          f"{seconds:.0f} s.")
    print("Medians, with the range in brackets. The difference and the ratio are taken within each start, "
          "where the game and its reference ran side by side under the same load, and then their median is "
          "given. The load is the 1-minute load average as each figure was taken, game and reference "
          "together.")
    print()
    print("| figure | game | reference | game − reference | game / reference | load |")
    print("|---|---|---|---|---|---|")
    for row, label, reference, digits in ROWS:
        game = [start["game"][row] for start in starts]
        bare = [start["reference"][row] for start in starts]
        loads = [start[side].loads[row] for start in starts for side in ("game", "reference")]
        print(f"| {label} | {median_and_range(game, digits)} | "
              f"{reference}: {median_and_range(bare, digits)} | "
              f"{median_and_range([g - b for g, b in zip(game, bare)], digits, '+')} | "
              f"{median_and_range([g / b for g, b in zip(game, bare)], 2)} | {median_and_range(loads, 2)} |")


def run(work):
    started = time.monotonic()
    start_load = load_average()
    pictures = {name: picture(name) for name in ("titlescreen", "instructions", "background", "bg1-full")}
    starts = []
    for number in range(1, STARTS + 1):
        game, reference = measure_start(work, number, pictures)
        starts.append({"game": game, "reference": reference})
        print(f"start {number} of {STARTS}: "
              + ", ".join(f"{row} {game[row]:.1f} against {reference[row]:.1f}" for row, *_ in ROWS)
              + f"; load {load_average():.2f}", file=sys.stderr, flush=True)
    report(starts, start_load, reference.renderer, time.monotonic() - started)


def main():
    for needed in (GAME, BARE, SWAP_COUNTER):
        if not needed.exists():
            sys.exit(f"measure_game: {needed} is missing: build first (make bench builds)")
    if not os.environ.get("DISPLAY"):
        sys.exit("measure_game: needs an X display (make bench runs it under Xvfb)")

    def interrupted(number, _frame):
        # A second signal must not cut the clean-up of the first short.
        for ignored in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            signal.signal(ignored, signal.SIG_IGN)
        raise Interrupted(number)

    def overdue(_number, _frame):
        raise BenchError(f"the whole run took more than {WHOLE_RUN_DEADLINE} s")

    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(number, interrupted)
    signal.signal(signal.SIGALRM, overdue)
    signal.alarm(WHOLE_RUN_DEADLINE)
    status = 0
    try:
        with tempfile.TemporaryDirectory(prefix="duskmere-bench-") as work:
            try:
                run(Path(work))
            finally:
                signal.alarm(0)
                for program in list(Program.live):
                    program.stop()
    except BenchError as error:
        print(f"measure_game: {error}", file=sys.stderr)
        status = 1
    except Interrupted as interruption:
        number = interruption.args[0]
        print(f"measure_game: interrupted by {signal.Signals(number).name}; every measured program is "
              "stopped", file=sys.stderr)
        status = 128 + number
    return status


if __name__ == "__main__":
    sys.exit(main())
