#!/usr/bin/python3
"""Finds the sleeping creature in a frame of the game and wakes it: the one helper every script that needs
the creature awake uses, from Python (import it), bash (the x11 command) and JavaScript (the stdio command),
with its tries, its presses and its waits here alone.

The creature is found where the frame differs from the veil alone. It drifts while asleep, between a look
at the frame and the presses, so each try presses where it was seen, and by default a ring of presses
12 units around that point; a press that misses a sleeping creature changes nothing, and once it is awake
each further press sends it there. After the presses the try waits for the light to show.

Usage: /usr/bin/python3 tools/creature.py find [--size WIDTH HEIGHT] SHOT LEFT TOP [VEIL]
           prints the creature's frame pixel "x y"; the frame lies at (LEFT, TOP) of the screenshot SHOT,
           1024 by 768 pixels large unless --size says otherwise, and VEIL is the veil's picture (black
           when left out). Frame pixels are always those of the 1024 by 768 frame, whatever its size shown.
       /usr/bin/python3 tools/creature.py find --whole SHOT [VEIL]
           the same where SHOT is the frame alone, at any scale.
       /usr/bin/python3 tools/creature.py x11 LEFT TOP [--size WIDTH HEIGHT] [OPTIONS]
           wakes the creature of a game whose frame lies at (LEFT, TOP) of the X screen, as large as
           --size says (1024 by 768 when left out), looking with ImageMagick's import and pressing with
           xdotool.
       /usr/bin/python3 tools/creature.py stdio [OPTIONS]
           wakes it through whoever runs the command, which answers each line the helper writes:
           "shoot PATH" (save a screenshot of the frame, at any scale, as a PNG at PATH) and
           "press X Y [X Y]..." (presses at these frame pixels, one after another, in one go), each with a
           line "ok" once done.
Options: --single (one press where it is seen, no ring), --veil PICTURE (the veil's picture; black when
left out), --shows '#rrggbb'... (awake once its light shows over 500 pixels of these colours; else once
over 20000 pixels differ from the veil), --then X Y (one more press after each try's, to send it there).
Both commands end with the line "woke N" (N the try it woke on) and status 0, or "asleep" and status 1.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
from PIL import Image

WIDTH, HEIGHT = 1024, 768
# A faint creature over the veil: a few levels above what the veil shows by itself.
CHANGED_LEVELS = 8
# Tries, and how long each waits for the light; a loaded machine may take seconds to show a frame.
TRIES = 8
WAIT_SECONDS = 10
# The ring: 12 units (123 pixels) out, which a sleeping creature drifting 15 units a second covers between
# a look and the presses.
RING = [(0, 0), (123, 0), (-123, 0), (0, 123), (0, -123), (87, 87), (-87, 87), (87, -87), (-87, -87)]
# Awake: its light disc opens the veil over many pixels, or shows the colours asked for.
SHOWN_PIXELS = 500
SHOWN_LEVELS = 2
AWAKE_LEVELS = 12
AWAKE_PIXELS = 20000


def creature_position(frame, veil=None):
    """The creature's frame pixel (x, y) in a frame-sized RGB array: the middle of the pixels that differ
    from the veil, or the frame's centre, where each stage's creature may start, when none do."""
    frame = np.asarray(frame, dtype=np.int16)
    expected = np.zeros_like(frame) if veil is None else np.asarray(veil, dtype=np.int16)
    rows, columns = np.nonzero(np.abs(frame - expected).max(axis=2) > CHANGED_LEVELS)
    if not len(rows):
        return WIDTH // 2, HEIGHT // 2
    return int(np.median(columns)), int(np.median(rows))


def light_shows(colours):
    """Whether a frame shows more than SHOWN_PIXELS pixels of any of these (r, g, b) colours, together."""
    def shows(frame):
        frame = np.asarray(frame, dtype=np.int16)
        near = np.zeros(frame.shape[:2], dtype=bool)
        for colour in colours:
            near |= np.abs(frame - np.array(colour, dtype=np.int16)).max(axis=2) <= SHOWN_LEVELS
        return int(near.sum()) > SHOWN_PIXELS
    return shows


def veil_opened(veil=None):
    """Whether a frame differs from the veil (black when None) over more than AWAKE_PIXELS pixels."""
    def opened(frame):
        frame = np.asarray(frame, dtype=np.int16)
        expected = np.zeros_like(frame) if veil is None else np.asarray(veil, dtype=np.int16)
        return int((np.abs(frame - expected).max(axis=2) > AWAKE_LEVELS).sum()) > AWAKE_PIXELS
    return opened


def wake(shoot, press, awake, veil=None, ring=True, then=None, clock=time.monotonic):
    """Wakes the sleeping creature: shoot() gives the frame as a 1024 by 768 RGB array, press(points)
    presses at each (x, y) frame pixel in turn, as quickly as it can, awake(frame) tells a frame with the
    creature's light showing. Returns the try it woke on, or None after TRIES tries."""
    for attempt in range(1, TRIES + 1):
        x, y = creature_position(shoot(), veil)
        # Kept on the frame, which a page may border with its own buttons.
        points = [(min(max(x + dx, 1), WIDTH - 2), min(max(y + dy, 1), HEIGHT - 2))
                  for dx, dy in (RING if ring else RING[:1])]
        press(points + [tuple(then)] if then else points)
        deadline = clock() + WAIT_SECONDS
        while True:
            if awake(shoot()):
                return attempt
            if clock() > deadline:
                break
    return None


