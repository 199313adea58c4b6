"""The game's seventeen pictures, read from the game's own table so that each file is named only once."""

import os
import re

PICTURE_TABLE = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                             "src", "presentation", "PictureFiles.h")

# PICTURE(bg1Dark, "./images/bg1-dark.png", Dark)
_ENTRY = re.compile(r'PICTURE\((\w+),\s*"\./images/([^"]+)",\s*(\w+)\)')


def pictures(path=PICTURE_TABLE):
    """Every picture in load order, as (list, file, role): list is the field that holds its display list
    ("bg1Dark"), file its name under images/ ("bg1-dark.png"), role one of Splash, Dark, Source, Full,
    Veil, Sprite, Halo. Raises ValueError if the table is missing or odd."""
    with open(path, encoding="utf-8") as f:
        entries = _ENTRY.findall(f.read())
    if len(entries) != 17:
        raise ValueError(f"{path} names {len(entries)} pictures, not 17")
    return entries


def files_by_list(path=PICTURE_TABLE):
    """{list field: file name}, such as {"bg1Dark": "bg1-dark.png", ...}."""
    return {name: file for name, file, _ in pictures(path)}
