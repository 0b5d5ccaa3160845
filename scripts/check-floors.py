#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Keeps the floors of the house as the compiler and CMake see them.

The rooms table, src/Rooms.cmake, says room by room what each may use. The project is configured
afresh in a scratch folder and held against it:

- includes: every translation unit of a room in the compile database is preprocessed by clang
  with -H and -fshow-skipped-includes (so an include that a guard skips is seen too), and every
  header that no unit reaches is preprocessed on its own. Each include of a room's file is
  resolved as the compiler resolved it, whatever its form, and belongs to a room (the one whose
  CMake list names the file) or to a library of the table (by the header's name after the
  compiler's own folders). A room may include its own files and what its row gives; a row gives
  nothing that the room does not include, and PUBLIC exactly what its headers include.
- links: every edge of CMake's link graph (cmake --graphviz) from a room's target is one its
  row gives, with the visibility it gives; a test program links only the rooms it tests and
  what they use; no program links through a linker option.
- lists: every file of a room's folder, of tests/, tools/ and bench/ is named by a CMake list
  (a Python test by a test, a fuzz target by its vx_fuzz_target); every folder of src/ with
  files is a room.
- the table: each room uses only rooms on its own floor or below, no two rooms use each other,
  and the floor table of docs/ARCHITECTURE.md is the one the rooms table makes.

    scripts/check-floors.py [--root DIR] [--keep DIR]   check (DIR: the project; the default
                                                        is this one); --keep leaves the scratch
                                                        configuration in DIR
    scripts/check-floors.py --write-doc                 write the table into ARCHITECTURE.md
"""

import argparse
import concurrent.futures
import fnmatch
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

TABLE = "src/Rooms.cmake"
DOC = "docs/ARCHITECTURE.md"
DOC_START = "<!-- The floor table is made from src/Rooms.cmake by scripts/check-floors.py --write-doc. -->"
DOC_END = "<!-- End of the floor table. -->"
SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".tpp", ".inc"}
# Folders outside the rooms whose C++ files CMake must list too.
LISTED_FOLDERS = ["tests", "tools", "bench"]
UNLISTED = {"tests/fixtures"}  # data, not sources (and what npm installs, node_modules/)
# The source group of a room's files that another build compiles (vx_room_library ... ELSEWHERE).
ELSEWHERE = "Not built here"
FLOORS = {"ground": -1}


class TableError(Exception):
    pass


# --- the rooms table ---------------------------------------------------------------------------

TOKEN = re.compile(r'[ \t\r\n]+|#\[=*\[|#[^\n]*|"((?:[^"\\]|\\.)*)"|\(|\)|[^\s()#"]+', re.S)


def cmake_calls(text):
    """The command calls of a CMake file written as the rooms table is: no brackets, no variables."""
    calls, call, line = [], None, 1
    at = 0
    while at < len(text):
        m = TOKEN.match(text, at)
        if not m:
            raise TableError(f"{TABLE}:{line}: cannot read this line")
        token = m.group(0)
        where = line
        line += token.count("\n")
        at = m.end()
        if token.isspace() or (token.startswith("#") and not token.startswith("#[")):
            continue
        if token.startswith("#["):
            raise TableError(f"{TABLE}:{where}: bracket comments are not read here; use # lines")
        if token == "(":
            if call is None or call[2] is not None:
                raise TableError(f"{TABLE}:{where}: a ( outside a call")
            call[2] = []
        elif token == ")":
            if call is None or call[2] is None:
                raise TableError(f"{TABLE}:{where}: a ) outside a call")
            calls.append((call[0], call[2], call[1]))
            call = None
        elif call is None:
            call = [token, where, None]
        elif call[2] is None:
            raise TableError(f"{TABLE}:{where}: {call[0]} without its (")
        else:
            if m.group(1) is not None:
                value = re.sub(r"\\(.)", lambda e: {"n": "\n", "t": "\t"}.get(e.group(1), e.group(1)),
                               m.group(1).replace("\\\n", ""))
            else:
                value = token
            if "${" in value or token.startswith("[["):
                raise TableError(f"{TABLE}:{where}: no variables or brackets in the table")
            call[2].append(value)
    if call is not None:
        raise TableError(f"{TABLE}: {call[0]} (line {call[1]}) is not closed")
    return calls


def keywords(args, single, multi, where):
    values = {k: None for k in single}
    values.update({k: [] for k in multi})
    key = None
    for arg in args:
        if arg in single or arg in multi:
            key = arg
            if arg in single and values[arg] is not None:
                raise TableError(f"{where}: {arg} given twice")
            continue
        if key is None:
            raise TableError(f"{where}: {arg!r} before any keyword")
        if key in single:
            if values[key] is not None:
                raise TableError(f"{where}: {key} takes one value, not {arg!r} too")
            values[key] = arg
        else:
            values[key].append(arg)
    return values


class Library:
    def __init__(self, name, values, line):
        self.name, self.line = name, line
        self.doc = values["DOC"] or name
        self.target = values["TARGET"]
        self.headers = values["HEADERS"]


class Room:
    def __init__(self, name, values, line):
        self.name, self.line = name, line
        self.floor_text = values["FLOOR"]
        self.folder = values["FOLDER"]
        self.target = values["TARGET"] or "vx_" + re.sub(r"[/-]", "_", name)
        self.public = values["PUBLIC"]
        self.private = values["PRIVATE"]
        self.headers = values["HEADERS"]
        self.links = values["LINKS"]
        self.owns = " ".join((values["OWNS"] or "").split())

    @property
    def floor(self):
        """ground is -1; None for a floor that is neither."""
        text = self.floor_text or ""
        return int(text) if text.isdigit() else FLOORS.get(text)

    def uses(self):
        return self.public + self.private + self.headers + self.links


class Table:
    def __init__(self, root):
        self.root = root
        self.libraries, self.rooms = {}, {}
        path = root / TABLE
        if not path.is_file():
            raise TableError(f"{TABLE} is missing")
        for command, args, line in cmake_calls(path.read_text(encoding="utf-8")):
            where = f"{TABLE}:{line}"
            if not args:
                raise TableError(f"{where}: {command} without a name")
            name, rest = args[0], args[1:]
            if name in self.libraries or name in self.rooms:
                raise TableError(f"{where}: {name} is in the table twice")
            if command == "vx_table_library":
                self.libraries[name] = Library(name, keywords(rest, ["DOC", "TARGET"], ["HEADERS"], where), line)
            elif command == "vx_room":
                values = keywords(rest, ["FLOOR", "FOLDER", "TARGET", "OWNS"],
                                  ["PUBLIC", "PRIVATE", "HEADERS", "LINKS"], where)
                self.rooms[name] = Room(name, values, line)
            else:
                raise TableError(f"{where}: {command}: the table holds only vx_table_library and vx_room")

    def problems(self):
        found = []
        for room in self.rooms.values():
            where = f"{TABLE}:{room.line}: {room.name}"
            if room.floor is None:
                found.append(f"{where}: FLOOR is a number or ground, not {room.floor_text!r}")
            if not room.folder:
                found.append(f"{where}: no FOLDER")
            elif not (self.root / room.folder).exists():
                found.append(f"{where}: its folder {room.folder} is not there")
            if not room.owns:
                found.append(f"{where}: no OWNS (what the room owns, for {DOC})")
            seen = set()
            for use in room.uses():
                if use in seen:
                    found.append(f"{where}: {use} is named twice")
                seen.add(use)
                if use == room.name:
                    found.append(f"{where}: uses itself")
                elif use not in self.rooms and use not in self.libraries:
                    found.append(f"{where}: uses {use}, which is no room or library of the table")
            for use in room.public + room.private:
                lib = self.libraries.get(use)
                if lib and not lib.target:
                    found.append(f"{where}: {use} is headers only: list it under HEADERS")
                elif lib and not lib.headers:
                    found.append(f"{where}: {use} has no headers to include: list it under LINKS")
            for use in room.headers:
                lib = self.libraries.get(use)
                if use in self.rooms or (lib and lib.target):
                    found.append(f"{where}: {use} is linked: list it under PUBLIC or PRIVATE, not HEADERS")
            for use in room.uses():
                other = self.rooms.get(use)
                if other and room.floor is not None and other.floor is not None and other.floor > room.floor:
                    found.append(f"{where} (floor {room.floor_text}) uses {use}, which stands above it "
                                 f"(floor {other.floor_text})")
        for lib in self.libraries.values():
            if not lib.target and not lib.headers:
                found.append(f"{TABLE}:{lib.line}: {lib.name} has neither a TARGET nor HEADERS")
        found += self.circles()
        targets = {}
        for room in self.rooms.values():
            if room.target in targets:
                found.append(f"{TABLE}:{room.line}: {room.name} and {targets[room.target]} are both {room.target}")
            targets[room.target] = room.name
        return found

    def room_uses(self, room):
        return [u for u in self.rooms[room].uses() if u in self.rooms]

    def circles(self):
        found, state = [], {}

        def visit(name, path):
            state[name] = "open"
            for use in self.room_uses(name):
                if state.get(use) == "open":
                    circle = path[path.index(use):] + [use]
                    found.append(f"{TABLE}: the rooms use each other: {' -> '.join(circle)}")
                elif use not in state:
                    visit(use, path + [use])
            state[name] = "done"

        for name in self.rooms:
            if name not in state:
                visit(name, [name])
        return found

    def closure(self, room):
        seen, todo = set(), [room]
        while todo:
            name = todo.pop()
            if name in seen:
                continue
            seen.add(name)
            todo += self.room_uses(name)
        return seen

    def library_of(self, header):
        """The libraries whose patterns name a system header."""
        return [lib.name for lib in self.libraries.values()
                if any(fnmatch.fnmatchcase(header, pattern) for pattern in lib.headers)]

    def doc_name(self, use):
        return self.libraries[use].doc if use in self.libraries else f"`{use}`"

    def doc_table(self):
        lines = [DOC_START, "| floor | folder | owns | may include |", "|---|---|---|---|"]
        order = list(self.rooms) + list(self.libraries)
        for room in self.rooms.values():
            used = sorted(set(room.public + room.private), key=order.index)
            rooms = [self.doc_name(u) for u in used if u in self.rooms]
            libraries = [self.doc_name(u) for u in sorted(set(room.public + room.private + room.headers),
                                                          key=order.index) if u in self.libraries]
            parts = [", ".join(rooms)] if rooms else []
            if libraries:
                parts.append(", ".join(libraries))
            if room.links:
                parts.append("links " + ", ".join(self.doc_name(u) for u in room.links))
            folder = f"`{room.folder}/`" if (self.root / room.folder).is_dir() else f"`{room.folder}`"
            if room.folder != f"src/{room.name}":
                folder += f" (`{room.name}`)"
            lines.append(f"| {room.floor_text} | {folder} | {room.owns} | {'; '.join(parts) or 'nothing'} |")
        lines.append(DOC_END)
        return lines


def doc_problems(root, table, write):
    path = root / DOC
    if not path.is_file():
        return [f"{DOC} is missing"]
    text = path.read_text(encoding="utf-8").split("\n")
    if DOC_START not in text or DOC_END not in text:
        return [f"{DOC}: the floor table's marks are missing ({DOC_START} ... {DOC_END})"]
    start, end = text.index(DOC_START), text.index(DOC_END)
    made = table.doc_table()
    if write:
        if text[start:end + 1] != made:
            path.write_text("\n".join(text[:start] + made + text[end + 1:]), encoding="utf-8")
            print(f"{DOC}: the floor table written from {TABLE}")
        return []
    if text[start:end + 1] == made:
        return []
    for number, (have, want) in enumerate(zip(text[start:end + 1], made), start + 1):
        if have != want:
            return [f"{DOC}:{number}: the floor table is not the one {TABLE} makes "
                    f"(scripts/check-floors.py --write-doc writes it):\n  here:  {have}\n  table: {want}"]
    return [f"{DOC}:{start + 1}: the floor table has {end - start + 1} lines, {TABLE} makes {len(made)} "
            "(scripts/check-floors.py --write-doc writes it)"]


# --- the scratch configuration ------------------------------------------------------------------

class Build:
    """The project configured in a scratch folder: compile database, code model, link graph."""

    def __init__(self, root, folder):
        self.root, self.folder = root, folder
        query = folder / ".cmake" / "api" / "v1" / "query" / "client-house"
        query.mkdir(parents=True, exist_ok=True)
        (query / "codemodel-v2").write_text("")
        (folder / "CMakeGraphVizOptions.cmake").write_text(
            "set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n")
        run = subprocess.run(["cmake", "-S", str(root), "-B", str(folder), "-G", "Ninja",
                              "-DCMAKE_BUILD_TYPE=Debug", "-DVX_BUILD_BENCH=ON",
                              f"--graphviz={folder / 'links.dot'}"],
                             capture_output=True, text=True)
        if run.returncode != 0:
            told = (run.stdout + run.stderr).splitlines()
            raise TableError("cmake cannot configure the project:\n  " + "\n  ".join(told[-40:]))
        self.units = json.loads((folder / "compile_commands.json").read_text())
        self.targets = self.code_model()
        self.graph = self.link_graph()

    def code_model(self):
        reply = self.folder / ".cmake" / "api" / "v1" / "reply"
        index = json.loads(sorted(reply.glob("index-*.json"))[-1].read_text())
        model = next(o for o in index["objects"] if o["kind"] == "codemodel")
        configuration = json.loads((reply / model["jsonFile"]).read_text())["configurations"][0]
        targets = {}
        for entry in configuration["targets"]:
            target = json.loads((reply / entry["jsonFile"]).read_text())
            sources = []
            for source in target.get("sources", []):
                path = Path(source["path"])
                sources.append(real(path if path.is_absolute() else self.root / path))
            flags = [f["fragment"] for f in target.get("link", {}).get("commandFragments", [])
                     if f.get("role") in ("flags", "linkFlags")]
            elsewhere = [sources[i] for group in target.get("sourceGroups", []) if group["name"] == ELSEWHERE
                         for i in group["sourceIndexes"]]
            targets[target["name"]] = {"type": target["type"], "sources": sources, "link_flags": flags,
                                       "elsewhere": elsewhere}
        return targets

    def link_graph(self):
        text = (self.folder / "links.dot").read_text()
        nodes = {node: (label, shape) for node, label, shape in
                 re.findall(r'^\s*"(node\d+)" \[ label = "([^"]*)", shape = (\w+) \]', text, re.M)}
        edges = set()
        for a, b, style in re.findall(r'^\s*"(node\d+)" -> "(node\d+)"(?: \[ style = (\w+) \])?', text, re.M):
            # A program or a custom target is no library: an edge to one is an order of building
            # (add_dependencies, Qt's code generators), not a link.
            if nodes[b][1] in ("egg", "box"):
                continue
            edges.add((nodes[a][0], nodes[b][0], {"": "PUBLIC", "dotted": "PRIVATE", "dashed": "INTERFACE"}[style]))
        return edges

    def tests(self):
        run = subprocess.run(["ctest", "--show-only=json-v1"], cwd=self.folder, capture_output=True, text=True)
        return json.loads(run.stdout).get("tests", []) if run.returncode == 0 else []


def real(path):
    return Path(os.path.realpath(path))


# --- the check ----------------------------------------------------------------------------------

class Checker:
    def __init__(self, root, table, build):
        self.root, self.table, self.build = root, table, build
        self.failures = []
        self.room_of_target = {r.target: r.name for r in table.rooms.values()}
        self.owners = {}  # file -> the targets whose lists name it
        for name, target in build.targets.items():
            for source in target["sources"]:
                self.owners.setdefault(source, []).append(name)
        self.units = {real(Path(u["directory"]) / u["file"]): u for u in build.units}
        self.elsewhere = {f for t in build.targets.values() for f in t["elsewhere"]}

    def fail(self, text):
        self.failures.append(text)

    def rel(self, path):
        try:
            return path.relative_to(self.root).as_posix()
        except ValueError:
            return str(path)

    def room_of_file(self, path):
        rooms = {self.room_of_target[t] for t in self.owners.get(path, []) if t in self.room_of_target}
        return rooms.pop() if len(rooms) == 1 else None

    # Every file named by a list, every list in its room.
    def check_lists(self):
        folders = {}
        for room in self.table.rooms.values():
            folder = self.root / room.folder
            target = self.build.targets.get(room.target)
            if target is None:
                self.fail(f"{TABLE}: {room.name} is {room.target}, which this build does not make "
                          f"(its folder's CMakeLists.txt makes it with vx_room_library or vx_room_program)")
                continue
            folders.setdefault(folder if folder.is_dir() else folder.parent, set()).add(room.name)
            if folder.is_file() and real(folder) not in target["sources"]:
                self.fail(f"{room.folder}: {room.target} does not compile it")
            home = real(folder if folder.is_dir() else folder.parent)
            for source in target["sources"]:
                if source.is_relative_to(self.root) and not source.is_relative_to(real(self.build.folder)) \
                        and source.parent != home:
                    self.fail(f"{room.target} ({room.name}) compiles {self.rel(source)}, which is not in "
                              f"its folder {self.rel(home)}/")
        for folder, rooms in sorted(folders.items()):
            for path in sorted(folder.iterdir()):
                if not path.is_file() or path.name == "CMakeLists.txt" or self.rel(path) == TABLE:
                    continue
                owners = self.owners.get(real(path), [])
                if len({self.room_of_target.get(o) for o in owners}) > 1:
                    self.fail(f"{self.rel(path)}: the lists of {' and '.join(sorted(owners))} both name it")
                if not owners:
                    self.fail(f"{self.rel(path)}: no CMake list names it (list it in "
                              f"{self.rel(folder)}/CMakeLists.txt)")
                for owner in owners:
                    if self.room_of_target.get(owner) not in rooms:
                        self.fail(f"{self.rel(path)}: {owner} compiles it, and {owner} is not a room of "
                                  f"{self.rel(folder)}/ ({', '.join(sorted(rooms))})")
        room_folders = {real(f) for f in folders}
        for folder in sorted(p for p in (self.root / "src").rglob("*") if p.is_dir()):
            files = [p for p in folder.iterdir() if p.is_file() and p.name != "CMakeLists.txt"]
            if files and real(folder) not in room_folders:
                self.fail(f"{self.rel(folder)}/ is no room of the house (give it a row in {TABLE})")
        named = " ".join(" ".join(t.get("command", [])) for t in self.build.tests())
        for top in LISTED_FOLDERS:
            for path in sorted((self.root / top).rglob("*")):
                if not path.is_file() or any(self.rel(path).startswith(u + "/") for u in UNLISTED) \
                        or "node_modules" in path.parts:
                    continue
                if path.suffix in SOURCE_SUFFIXES and real(path) not in self.owners:
                    self.fail(f"{self.rel(path)}: no CMake list names it")
                elif path.suffix == ".py" and top == "tests" and str(path) not in named \
                        and str(real(path)) not in named:
                    self.fail(f"{self.rel(path)}: no test runs it (add_test in tests/CMakeLists.txt)")
        # The fuzz targets are built by a clang build of their own: each is named in its list.
        fuzz = self.root / "fuzz"
        listed = (fuzz / "CMakeLists.txt").read_text() if (fuzz / "CMakeLists.txt").is_file() else ""
        for path in sorted(fuzz.glob("*")) if fuzz.is_dir() else []:
            if path.suffix in SOURCE_SUFFIXES and not re.search(rf"\bvx_fuzz_target\({re.escape(path.stem)}\b", listed):
                self.fail(f"{self.rel(path)}: no vx_fuzz_target in fuzz/CMakeLists.txt names it")

    # Includes as the compiler sees them.
    def system_folders(self):
        run = subprocess.run(["clang++", "-E", "-x", "c++", "-v", "/dev/null", "-o", "/dev/null"],
                             capture_output=True, text=True)
        text = run.stderr
        start = text.find("#include <...> search starts here:")
        end = text.find("End of search list.")
        return [os.path.normpath(line.strip()) for line in text[start:end].splitlines()[1:] if line.strip()]

    def preprocess(self, job):
        path, flags, directory = job
        # A file another build compiles may include that build's own headers: those are not
        # found here (-MG), the rest is read as the compiler reads it.
        missing = ["-M", "-MG"] if path in self.elsewhere else []
        run = subprocess.run(["clang++", "-E", "-H", "-fshow-skipped-includes", "-Wno-pragma-once-outside-header",
                              *missing, "-x", "c++", *flags, str(path), "-o", "/dev/null"],
                             capture_output=True, text=True, cwd=directory)
        return path, directory, run

    @staticmethod
    def flags(unit):
        args = shlex.split(unit["command"]) if "command" in unit else list(unit["arguments"])
        kept, at = [], 1
        while at < len(args):
            arg = args[at]
            if arg in ("-I", "-isystem", "-iquote", "-idirafter", "-include", "-imacros", "-D", "-U"):
                kept += args[at:at + 2]
                at += 2
                continue
            if arg.startswith(("-I", "-D", "-U", "-std=")):
                kept.append(arg)
            at += 1
        return kept

    def check_includes(self):
        build = real(self.build.folder)
        room_files = {f: r for f in self.owners if (r := self.room_of_file(f)) and not f.is_relative_to(build)}
        jobs = []
        flags_of_target = {}
        for path, unit in self.units.items():
            if path in room_files:
                jobs.append((path, self.flags(unit), unit["directory"]))
                for owner in self.owners[path]:
                    flags_of_target.setdefault(owner, (self.flags(unit), unit["directory"]))
        any_flags = next(iter(flags_of_target.values()), ([f"-I{self.root / 'src'}", "-std=c++20"], str(self.root)))
        edges = set()  # (includer, included)
        reached = set()
        workers = min(8, os.cpu_count() or 1)

        def read(results):
            for path, directory, run in results:
                if run.returncode != 0:
                    told = [l.replace(f"{self.root}/", "") for l in run.stderr.splitlines() if not l.startswith(".")]
                    errors = [l for l in told if re.search(r"\berror:", l)] or told[-5:]
                    self.fail(f"{self.rel(path)}: the compiler cannot read its includes:\n  " +
                              "\n  ".join(errors[:5]) + self.hint(errors))
                stack = [path]
                reached.add(path)
                for line in run.stderr.splitlines():
                    m = re.match(r"^(\.+) (.+)$", line)
                    if not m:
                        continue
                    depth = len(m.group(1))
                    included = m.group(2)
                    included = real(os.path.join(directory, included))
                    del stack[depth:]
                    if len(stack) < depth:
                        continue
                    edges.add((stack[-1], included))
                    reached.add(included)
                    stack.append(included)

        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            read(pool.map(self.preprocess, jobs))
            orphans = []
            for path, room in sorted(room_files.items()):
                if path not in reached and path.exists():
                    owner = self.room_and_target(path)[1]
                    flags, directory = flags_of_target.get(owner, any_flags)
                    orphans.append((path, flags, directory))
            read(pool.map(self.preprocess, orphans))
        self.hold_includes(edges, room_files)

    def room_and_target(self, path):
        for owner in self.owners.get(path, []):
            if owner in self.room_of_target:
                return self.room_of_target[owner], owner
        return None, None

    def hint(self, errors):
        for error in errors:
            m = re.search(r"'([^']+)' file not found", error)
            if m and "/" not in m.group(1):
                others = sorted(self.rel(p) for p in (self.root / "src").rglob(m.group(1)))
                if others:
                    return f"\n  ({', '.join(others)} has that name: include it by its room, as in \"{others[0][4:]}\")"
        return ""

    def header_name(self, path):
        text = str(path)
        best = None
        for folder in self.system:
            if text.startswith(folder + "/") and (best is None or len(folder) > len(best)):
                best = folder
        return text[len(best) + 1:] if best else None

    def hold_includes(self, edges, room_files):
        self.system = self.system_folders()
        build = real(self.build.folder)
        used = {}  # room -> use -> {"public": bool, "where": [(includer, shown)]}
        for includer, included in sorted(edges):
            room = room_files.get(includer)
            if room is None:
                continue
            is_header = includer not in self.units
            if included in self.owners or included.is_relative_to(self.root):
                if included.is_relative_to(build):
                    continue  # made by the build for this room
                use = self.room_of_file(included)
                if use is None:
                    if included in self.owners or not any(
                            included.parent == real(self.root / r.folder) for r in self.table.rooms.values()):
                        self.fail(f"{self.rel(includer)} includes {self.rel(included)}, which is in no room")
                    continue
                shown = self.rel(included)
                if use == room:
                    continue
            else:
                name = self.header_name(included)
                if name is None:
                    self.fail(f"{self.rel(includer)} includes {included}, which is in no folder of the compiler's own")
                    continue
                libraries = self.table.library_of(name)
                shown = f"<{name}>"
                if not libraries:
                    self.fail(f"{self.rel(includer)} includes {shown}, which belongs to no library of {TABLE}")
                    continue
                if len(libraries) > 1:
                    self.fail(f"{TABLE}: {shown} belongs to {' and '.join(libraries)}; give it one library")
                    continue
                use = libraries[0]
            entry = used.setdefault(room, {}).setdefault(use, {"public": False, "where": []})
            entry["public"] |= is_header
            entry["where"].append((includer, shown, is_header))
        for name, room in self.table.rooms.items():
            if room.target not in self.build.targets:
                continue
            found = used.get(name, {})
            interface = self.build.targets[room.target]["type"] == "INTERFACE_LIBRARY"
            for use, entry in found.items():
                what = self.table.doc_name(use).strip("`")
                if use not in room.public + room.private + room.headers:
                    for includer, shown, _ in entry["where"]:
                        if use in room.links:
                            self.fail(f"{self.rel(includer)} includes {shown}: {name} includes {use}, so "
                                      f"{TABLE} lists it under PUBLIC or PRIVATE, not LINKS")
                        else:
                            self.fail(f"{self.rel(includer)} includes {shown}: {name} may not use {what} ({TABLE})")
                    continue
                if use in room.headers:
                    continue
                if entry["public"] and use in room.private and not interface:
                    includer, shown, _ = next(w for w in entry["where"] if w[2])
                    self.fail(f"{TABLE}: {name} uses {use} in its headers ({self.rel(includer)} includes "
                              f"{shown}): PUBLIC, not PRIVATE")
                if not entry["public"] and use in room.public and not interface \
                        and self.build.targets[room.target]["type"] != "EXECUTABLE":
                    self.fail(f"{TABLE}: only {name}'s sources include {what}: PRIVATE, not PUBLIC")
            for use in room.public + room.private + room.headers:
                if use not in found:
                    self.fail(f"{TABLE}: {name} uses {use}, but nothing in {room.folder} includes it: take it "
                              f"out, or its link line is wider than its includes")

    # Links as CMake sees them.
    def check_links(self):
        library_targets = {lib.target: name for name, lib in self.table.libraries.items() if lib.target}
        out = {}
        for a, b, visibility in self.build.graph:
            out.setdefault(a, set()).add((b, visibility))

        def use_of(target):
            return self.room_of_target.get(target) or library_targets.get(target)

        for name, room in self.table.rooms.items():
            target = self.build.targets.get(room.target)
            if target is None:
                continue
            kind = target["type"]
            want = set()
            for use in room.public + room.private + room.links:
                linked = self.table.rooms[use].target if use in self.table.rooms else self.table.libraries[use].target
                if kind == "INTERFACE_LIBRARY":
                    visibility = "INTERFACE"
                elif kind == "EXECUTABLE" or use not in room.public:
                    visibility = "PRIVATE"
                else:
                    visibility = "PUBLIC"
                want.add((linked, visibility))
            have = out.get(room.target, set())
            for linked, visibility in sorted(have - want):
                use = use_of(linked)
                if use is None:
                    self.fail(f"{room.target} links {linked} ({visibility}), which is no room or library of {TABLE}")
                elif any(linked == w[0] for w in want):
                    self.fail(f"{room.target} links {linked} {visibility}; {TABLE} gives {name} {use} "
                              f"{'PUBLIC' if use in room.public else 'PRIVATE'}")
                else:
                    what = self.table.doc_name(use).strip("`")
                    self.fail(f"{room.target} links {linked} ({visibility}): {name} may not use {what} ({TABLE})")
            for linked, visibility in sorted(want - have):
                if not any(linked == h[0] for h in have):
                    self.fail(f"{TABLE} gives {name} {use_of(linked)}, but {room.target} does not link {linked}")
        for program, target in sorted(self.build.targets.items()):
            if target["type"] != "EXECUTABLE":
                continue
            for flag in target["link_flags"]:
                if re.search(r"(^|[\s,])-l\S|\.(so|a)(\.\d+)*(\s|$)", flag):
                    self.fail(f"{program} links through a linker option: {flag}")
            if program in self.room_of_target:
                continue
            tested = self.tested_rooms(target)
            if not tested:
                continue
            allowed = set().union(*(self.table.closure(r) for r in tested))
            for linked in sorted(self.reached_rooms(program, out)):
                if self.room_of_target[linked] not in allowed:
                    self.fail(f"{program} links {linked}, which {' and '.join(sorted(tested))} does not use "
                              "(a test program links the rooms it tests and what they use)")

    def tested_rooms(self, target):
        """The rooms whose folder (src/X) mirrors the test folder (tests/X) of a test program."""
        rooms = set()
        for source in target["sources"]:
            if source.is_relative_to(self.root / "tests"):
                folder = source.parent.relative_to(self.root / "tests")
                if folder.parts and folder.parts[0] == "support":
                    continue
                for room in self.table.rooms.values():
                    home = Path(room.folder) if (self.root / room.folder).is_dir() else Path(room.folder).parent
                    if home == Path("src") / folder:
                        rooms.add(room.name)
        return rooms

    def reached_rooms(self, start, out):
        """The rooms' targets a target links, directly or through targets that are no room."""
        seen, found, todo = set(), set(), [start]
        while todo:
            name = todo.pop()
            for linked, _ in out.get(name, ()):
                if linked in self.room_of_target:
                    found.add(linked)
                elif linked not in seen:
                    seen.add(linked)
                    todo.append(linked)
        return found

    def run(self):
        self.check_lists()
        self.check_includes()
        self.check_links()
        return self.failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent)
    parser.add_argument("--write-doc", action="store_true", help=f"write the floor table into {DOC}")
    parser.add_argument("--keep", type=Path, help="configure in this folder and leave it there")
    args = parser.parse_args()
    root = real(args.root)
    try:
        table = Table(root)
        failures = table.problems()
        if failures:
            raise TableError("\n".join(failures))
        failures = doc_problems(root, table, args.write_doc)
        if args.write_doc:
            return 0
        scratch = args.keep or Path(tempfile.mkdtemp(prefix="vx-floors-"))
        try:
            failures += Checker(root, table, Build(root, scratch)).run()
        finally:
            if not args.keep:
                shutil.rmtree(scratch, ignore_errors=True)
    except TableError as error:
        failures = [str(error)]
    for failure in failures:
        print(failure)
    if failures:
        print(f"floors: {len(failures)} problem{'s' if len(failures) > 1 else ''}")
        return 1
    print("floors: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
