#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails, naming the files, when a source file of the repository lacks its licence line.

The line is the first of the file, or the second after a #! line."""
import os
import subprocess
import sys

TAG = "SPDX-License-Identifier: GPL-3.0-or-later"
ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
SUFFIXES = (".cpp", ".h", ".py", ".sh", ".cmake", ".js", ".mjs", ".css", ".html")
NAMES = ("CMakeLists.txt", "Makefile")


def is_source(path):
    if path.startswith("tests/fixtures/") or path.startswith("docs/"):
        return False
    name = os.path.basename(path)
    return name in NAMES or path.endswith(SUFFIXES) or path.startswith(("scripts/", ".ci/"))


def tracked_files():
    listed = subprocess.run(["git", "ls-files", "-z"], cwd=ROOT, capture_output=True)
    if listed.returncode == 0:
        return [p for p in listed.stdout.decode().split("\0") if p]
    # Outside a clone (an unpacked source archive): every file but the build folders.
    found = []
    for folder, dirs, files in os.walk(ROOT):
        dirs[:] = [d for d in dirs if d not in (".git", "build", "node_modules")]
        found += [os.path.relpath(os.path.join(folder, f), ROOT) for f in files]
    return found


def main():
    missing = []
    for path in tracked_files():
        if not is_source(path) or not os.path.isfile(os.path.join(ROOT, path)):
            continue
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
            head = [f.readline() for _ in range(2)]
        lines = head[1:] if head[0].startswith("#!") else head[:1]
        if not any(TAG in line for line in lines):
            missing.append(path)
    for path in missing:
        print(f"{path}: no '{TAG}' line at the top")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
