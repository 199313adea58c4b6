#!/usr/bin/python3
"""Checks that every name the page and the game share on emscripten's Module is written in
src/platform/web/contract.md, and that the table lists no name left unused: the names used in the web
platform's scripts, page and C++ (EM_JS, EM_ASM and the functions it exports to the page), the browser build's
CMake, the browser tests and the benchmark. Where the table lists fields of an object on Module ("music.state"),
the fields used of it (Module.music.state, or a key of an object literal assigned to Module.music) are held to
the table too. Prints each mismatch and exits 1 if there is any.
Usage: check_page_contract.py [SOURCE-ROOT]
"""
import glob
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CONTRACT = "src/platform/web/contract.md"
USERS = ["src/platform/web/*.js", "src/platform/web/*.html", "src/platform/web/*.cpp", "cmake/Web.cmake",
         "tests/web/*.mjs", "bench/web/*.mjs", "bench/web/*.cpp"]
# Module.name and Module['name'] (or "name"), in JavaScript, in EM_JS/EM_ASM, and in CMake's strings, with the
# field used of it, if any (Module.name.field, Module['name']['field']).
# Within a line: prose may end a sentence with "Module." before the next line's code.
MEMBER = r"""(?:[ \t]*\.[ \t]*([A-Za-z_$][\w$]*)|[ \t]*\[[ \t]*['"]([A-Za-z_$][\w$]*)['"][ \t]*\])"""
USE = re.compile(r"\bModule" + MEMBER + f"(?:{MEMBER})?")
# A C++ function exported to the page, which emscripten puts on Module with a leading underscore.
EXPORT = re.compile(r"EMSCRIPTEN_KEEPALIVE\s+[\w:*&<> ]+?\b(\w+)\s*\(")
ROW = re.compile(r"^\|\s*`([^`]+)`\s*\|", re.M)
# The page's object literal that starts Module ("window.Module = { name: ..., ... }"), and one assigned to a
# name on it ("Module['music'] = { state: ..., ... }"), whose keys are that name's fields.
LITERAL = re.compile(r"\bModule(?:" + MEMBER + r")?\s*=\s*\{")
KEY = re.compile(r"([A-Za-z_$][\w$]*)\s*:")


def literal_keys(text):
    """The names an object literal assigned to Module gives it, its keys at the outermost level, and those one
    assigned to a name on Module gives that name, as "name.key"."""
    keys = []
    for start in LITERAL.finditer(text):
        depth, at, outer = 1, start.end(), []
        while depth and at < len(text):
            depth += {"{": 1, "}": -1}.get(text[at], 0)
            outer.append(text[at] if depth == 1 else " ")
            at += 1
        owner = start[1] or start[2]
        keys += [f"{owner}.{key}" if owner else key
                 for key in KEY.findall(re.sub(r"//[^\n]*", "", "".join(outer)))]
    return keys


def listed():
    with open(os.path.join(ROOT, CONTRACT), encoding="utf-8") as f:
        return ROW.findall(f.read())


def used():
    """Each name used, with the files that use it."""
    names = {}
    for pattern in USERS:
        for path in sorted(glob.glob(os.path.join(ROOT, pattern))):
            relative = os.path.relpath(path, ROOT)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            found = []
            for name, quoted, field, quoted_field in USE.findall(text):
                found.append(name or quoted)
                if field or quoted_field:
                    found.append(f"{name or quoted}.{field or quoted_field}")
            found += literal_keys(text)
            if path.endswith(".cpp") and relative.startswith("src/"):
                found += ["_" + name for name in EXPORT.findall(text)]
            for name in found:
                names.setdefault(name, set()).add(relative)
    return names


def main():
    table = listed()
    # A field counts only of the objects whose fields the table lists; of any other name it is its own
    # business (Module.ctx.isContextLost is the context's).
    objects = {row.split(".")[0] for row in table if "." in row}
    names = {name: files for name, files in used().items() if "." not in name or name.split(".")[0] in objects}
    problems = []
    for name in sorted(set(table)):
        if table.count(name) > 1:
            problems.append(f"{CONTRACT} lists Module.{name} {table.count(name)} times")
    for name, files in sorted(names.items()):
        if name not in table:
            problems.append(f"Module.{name} is used in {', '.join(sorted(files))} but not listed in {CONTRACT}")
    for name in table:
        if name not in names:
            problems.append(f"{CONTRACT} lists Module.{name}, which nothing uses")
    if not table:
        problems.append(f"{CONTRACT} lists no names: its table could not be read")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
