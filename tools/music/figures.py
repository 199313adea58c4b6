"""Pictures of the encoded loop for docs/MUSIC.md: its spectrogram, and its short-term loudness over time, each
with the sections marked."""

import os
import subprocess

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from .loudness import FIRST_FULL_WINDOW, STEP_SECONDS
from .score import BAR, LOOP, RATE, SECTIONS, section_starts

FONT = "/usr/share/fonts/truetype/lato/Lato-Regular.ttf"
WIDTH = 1600
LEFT, RIGHT, TOP, BOTTOM = 70, 20, 34, 40
PLOT_WIDTH = WIDTH - LEFT - RIGHT
# A night palette from black through blue and violet to a warm pale yellow, for the spectrogram's levels.
PALETTE = [(0.0, (5, 6, 15)), (0.3, (27, 34, 102)), (0.55, (106, 44, 145)), (0.78, (224, 112, 74)),
           (1.0, (251, 231, 161))]
QUIET_LU = 6.0
QUIET_SECONDS = 10.0


def decoded(path):
    """The file as ffmpeg decodes it (honouring lame's gapless header): 2 by samples, full scale 1.0."""
    raw = subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-i", path,
                          "-f", "f32le", "-ac", "2", "-ar", str(RATE), "-"], capture_output=True, check=True).stdout
    return np.frombuffer(raw, "<f4").reshape(-1, 2).T


def font(px):
    return ImageFont.truetype(FONT, px)


def frame(plot_height, title):
    """A white picture with room for the plot, its title, the section marks and the time axis."""
    image = Image.new("RGB", (WIDTH, TOP + plot_height + BOTTOM), "white")
    draw = ImageDraw.Draw(image)
    draw.text((LEFT, 6), title, font=font(18), fill=(20, 20, 30))
    return image, draw


def x_of(seconds):
    return LEFT + seconds / (LOOP / RATE) * PLOT_WIDTH


def mark_sections_and_time(draw, plot_height, line_colour):
    """Section boundaries as thin lines with the sections' names, and the time every 15 s below the plot."""
    bottom = TOP + plot_height
    for section, first in zip(SECTIONS, section_starts()):
        x = x_of(first * BAR / RATE)
        if first:
            draw.line([(x, TOP), (x, bottom)], fill=line_colour, width=1)
        draw.text((x + 5, TOP + 4), section.name, font=font(15), fill=line_colour)
    for seconds in range(0, int(LOOP / RATE) + 1, 15):
        x = x_of(seconds)
        draw.line([(x, bottom), (x, bottom + 5)], fill=(20, 20, 30))
        draw.text((x, bottom + 8), f"{seconds} s", font=font(14), fill=(20, 20, 30), anchor="mt")


