#!/usr/bin/python3
"""The one reader of the game's table of pictures (src/presentation/PictureFiles.h) outside C++: the art
generator and its check import it, and the shell scripts and the browser build run it.

The table's grammar is written down at the top of the table itself. Rows are read line by line; a line that
begins a row but does not follow the grammar, a picture of a role the table does not name, or a file named
twice, stops the reader with an error rather than being passed over.

Usage: /usr/bin/python3 tools/picture_table.py
prints each picture in load order, a line each: its list field, its path as the game names it, its role,
and "yes" or "no" for whether it covers the whole playfield ("bg1Dark ./images/bg1-dark.png Dark yes").
"""

import os
import re
import sys
from collections import namedtuple

TABLE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "src", "presentation",
                     "PictureFiles.h")

_ROW = re.compile(r"^\s+(ROLE|PICTURE)\(")
_ROLE = re.compile(r"^\s+ROLE\((\w+), (true|false)\)\s*(/\*.*\*/)?\s*\\?\s*$")
_PICTURE = re.compile(r'^\s+PICTURE\((\w+), "\./images/([^"/]+\.png)", (\w+)\)\s*(/\*.*\*/)?\s*\\?\s*$')


class Picture(namedtuple("Picture", "list file role covers")):
    """A row of the table: list is the field that holds its list ("bg1Dark"), file its name under images/
    ("bg1-dark.png"), role its role ("Dark"), covers whether it is drawn over the whole playfield."""

    @property
    def path(self):
        """The path the game reads it from, relative to its working directory."""
        return f"./images/{self.file}"


def pictures(table=TABLE):
    """Every picture of the table in load order. Raises ValueError where the table breaks its grammar."""
    roles = {}
    rows = []
    with open(table, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if not _ROW.match(line):
                continue
            role, picture = _ROLE.match(line), _PICTURE.match(line)
            if role:
                roles[role[1]] = role[2] == "true"
            elif picture:
                rows.append((number, picture[1], picture[2], picture[3]))
            else:
                raise ValueError(f"{table}:{number}: not a row of the table: {line.strip()}")
    result = []
    for number, field, file, role in rows:
        if role not in roles:
            raise ValueError(f"{table}:{number}: {file} has the role {role}, which the table does not name")
        if any(file == seen.file for seen in result):
            raise ValueError(f"{table}:{number}: {file} is named twice")
        result.append(Picture(field, file, role, roles[role]))
    if not result:
        raise ValueError(f"{table} names no pictures")
    return result


def main():
    try:
        rows = pictures()
    except (OSError, ValueError) as error:
        sys.exit(f"picture_table.py: {error}")
    for picture in rows:
        print(picture.list, picture.path, picture.role, "yes" if picture.covers else "no")


if __name__ == "__main__":
    main()
