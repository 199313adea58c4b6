#!/usr/bin/python3
"""Synthesises Duskmere's background music, a seamless 32-bar loop, and encodes it with lame."""

import argparse
import os
import sys

# The generator's modules are imported from the source tree; byte-code caches there would only be clutter.
sys.dont_write_bytecode = True

from music import composition, encoding  # noqa: E402
from music.score import LOOP, RATE  # noqa: E402


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--output", default=os.path.join(root, "audio", "backgroundmusic.mp3"))
    parser.add_argument("--wav", help="also keep the 16-bit master that lame encodes")
    args = parser.parse_args()

    mix, peak_dbfs = encoding.master(composition.compose())
    encoding.write_mp3(mix, args.output, args.wav)
    print(f"{LOOP} samples ({LOOP / RATE:.3f} s), RMS {encoding.TARGET_RMS_DBFS:.1f} dBFS, "
          f"peak {peak_dbfs:.1f} dBFS, {os.path.getsize(args.output)} bytes -> {args.output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
