"""The written music: its timing, its sections with their chords, lines and textures, and the arc they follow."""

import collections

import numpy as np

RATE = 44100
BPM = 80
# At 80 BPM a beat is exactly 33075 samples, so every bar boundary and the loop length are whole samples.
BEAT = RATE * 60 // BPM
BAR = 4 * BEAT

# A section of the loop.
# - chords: (chord, bars), the pads' harmony;
# - melody, bass: one line each as "note:beats" (r is a rest), or None where the part is silent;
# - melody_level: how near the bell sounds, 1 at its fullest;
# - harp: its motion in each bar: 0 rests, 1 plays quarters, 2 eighths, 3 eighths sweeping over two octaves;
# - glints: the chance of a rare high bell on each eighth;
# - openness: how bright and full the pads and harp are at the section's middle, from 0 (dark and still) to
#   1 (the height of the piece); the arc glides from one section's to the next.
Section = collections.namedtuple("Section", "name chords melody melody_level bass harp glints openness")

SECTIONS = [
    # A few held notes, three to a chord, and a distant bell that hints at the melody's first notes; the last
    # chord fills out to five notes, ready for the melody.
    Section(name="stillness", chords=[("Dsus2", 4), ("Gmaj7/D", 2), ("Asus4", 2)],
            melody="r:5 A4:3 r:4 F#5:4 r:2 E5:4 r:2 D5:4 r:4", melody_level=0.5,
            bass=None, harp=[0] * 8, glints=0.0, openness=0.0),
    # The melody enters over the full pads, the bass two bars later; the harp joins in quarters for the second
    # four bars.
    Section(name="theme", chords=[("Dadd9", 2), ("Bm7", 2), ("Gmaj7", 2), ("Asus4", 1), ("A", 1)],
            melody="r:1 A4:1 D5:1 E5:1 F#5:3 E5:1 D5:2 B4:1 D5:1 E5:4 "
                   "r:1.5 B4:0.5 D5:1 F#5:1 A5:3 F#5:1 E5:2 D5:1 E5:1 E5:4", melody_level=0.7,
            bass="r:8 B1:6 F#1:2 G1:6 D2:2 A1:8", harp=[0, 0, 0, 0, 1, 1, 1, 1], glints=0.0, openness=0.3),
    # The harp moves to eighths and the first glints sound.
    Section(name="flowing", chords=[("Gmaj7", 2), ("D/F#", 2), ("Em7", 2), ("A7sus4", 1), ("A", 1)],
            melody="D5:1.5 E5:0.5 F#5:1 A5:1 B5:3 A5:1 F#5:2 A5:1 F#5:1 E5:2 D5:2 "
                   "B4:1 D5:1 E5:1 G5:1 F#5:2 E5:1 D5:1 E5:3 D5:1 E5:4", melody_level=0.85,
            bass="G1:8 F#1:6 A1:2 E2:6 B1:2 A1:8", harp=[2] * 8, glints=0.06, openness=0.6),
    # The melody climbs to D6 and the pads open wide.
    Section(name="height", chords=[("Bm7", 2), ("F#m7", 2), ("Gmaj7", 2), ("Eadd9", 2)],
            melody="F#5:1 B5:1 D6:2 C#6:1 B5:1 A5:2 A5:2 C#6:1 A5:1 E5:4 "
                   "D5:0.5 F#5:0.5 A5:1 B5:2 D6:3 B5:1 G#5:2 F#5:1 E5:1 B5:4", melody_level=0.9,
            bass="B1:6 A1:2 F#1:8 G1:6 D2:2 E2:8", harp=[2] * 8, glints=0.09, openness=1.0),
    # The melody rests: the harp sweeps over two octaves under the glints, and E major darkens to E minor.
    Section(name="interlude", chords=[("Em9", 2), ("Bm7", 2), ("Gmaj7", 2), ("A7sus4", 1), ("A", 1)],
            melody=None, melody_level=0.0,
            bass="E2:6 D2:2 B1:6 A1:2 G1:8 A1:8", harp=[3] * 8, glints=0.12, openness=0.8),
    # The melody's last line settles, and the harp slows to quarters.
    Section(name="return",
            chords=[("Gmaj7", 2), ("D/F#", 1), ("Bm7", 1), ("Em9", 2), ("Asus4", 1), ("A", 1)],
            melody="B5:2 A5:1 F#5:1 D5:2 E5:1 F#5:0.5 E5:0.5 A5:3 F#5:1 F#5:2 E5:1 D5:1 "
                   "B4:1 D5:1 E5:2 F#5:4 E5:2 D5:1 E5:1 E5:2 C#5:2", melody_level=0.85,
            bass="G1:8 F#1:4 B1:4 E2:6 D2:2 A1:8", harp=[2, 2, 2, 2, 1, 1, 1, 1], glints=0.04, openness=0.5),
    # Falling away: the A turns aside to B minor, the harp and then the bass fall silent, the chords thin to
    # three notes, and the bell's last fragments lead back to the stillness at the top of the loop.
    Section(name="falling", chords=[("Bm7", 2), ("Gmaj7/D", 2), ("Em(add9)", 2), ("Asus4/E", 2)],
            melody="r:2 F#5:3 E5:3 r:4 D5:4 r:2 B4:2 E5:6 r:6", melody_level=0.6,
            bass="B1:8 G1:8 E2:8 r:8", harp=[1, 1, 0, 0, 0, 0, 0, 0], glints=0.0, openness=0.15),
]

