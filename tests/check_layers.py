#!/usr/bin/env python3
"""Fails when a library's sources include from a library above it: the folders are used in
one direction only, the unit's data at the bottom and the window on top.

Usage: check_layers.py SOURCE_DIR, or check_layers.py --self-test"""
import pathlib
import re
import sys

# Each library's folder and the folders it may include from, besides its own.
USES = {
    "unit": [],
    "platform": [],
    "platform/x11": ["platform"],
    "media": ["platform"],
    "quiz": ["unit"],
    "resources": [],
    "app": ["unit", "platform", "media", "quiz", "resources"],
    "demo": ["unit"],
}


def owner(path):
    """The library whose folder holds `path`: the deepest one that does."""
    found = [f for f in USES if path == f or path.startswith(f + "/")]
    return max(found, key=len) if found else None


def back_edges(pairs):
    for file, included in pairs:
        mine, theirs = owner(file), owner(included)
        if mine is None or theirs is None or theirs == mine:
            continue
        if theirs not in USES[mine]:
            yield f"{file} includes {included}: {mine} may use only {USES[mine] or 'itself'}"


def includes(root):
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or "build" in path.parts or "tests" in path.parts:
            continue
        rel = path.relative_to(root).as_posix()
        for m in re.finditer(r'^#include "([^"]+/[^"]+)"', path.read_text(), re.M):
            yield rel, m.group(1)


# Planted includes, and whether the check must refuse each.
SELF_TEST = [
    ("unit/unit.h", "app/main_window.h", True),
    ("unit/lumbral.cpp", "quiz/quiz_host.h", True),
    ("media/player.cpp", "app/controls.h", True),
    ("app/main.cpp", "platform/x11/desktop_platform.h", True),
    ("platform/platform.h", "platform/x11/x11_windows.h", True),
    ("platform/x11/backend.cpp", "media/player.h", True),
    ("app/main_window.cpp", "quiz/quiz_host.h", False),
    ("quiz/quiz_host.cpp", "quiz/flash_settings.h", False),
    ("quiz/quiz_host.cpp", "unit/unit_file.h", False),
    ("platform/x11/backend.cpp", "platform/platform.h", False),
]


def self_test():
    wrong = [(f, i) for f, i, refuse in SELF_TEST if bool(list(back_edges([(f, i)]))) != refuse]
    for f, i in wrong:
        print(f"self-test: wrong verdict on {f} -> {i}")
    return 1 if wrong else 0


def main():
    if sys.argv[1] == "--self-test":
        return self_test()
    pairs = list(includes(pathlib.Path(sys.argv[1])))
    errors = list(back_edges(pairs))
    for e in errors:
        print(e)
    if not errors:
        print(f"layers: {len(pairs)} includes, no back edge")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
