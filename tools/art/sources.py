"""Where the game hides each stage's light, read from the game's own table so it is written only once."""

import os
import re

STAGE_SOURCE = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                            "src", "gameplay", "Stage.cpp")

_TABLE = re.compile(r"sourcePoints\s*\[\s*\]\s*=\s*\{(.*?)\}\s*;", re.DOTALL)
_NUMBER = r"\s*([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)[fF]?\s*"
_POINT = re.compile(r"\{" + _NUMBER + "," + _NUMBER + r"\}")


def source_points(path=STAGE_SOURCE):
    """The three stages' source points in playfield units, {1: (x, y), 2: ..., 3: ...}, from the
    sourcePoints table in the game's Stage.cpp. Raises ValueError if the table is missing or odd."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    table = _TABLE.search(text)
    if not table:
        raise ValueError(f"no sourcePoints table in {path}")
    points = [(float(x), float(y)) for x, y in _POINT.findall(table.group(1))]
    if len(points) != 3:
        raise ValueError(f"sourcePoints in {path} has {len(points)} points, not 3: {table.group(1).strip()}")
    return {kind: point for kind, point in enumerate(points, start=1)}
