#!/usr/bin/python3
"""Checks the layout's rules on #include across the source tree:
- no cycle of includes between the units of src/, a unit being a header and its source together;
- shared code reaches a platform only through the headers in src/platform/: nothing outside a platform's
  folders includes from them. The desktop's folder, desktop/, holds what Linux and Windows both compile;
  linux/ and windows/ may include from it, never from each other; web/ includes from no other platform;
- nothing in src/presentation/ or src/gameplay/ includes src/shell/;
- the layers run one way: src/platform/ includes nothing of src/ outside it (the shared code hands a platform
  what it needs, as a picture list's drawing), and gameplay draws its pictures through presentation, never
  through src/platform/Pictures.h.
Prints each breach and exits 1 if there is any. Usage: check_includes.py [SOURCE-ROOT]
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
PLATFORMS = ("platform/desktop/", "platform/linux/", "platform/windows/", "platform/web/")
# The platform folders each one may include from, its own included.
REACHES = {
    "platform/desktop/": {"platform/desktop/"},
    "platform/linux/": {"platform/linux/", "platform/desktop/"},
    "platform/windows/": {"platform/windows/", "platform/desktop/"},
    "platform/web/": {"platform/web/"},
}
CODE = (".h", ".cpp", ".inc")


def code_files(folder):
    """Every C++ file under ROOT/folder, as a path relative to ROOT."""
    for parent, _, names in os.walk(os.path.join(ROOT, folder)):
        for name in sorted(names):
            if name.endswith(CODE):
                yield os.path.relpath(os.path.join(parent, name), ROOT)


def includes(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return INCLUDE.findall(f.read())


def unit(name):
    """The unit a file under src/ belongs to: its path without the extension ("shell/Game")."""
    return os.path.splitext(name)[0]


def platform_of(path):
    return next((p for p in PLATFORMS if p in path), None)


def main():
    breaches = []
    graph = {}
    for path in code_files("src"):
        name = os.path.relpath(path, "src")
        for included in includes(path):
            if not os.path.exists(os.path.join(ROOT, "src", included)):
                continue  # a library's header, or the web's stand-in for one on its include path
            if unit(included) != unit(name):
                graph.setdefault(unit(name), set()).add(unit(included))
            if included.startswith(("shell/",)) and name.startswith(("presentation/", "gameplay/")):
                breaches.append(f"{path} includes {included}: presentation and gameplay never reach the shell")
            if name.startswith("platform/") and not included.startswith("platform/"):
                breaches.append(f"{path} includes {included}: a platform reaches nothing of src/ outside "
                                "src/platform/; the shared code hands it what it needs")
            if name.startswith("gameplay/") and included == "platform/Pictures.h":
                breaches.append(f"{path} includes {included}: gameplay draws pictures through "
                                "presentation/Picture.h")
    for folder in ("src", "tests", "bench"):
        for path in code_files(folder):
            for included in includes(path):
                target = platform_of(included)
                if target and target not in REACHES.get(platform_of(path), ()):
                    breaches.append(f"{path} includes {included}: {platform_of(path) or 'shared code'} never "
                                    f"reaches into {target}; shared code goes through the headers in src/platform/")

    # Depth-first search for a cycle among the units.
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                cycle = trail[trail.index(nxt):] + [nxt]
                breaches.append("an include cycle: " + " -> ".join(cycle))
            elif nxt not in state:
                visit(nxt, trail + [nxt])
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node, [node])

    for breach in breaches:
        print(breach)
    print(f"{len(graph)} units under src/: {'no breach' if not breaches else f'{len(breaches)} breaches'}")
    sys.exit(1 if breaches else 0)


if __name__ == "__main__":
    main()
