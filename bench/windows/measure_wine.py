#!/usr/bin/python3
"""Measures duskmere.exe under Wine beside the Linux binary, started in turns from the same unpacked zip: the
time from exec to the title on screen, and the frame rate in play.

Run under X (make bench-windows runs it under Xvfb):
    /usr/bin/python3 bench/windows/measure_wine.py LINUX-BINARY WINDOWS-ZIP
BENCH_STARTS (default 3) sets how often each is started; BENCH_SECONDS (default 6) how long each frame rate
is read. Both draw through the same Mesa, whose own frame counter (GALLIUM_HUD_DUMP_DIR, the display hidden)
gives the frame rate on either side: Wine's OpenGL reaches the host's GLX, where no preloaded counter is
seen. Each runs under openbox on an X server of its own, as a player's desktop would have it.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile
from io import BytesIO
from pathlib import Path

import numpy as np
from PIL import Image

STARTS = int(os.environ.get("BENCH_STARTS", "3"))
SECONDS = float(os.environ.get("BENCH_SECONDS", "6"))
# Deadlines: far above a loaded machine's times, far below a hang.
TITLE_DEADLINE = 60
STOP_DEADLINE = 20


def run(argv, **kwargs):
    return subprocess.run(argv, check=True, timeout=30, capture_output=True, text=True, **kwargs).stdout


def shot():
    data = subprocess.run(["import", "-window", "root", "png:-"], check=True, timeout=30,
                          capture_output=True).stdout
    return np.asarray(Image.open(BytesIO(data)).convert("RGB"), dtype=np.int16)


def frame_of(window):
    """Where the 1024 by 768 frame lies on the screen, in the middle of the window."""
    info = run(["xwininfo", "-id", window])
    value = {line.split(":")[0].strip(): line.split(":")[1].strip() for line in info.splitlines() if ":" in line}
    x = int(value["Absolute upper-left X"]) + (int(value["Width"]) - 1024) // 2
    y = int(value["Absolute upper-left Y"]) + (int(value["Height"]) - 768) // 2
    return x, y


class Start:
    """One start of the game in the unpacked folder, with Mesa's frame counter on."""

    def __init__(self, name, argv, folder, work):
        self.name = name
        self.hud = work / f"hud-{name}"
        shutil.rmtree(self.hud, ignore_errors=True)
        self.hud.mkdir()
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", GALLIUM_HUD="fps", GALLIUM_HUD_VISIBLE="false",
                   GALLIUM_HUD_DUMP_DIR=str(self.hud))
        self.started = time.monotonic()
        self.process = subprocess.Popen(argv, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def first_title_ms(self, title):
        """Milliseconds from exec to a screenshot of the title: bounded below by the screenshots' pace."""
        deadline = self.started + TITLE_DEADLINE
        window = None
        while time.monotonic() < deadline:
            if window is None:
                found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Duskmere$"],
                                       capture_output=True, text=True, timeout=30).stdout.split()
                window = found[0] if found else None
            if window is not None:
                x, y = frame_of(window)
                seen = shot()[y:y + 768, x:x + 1024]
                if seen.shape == title.shape and (np.abs(seen - title).max(axis=2) <= 4).mean() > 0.95:
                    self.window, self.frame = window, (x, y)
                    return (time.monotonic() - self.started) * 1000
            time.sleep(0.02)
        raise RuntimeError(f"{self.name}: no title within {TITLE_DEADLINE} s")

    def click(self):
        x, y = self.frame
        run(["xdotool", "mousemove", str(x + 512), str(y + 384), "click", "1"])

    def frames_per_second(self):
        """The mean of Mesa's readings over SECONDS of play, the first second left out."""
        time.sleep(1)
        before = len(self.readings())
        time.sleep(SECONDS)
        readings = self.readings()[before:]
        return statistics.mean(readings) if readings else float("nan")

    def readings(self):
        try:
            return [float(line) for line in (self.hud / "fps").read_text().split()]
        except FileNotFoundError:
            return []

    def stop(self):
        run(["xdotool", "mousemove", str(self.frame[0] + 500), str(self.frame[1] + 300), "key", "Escape"])
        try:
            self.process.wait(STOP_DEADLINE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    linux, zip_path = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    os.environ.update(WINEPREFIX=str(zip_path.parent / "wine"), WINEDEBUG="-all",
                      WINEDLLOVERRIDES="mscoree,mshtml=")
    with tempfile.TemporaryDirectory() as temporary:
        work = Path(temporary)
        folder = work / "game"
        with zipfile.ZipFile(zip_path) as archive:
            archive.extractall(folder)
        title = np.asarray(Image.open(folder / "images" / "titlescreen.png").convert("RGB"), dtype=np.int16)
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-noreset"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        os.environ["DISPLAY"] = ":" + xvfb.stdout.readline().decode().strip()
        manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            subprocess.run(["wine", "wineboot", "--init"], check=True, timeout=300, capture_output=True)
            deadline = time.monotonic() + 30
            while subprocess.run(["wmctrl", "-m"], capture_output=True).returncode != 0:
                if time.monotonic() > deadline:
                    raise RuntimeError("openbox did not start")
                time.sleep(0.1)
            results = {"Linux": ([], []), "Wine": ([], [])}
            sides = {"Linux": [str(linux)], "Wine": ["wine", str(folder / "duskmere.exe")]}
            for number in range(STARTS):
                for name, argv in sides.items():
                    start = Start(name, argv, folder, work)
                    try:
                        results[name][0].append(start.first_title_ms(title))
                        start.click()
                        start.click()
                        results[name][1].append(start.frames_per_second())
                    finally:
                        if hasattr(start, "frame"):
                            start.stop()
                        else:
                            start.process.kill()
                            start.process.wait()
                    print(f"start {number + 1}, {name}: title after {results[name][0][-1]:.0f} ms, "
                          f"{results[name][1][-1]:.1f} fps in play", flush=True)
            load = Path("/proc/loadavg").read_text().split()[0]
            print(f"\nmedians of {STARTS} starts each (load average {load} at the end):")
            for name, (titles, rates) in results.items():
                print(f"  {name}: title after {statistics.median(titles):.0f} ms, "
                      f"{statistics.median(rates):.1f} fps in play")
        finally:
            subprocess.run(["wineserver", "-k"], timeout=30)
            manager.terminate()
            xvfb.terminate()
            manager.wait()
            xvfb.wait()


if __name__ == "__main__":
    main()