def spectrogram(samples, path):
    plot_height = 360
    lowest, highest = 30.0, 16000.0
    window = 8192
    mono = 0.5 * (samples[0] + samples[1])
    # Columns centred along the loop, the audio wrapped round at both ends as the game plays it.
    centres = (np.arange(PLOT_WIDTH) + 0.5) * LOOP / PLOT_WIDTH
    taps = np.hanning(window)
    power = np.empty((PLOT_WIDTH, window // 2 + 1))
    for column, centre in enumerate(centres.astype(int)):
        indices = np.arange(centre - window // 2, centre + window // 2) % LOOP
        power[column] = np.abs(np.fft.rfft(mono[indices] * taps)) ** 2
    frequencies = np.fft.rfftfreq(window, 1.0 / RATE)
    rows = lowest * (highest / lowest) ** (1.0 - (np.arange(plot_height) + 0.5) / plot_height)
    level = 10.0 * np.log10(np.maximum(power, 1e-20))
    level = np.array([np.interp(rows, frequencies, column) for column in level]).T
    # The top 80 dB below the loudest point.
    shade = np.clip((level - (level.max() - 80.0)) / 80.0, 0.0, 1.0)
    stops = np.array([stop for stop, _ in PALETTE])
    colours = np.stack([np.interp(shade, stops, [colour[k] for _, colour in PALETTE]) for k in range(3)], axis=-1)

    image, draw = frame(plot_height, "Spectrogram of the whole loop, decoded from the MP3, left and right summed")
    image.paste(Image.fromarray(colours.astype(np.uint8)), (LEFT, TOP))
    for hz, label in [(50, "50 Hz"), (100, "100"), (200, "200"), (500, "500"), (1000, "1 kHz"), (2000, "2k"),
                      (5000, "5k"), (10000, "10k")]:
        y = TOP + plot_height * (1.0 - np.log(hz / lowest) / np.log(highest / lowest))
        draw.line([(LEFT - 5, y), (LEFT, y)], fill=(20, 20, 30))
        draw.text((LEFT - 8, y), label, font=font(14), fill=(20, 20, 30), anchor="rm")
    mark_sections_and_time(draw, plot_height, (235, 235, 245))
    # A JPEG: the spectrogram's fine grain would make a PNG four times the size.
    image.save(path, quality=88)


def quiet_runs(short_term):
    """The stretches of one loop's short-term values, taken as a circle, that are at least QUIET_LU below the
    loudest and above -40 LUFS for at least QUIET_SECONDS: (first, last) indices, last maybe past the end."""
    quiet = (short_term <= short_term.max() - QUIET_LU) & (short_term > -40.0)
    if quiet.all():
        return [(0, len(quiet) - 1)]
    # Read from a loud value on, so that no run is split by the end of the array.
    start = int(np.argmin(quiet))
    runs = []
    first = None
    for offset in range(len(quiet) + 1):
        index = start + offset
        if quiet[index % len(quiet)] and offset < len(quiet):
            first = index if first is None else first
        elif first is not None:
            if (index - first) * STEP_SECONDS >= QUIET_SECONDS:
                runs.append((first, index - 1))
            first = None
    return runs


def loudness_chart(heard, path):
    plot_height = 280
    top_lufs, bottom_lufs = -8.0, -32.0
    # The second pass's windows: each ends within the loop's second time round, so all are whole, and those
    # near its start reach back over the seam into the first pass's end, as a player hears them.
    ends = (np.arange(len(heard.short_term)) + FIRST_FULL_WINDOW + 1) * STEP_SECONDS
    loop_seconds = LOOP / RATE
    second = (ends > loop_seconds + 1e-6) & (ends <= 2.0 * loop_seconds + 1e-6)
    values = heard.short_term[second]
    times = ends[second] - loop_seconds

    def y_of(lufs):
        return TOP + (top_lufs - lufs) / (top_lufs - bottom_lufs) * plot_height

    image, draw = frame(plot_height, f"Short-term loudness in LUFS (3-s windows) over the loop: integrated "
                                     f"{heard.integrated:.1f} LUFS, loudness range {heard.range:.1f} LU, "
                                     f"true peak {heard.true_peak:.1f} dBTP")
    for first, last in quiet_runs(values):
        for begin, end in [(first, min(last, len(values) - 1)), (0, last - len(values))]:
            if end >= begin:
                draw.rectangle([x_of(times[begin] - STEP_SECONDS), TOP, x_of(times[end]), TOP + plot_height],
                               fill=(226, 232, 246))
    for lufs in np.arange(bottom_lufs, top_lufs + 1, 4):
        draw.line([(LEFT, y_of(lufs)), (WIDTH - RIGHT, y_of(lufs))], fill=(215, 215, 220))
        draw.text((LEFT - 8, y_of(lufs)), f"{lufs:.0f}", font=font(14), fill=(20, 20, 30), anchor="rm")
    for lufs, colour, label in [(heard.integrated, (70, 120, 70), "integrated"),
                                (values.max() - QUIET_LU, (60, 80, 160), "6 LU below the loudest")]:
        y = y_of(lufs)
        for x in range(LEFT, WIDTH - RIGHT, 12):
            draw.line([(x, y), (x + 6, y)], fill=colour, width=1)
        draw.text((WIDTH - RIGHT - 4, y - 3), label, font=font(13), fill=colour, anchor="rb")
    draw.line([(x_of(t), y_of(v)) for t, v in zip(times, values)], fill=(150, 40, 60), width=2)
    mark_sections_and_time(draw, plot_height, (90, 90, 110))
    image.save(path, optimize=True)


def draw(mp3, heard, directory):
    """Draws both pictures of the encoded file mp3, whose loudness over two passes is heard, into directory."""
    paths = [os.path.join(directory, "music-spectrogram.jpg"), os.path.join(directory, "music-loudness.png")]
    spectrogram(decoded(mp3), paths[0])
    loudness_chart(heard, paths[1])
    return paths