BARS = sum(bars for section in SECTIONS for _, bars in section.chords)
LOOP = BARS * BAR

# Pad voicings sit between B2 and A4 and move by small steps, so the slow crossfades never jump. The open
# chords of the stillness and the falling away hold three notes instead of five.
VOICINGS = {
    "Dadd9": ["D3", "A3", "D4", "E4", "F#4"],
    "Bm7": ["B2", "F#3", "A3", "D4", "F#4"],
    "Gmaj7": ["D3", "G3", "B3", "D4", "F#4"],
    "Asus4": ["E3", "A3", "D4", "E4", "A4"],
    "A": ["E3", "A3", "C#4", "E4", "A4"],
    "A7sus4": ["E3", "G3", "A3", "D4", "E4"],
    "D/F#": ["F#3", "A3", "D4", "F#4", "A4"],
    "Em7": ["E3", "G3", "B3", "D4", "G4"],
    "Em9": ["E3", "G3", "B3", "D4", "F#4"],
    "F#m7": ["F#3", "A3", "C#4", "E4", "A4"],
    "Eadd9": ["E3", "G#3", "B3", "E4", "F#4"],
    "Dsus2": ["D3", "A3", "E4"],
    "Gmaj7/D": ["D3", "G3", "F#4"],
    "Em(add9)": ["E3", "B3", "F#4"],
    "Asus4/E": ["E3", "A3", "D4"],
}

# The harp's eighths, as (note of the voicing, octaves up). Quarters take every other one.
HARP_PATTERNS = {
    1: [(0, 0), (3, 0), (1, 0), (4, 0)],
    2: [(0, 0), (2, 0), (3, 0), (4, 0), (1, 0), (3, 0), (4, 0), (2, 0)],
    3: [(0, 0), (2, 0), (4, 0), (1, 1), (3, 1), (4, 1), (3, 1), (1, 1)],
}
PENTATONIC_HIGH = ["D6", "E6", "F#6", "A6", "B6"]

NOTE_STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    step = NOTE_STEPS[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        step += 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + step


def hz(name):
    return 440.0 * 2.0 ** ((midi(name) - 69) / 12.0)


def section_bars(section):
    return sum(bars for _, bars in section.chords)


def section_starts():
    """The first bar of each section."""
    return list(np.cumsum([0] + [section_bars(section) for section in SECTIONS])[:-1])


def parse_line(line, beats_in_section):
    events = []
    beat = 0.0
    for token in line.split():
        name, beats = token.split(":")
        if name != "r":
            events.append((beat, float(beats), name))
        beat += float(beats)
    if beat != beats_in_section:
        raise ValueError(f"a line must last its section's {beats_in_section} beats, this one lasts {beat}: {line}")
    return events


def line_events(part):
    """The notes of one line ("melody" or "bass") over the loop: (beat, beats, note, section)."""
    events = []
    for section, first_bar in zip(SECTIONS, section_starts()):
        line = getattr(section, part)
        if line is not None:
            events += [(first_bar * 4 + beat, beats, name, section)
                       for beat, beats, name in parse_line(line, 4 * section_bars(section))]
    return events


def chord_spans():
    """Every chord of the loop as (first bar, bars, chord)."""
    spans = []
    bar = 0
    for section in SECTIONS:
        for name, bars in section.chords:
            spans.append((bar, bars, name))
            bar += bars
    return spans


def bars_of_sections():
    """Each bar of the loop with its section and its chord: (bar, section, bar within the section, chord)."""
    chord_of_bar = {}
    for first, bars, name in chord_spans():
        for bar in range(first, first + bars):
            chord_of_bar[bar] = name
    result = []
    for section, first_bar in zip(SECTIONS, section_starts()):
        if len(section.harp) != section_bars(section):
            raise ValueError(f"the harp of {section.name} has {len(section.harp)} bars for the section's "
                             f"{section_bars(section)}")
        for bar in range(first_bar, first_bar + section_bars(section)):
            result.append((bar, section, bar - first_bar, chord_of_bar[bar]))
    return result


def intensity(samples):
    """The piece's slow arc over the loop, from 0 to 1: each section's openness at its middle, joined by
    half-cosine glides that carry on round the loop, so the arc has no corner and no step at the seam."""
    middles = np.array([(first + section_bars(section) / 2.0) * BAR
                        for section, first in zip(SECTIONS, section_starts())])
    values = np.array([section.openness for section in SECTIONS])
    # One anchor before the first and one after the last, taken from the other end of the loop.
    anchors = np.concatenate([[middles[-1] - LOOP], middles, [middles[0] + LOOP]])
    levels = np.concatenate([[values[-1]], values, [values[0]]])
    position = np.mod(samples, LOOP)
    segment = np.searchsorted(anchors, position, side="right") - 1
    fraction = (position - anchors[segment]) / (anchors[segment + 1] - anchors[segment])
    glide = 0.5 - 0.5 * np.cos(np.pi * fraction)
    return levels[segment] + (levels[segment + 1] - levels[segment]) * glide
