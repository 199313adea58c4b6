#!/usr/bin/python3
"""Synthesises Duskmere's background music, a seamless loop in seven sections, and encodes it with lame."""

import argparse
import os
import sys

# The generator's modules are imported from the source tree; byte-code caches there would only be clutter.
sys.dont_write_bytecode = True

from music import composition, encoding, figures, loudness  # noqa: E402
from music.score import LOOP, RATE  # noqa: E402


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--output", default=os.path.join(root, "audio", "backgroundmusic.mp3"))
    parser.add_argument("--wav", help="also keep the 16-bit master that lame encodes")
    parser.add_argument("--figures", metavar="DIR",
                        help="also draw the loop's spectrogram and short-term loudness into DIR")
    args = parser.parse_args()

    encoding.write_mp3(encoding.master(composition.compose()), args.output, args.wav)
    heard = loudness.of_file(args.output)
    size = os.path.getsize(args.output)
    print(f"{LOOP} samples ({LOOP / RATE:.3f} s); as decoded, over two passes: {heard.integrated:.1f} LUFS, "
          f"LRA {heard.range:.1f} LU, short-term {heard.short_term.min():.1f} to {heard.short_term.max():.1f} LUFS, "
          f"true peak {heard.true_peak:.1f} dBTP; {size} bytes, {size * 8 / (LOOP / RATE) / 1000:.0f} kbit/s "
          f"-> {args.output}")
    if args.figures:
        for path in figures.draw(args.output, heard, args.figures):
            print(f"-> {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
