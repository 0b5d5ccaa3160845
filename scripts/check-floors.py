#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Keeps the floors of the house.

Every #include in src/ is resolved the way the compiler would (beside the including file, then
against src/), whatever its form: <dir/x.h>, "dir/x.h", "../dir/x.h" or a bare "x.h". An
include of a room that the table below does not allow fails, and so does a bare name that only
another room's folder holds, an include that leaves src/, a library header a room must not
use, and a folder that is no room. The rooms must be the rooms that docs/ARCHITECTURE.md lists.

    scripts/check-floors.py [--root DIR]     (DIR holds src/ and docs/; default: the project)
"""

import argparse
import os
import re
import sys
from pathlib import Path

# room -> the other rooms it may include. base/ is the ground under every room.
ROOMS = {
    "base": [],
    "calc": ["base"],
    "form": ["calc", "base"],
    "platform/files": ["base"],
    "platform/page": ["base"],
    "platform/mail": ["base"],
    "platform/launch": ["base"],
    "platform/widgets": ["platform/page", "base"],
    "shell": ["calc", "platform/files", "base"],
    "model": ["calc", "platform/files", "base"],
    "files": ["calc", "shell", "platform/files", "base"],
    "mail": ["platform/mail", "base"],
    "report": ["calc", "files", "mail", "shell", "platform/files", "platform/page", "platform/mail", "base"],
    "cli": ["form", "report", "model", "calc", "files", "mail", "shell", "platform/files", "platform/page",
            "platform/mail", "platform/launch", "base"],
    "windows": ["form", "report", "model", "calc", "files", "mail", "shell", "platform/files", "platform/page",
                "platform/mail", "platform/launch", "platform/widgets", "base"],
    "web": ["form", "report", "calc", "files", "platform/files", "platform/page", "base"],
    "main.cpp": None,  # wires everything together
}

# room -> the Qt modules it may include; rooms not named use no Qt at all.
QT_MODULES = {
    "platform/page": {"QtCore", "QtGui", "QtSvg"},
    "platform/launch": {"QtCore"},
    "platform/widgets": {"QtCore", "QtGui", "QtWidgets", "QtPrintSupport"},
    "report": {"QtCore", "QtGui"},
    "cli": {"QtCore", "QtGui"},
    "windows": {"QtCore", "QtGui", "QtWidgets", "QtPrintSupport", "QtSvg", "QtCharts"},
    "main.cpp": {"QtCore", "QtGui", "QtWidgets"},
}

# Other libraries with a room of their own: header prefix -> the rooms that may include it.
LIBRARIES = {
    "gmime/": {"platform/mail"},
    "glib.h": {"platform/mail"},
    "glib/": {"platform/mail"},
    "sqlite3.h": {"shell"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}


def qt_header_roots():
    roots = []
    for base in [Path("/usr/include")] + sorted(Path("/usr/include").glob("*-linux-gnu*")):
        if (base / "qt6").is_dir():
            roots.append(base / "qt6")
    return roots


def room_of(relative):
    """The room a path below src/ belongs to: the longest room that is a prefix of it."""
    text = relative.as_posix()
    if text == "main.cpp":
        return "main.cpp"
    best = None
    for room in ROOMS:
        if room != "main.cpp" and (text == room or text.startswith(room + "/")):
            if best is None or len(room) > len(best):
                best = room
    return best


def architecture_rooms(path):
    """The folders in the first column of backticked paths of ARCHITECTURE.md's floor table."""
    rooms = set()
    for line in path.read_text(encoding="utf-8").splitlines():
        m = re.match(r"^\|[^|]+\|\s*`src/([^`]+?)/?`\s*\|", line)
        if m:
            rooms.add(m.group(1))
    return rooms