def frame_of(path, left=0, top=0, whole=False, size=(WIDTH, HEIGHT)):
    """The frame in a screenshot as a 1024 by 768 RGB array: the size given cropped at (left, top), or,
    with whole, the whole screenshot; either scaled to 1024 by 768, texel for texel where it can."""
    with Image.open(path) as image:
        image = image.convert("RGB")
        if not whole:
            image = image.crop((left, top, left + size[0], top + size[1]))
        if image.size != (WIDTH, HEIGHT):
            image = image.resize((WIDTH, HEIGHT), Image.NEAREST)
        return np.asarray(image)


def picture(path):
    with Image.open(path) as image:
        return np.asarray(image.convert("RGB").resize((WIDTH, HEIGHT)))


def colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def main():
    parser = argparse.ArgumentParser(description="Finds and wakes the game's sleeping creature.")
    commands = parser.add_subparsers(dest="command", required=True)
    find = commands.add_parser("find")
    find.add_argument("--whole", action="store_true")
    find.add_argument("--size", nargs=2, type=int, default=(WIDTH, HEIGHT))
    find.add_argument("shot")
    find.add_argument("place", nargs="*")
    for name in ("x11", "stdio"):
        command = commands.add_parser(name)
        if name == "x11":
            command.add_argument("left", type=int)
            command.add_argument("top", type=int)
            command.add_argument("--size", nargs=2, type=int, default=(WIDTH, HEIGHT))
        command.add_argument("--single", action="store_true")
        command.add_argument("--veil")
        command.add_argument("--shows", nargs="+", type=colour)
        command.add_argument("--then", nargs=2, type=int)
    args = parser.parse_args()
    if args.command == "find":
        # LEFT TOP [VEIL], or with --whole only [VEIL].
        place = args.place if args.whole else args.place[2:]
        if len(place) > 1 or (not args.whole and len(args.place) < 2):
            parser.error("find takes SHOT LEFT TOP [VEIL], or --whole SHOT [VEIL]")
        left, top = (0, 0) if args.whole else map(int, args.place[:2])
        veil = picture(place[0]) if place else None
        print(*creature_position(frame_of(args.shot, left, top, args.whole, args.size), veil))
        return
    veil = picture(args.veil) if args.veil else None

    with tempfile.TemporaryDirectory(prefix="duskmere-creature-") as folder:
        shot = os.path.join(folder, "shot.png")
        if args.command == "x11":
            def shoot():
                subprocess.run(["import", "-window", "root", shot], check=True, timeout=30)
                return frame_of(shot, args.left, args.top, size=args.size)

            def press(points):
                presses = []
                for x, y in points:
                    presses += ["mousemove", str(args.left + x * args.size[0] // WIDTH),
                                str(args.top + y * args.size[1] // HEIGHT), "click", "1"]
                subprocess.run(["xdotool", *presses], check=True, timeout=30)
        else:
            def ask(line):
                print(line, flush=True)
                answer = sys.stdin.readline().strip()
                if answer != "ok":
                    raise SystemExit(f"creature.py: the driver answered {answer!r} to {line!r}")

            def shoot():
                ask(f"shoot {shot}")
                return frame_of(shot, whole=True)

            def press(points):
                ask("press " + " ".join(f"{x} {y}" for x, y in points))

        awake = light_shows(args.shows) if args.shows else veil_opened(veil)
        woke = wake(shoot, press, awake, veil, ring=not args.single, then=args.then)
    print(f"woke {woke}" if woke else "asleep", flush=True)
    sys.exit(0 if woke else 1)


if __name__ == "__main__":
    main()
