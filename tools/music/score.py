"""The written music: its timing, chords, voicings, melody and bass lines, and the slow arc they follow."""

import numpy as np

RATE = 44100
BPM = 80
# At 80 BPM a beat is exactly 33075 samples, so every bar boundary and the loop length are whole samples.
BEAT = RATE * 60 // BPM
BAR = 4 * BEAT
BARS = 32
LOOP = BARS * BAR

# Each section is eight bars of (chord, bars); the last chord, A, leads back to D at the top of the loop.
PROGRESSION = [
    ("Dadd9", 2), ("Bm7", 2), ("Gmaj7", 2), ("Asus4", 1), ("A", 1),
    ("Gmaj7", 2), ("D/F#", 2), ("Em7", 2), ("A7sus4", 1), ("A", 1),
    ("Bm7", 2), ("F#m7", 2), ("Gmaj7", 2), ("Eadd9", 2),
    ("Gmaj7", 2), ("D/F#", 1), ("Bm7", 1), ("Em9", 2), ("Asus4", 1), ("A", 1),
]

# Pad voicings sit between B2 and A4 and move by small steps, so the slow crossfades never jump.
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
}

# Melody and bass as "note:beats" (r is a rest), one line per eight-bar section.
MELODY = [
    "r:1 A4:1 D5:1 E5:1 F#5:3 E5:1 D5:2 B4:1 D5:1 E5:4 "
    "r:1.5 B4:0.5 D5:1 F#5:1 A5:3 F#5:1 E5:2 D5:1 E5:1 E5:4",
    "D5:1.5 E5:0.5 F#5:1 A5:1 B5:3 A5:1 F#5:2 A5:1 F#5:1 E5:2 D5:2 "
    "B4:1 D5:1 E5:1 G5:1 F#5:2 E5:1 D5:1 E5:3 D5:1 E5:4",
    "F#5:1 B5:1 D6:2 C#6:1 B5:1 A5:2 A5:2 C#6:1 A5:1 E5:4 "
    "D5:0.5 F#5:0.5 A5:1 B5:2 D6:3 B5:1 G#5:2 F#5:1 E5:1 B5:4",
    "B5:2 A5:1 F#5:1 D5:2 E5:1 F#5:0.5 E5:0.5 A5:3 F#5:1 F#5:2 E5:1 D5:1 "
    "B4:1 D5:1 E5:2 F#5:4 E5:2 D5:1 E5:1 E5:2 C#5:2",
]
BASS = [
    "D2:6 A1:2 B1:6 F#1:2 G1:6 D2:2 A1:8",
    "G1:8 F#1:6 A1:2 E2:6 B1:2 A1:8",
    "B1:6 A1:2 F#1:8 G1:6 D2:2 E2:8",
    "G1:8 F#1:4 B1:4 E2:6 D2:2 A1:8",
]
# How the harp moves under each section's bars: 0 rests, 1 plays quarters, 2 plays eighths.
HARP_MOTION = [0, 0, 0, 0, 1, 1, 1, 1] + [2] * 8 + [2] * 8 + [2, 2, 2, 2, 1, 1, 1, 1]
HARP_PATTERN = [0, 2, 3, 4, 1, 3, 4, 2]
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


def parse_line(line):
    events = []
    beat = 0.0
    for token in line.split():
        name, beats = token.split(":")
        if name != "r":
            events.append((beat, float(beats), name))
        beat += float(beats)
    if beat != 32:
        raise ValueError(f"a section must last 32 beats, this one lasts {beat}: {line}")
    return events


def section_events(lines):
    return [(section * 32 + beat, beats, name)
            for section, line in enumerate(lines) for beat, beats, name in parse_line(line)]


def chord_spans():
    spans = []
    bar = 0
    for name, bars in PROGRESSION:
        spans.append((bar, bars, name))
        bar += bars
    if bar != BARS:
        raise ValueError(f"the progression lasts {bar} bars instead of {BARS}")
    return spans


def intensity(samples):
    """The piece's slow arc over the loop: darkest around bar 4, most open around bar 20."""
    return 0.5 - 0.5 * np.cos(2.0 * np.pi * (samples / LOOP - 0.125))