class Checker:
    def __init__(self, root):
        self.root = root
        self.src = root / "src"
        self.qt_roots = qt_header_roots()
        self.failures = []
        self.names = {}  # file name -> the paths below src/ that have it
        for path in self.sources():
            self.names.setdefault(path.name, []).append(path.relative_to(self.src))

    def fail(self, text):
        self.failures.append(text)

    def sources(self):
        for path in sorted(self.src.rglob("*")):
            if path.is_file() and path.suffix in SOURCE_SUFFIXES:
                yield path

    def qt_module(self, header):
        for qt in self.qt_roots:
            for module in qt.iterdir():
                if (module / header).is_file():
                    return module.name
        if re.fullmatch(r"Q[A-Za-z0-9]+|Qt[A-Za-z]+/.*", header):
            return header.split("/")[0] if "/" in header else "Qt?"
        return None

    def resolve(self, path, bracket, target):
        """(path below src/, None) for a file of the project, (None, None) for an outside header,
        (None, reason) for an include that must not be written so."""
        here = path.parent
        candidates = []
        if bracket == '"':
            candidates.append(here / target)
        candidates.append(self.src / target)
        for candidate in candidates:
            resolved = Path(os.path.normpath(candidate))
            if resolved.is_file():
                if not resolved.is_relative_to(self.src):
                    return None, "leaves src/"
                return resolved.relative_to(self.src), None
        if bracket == '"' and "/" not in target and target in self.names:
            others = ", ".join(p.as_posix() for p in self.names[target])
            return None, f"a bare name from another folder ({others}): name the room"
        if bracket == '"':
            if not Path(os.path.normpath(here / target)).is_relative_to(self.src):
                return None, "leaves src/"
            return None, "does not resolve to a file of src/"
        return None, None

    def check_file(self, path):
        relative = path.relative_to(self.src)
        room = room_of(relative)
        if room is None:
            self.fail(f"src/{relative.as_posix()}: src/{relative.parts[0]}/ is no room of the house "
                      "(add it to scripts/check-floors.py and docs/ARCHITECTURE.md)")
            return
        allowed = ROOMS[room]
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            bracket, target = m.group(1), m.group(2).strip()
            where = f"src/{relative.as_posix()}:{number}: {line.strip()}"
            inside, problem = self.resolve(path, bracket, target)
            if problem:
                self.fail(f"{where}: {problem}")
                continue
            if inside is not None:
                to = room_of(inside)
                if to is None:
                    self.fail(f"{where}: includes src/{inside.as_posix()}, which is in no room")
                elif to == "main.cpp" and room != "main.cpp":
                    self.fail(f"{where}: nothing may include main.cpp")
                elif allowed is not None and to != room and to not in allowed:
                    self.fail(f"{where}: {room}/ may not include {to}/")
                continue
            module = self.qt_module(target)
            if module is not None:
                if module not in QT_MODULES.get(room, set()):
                    self.fail(f"{where}: {room} may not use {module}")
                continue
            for prefix, rooms in LIBRARIES.items():
                if target == prefix or (prefix.endswith("/") and target.startswith(prefix)):
                    if room not in rooms and room != "main.cpp":
                        self.fail(f"{where}: {room} may not use {target} (only {', '.join(sorted(rooms))})")

    def check_architecture(self):
        doc = self.root / "docs" / "ARCHITECTURE.md"
        if not doc.is_file():
            self.fail("docs/ARCHITECTURE.md is missing")
            return
        listed = architecture_rooms(doc)
        known = {r for r in ROOMS if r != "main.cpp"}
        for room in sorted(known - listed):
            self.fail(f"docs/ARCHITECTURE.md does not list the room src/{room}/")
        for room in sorted(listed - known - {"main.cpp"}):
            self.fail(f"docs/ARCHITECTURE.md lists src/{room}/, which the floors do not know")

    def run(self):
        for path in self.sources():
            self.check_file(path)
        self.check_architecture()
        return self.failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent)
    args = parser.parse_args()
    failures = Checker(args.root.resolve()).run()
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print("floors: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
