#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The floor check fails for every form of an include or a link the rooms table does not give,
for a file no CMake list names, and when the table, the link lines and the doc disagree.

Each test plants its cases in a copy of the project and runs the check once over all of them:
every case must be reported, and nothing else."""

import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

PROJECT = Path(__file__).resolve().parents[2]
CHECK = PROJECT / "scripts" / "check-floors.py"


class Copy:
    def __init__(self):
        self.folder = tempfile.TemporaryDirectory(prefix="vx-planted-")
        self.root = Path(self.folder.name) / "vx"
        shutil.copytree(PROJECT, self.root, symlinks=True,
                        ignore=lambda folder, names: [n for n in names if n == "node_modules" or
                                                      (Path(folder) == PROJECT and n in (".git", "build"))])

    def path(self, file):
        return self.root / file

    def prepend(self, file, text):
        path = self.path(file)
        path.write_text(text + "\n" + path.read_text(encoding="utf-8"), encoding="utf-8")

    def append(self, file, text):
        path = self.path(file)
        path.write_text(path.read_text(encoding="utf-8") + text + "\n", encoding="utf-8")

    def write(self, file, text):
        self.path(file).parent.mkdir(parents=True, exist_ok=True)
        self.path(file).write_text(text + "\n", encoding="utf-8")

    def replace(self, file, old, new):
        path = self.path(file)
        text = path.read_text(encoding="utf-8")
        if old not in text:
            raise AssertionError(f"{file} does not hold {old!r}")
        path.write_text(text.replace(old, new, 1), encoding="utf-8")

    def row(self, room, **change):
        """Changes a room's row of the rooms table: FLOOR="x", or a keyword's list, e.g.
        PRIVATE=lambda uses: uses + ["shell"]."""
        path = self.path("src/Rooms.cmake")
        text = path.read_text(encoding="utf-8")
        start = text.index(f"vx_room({room} ")
        owns = text.index("  OWNS ", start)
        words = text[start + len(f"vx_room({room} "):owns].split()
        row, key = {}, None
        for word in words:
            if word in ("FLOOR", "FOLDER", "TARGET", "PUBLIC", "PRIVATE", "HEADERS", "LINKS"):
                key = word
                row.setdefault(key, [])
            else:
                row[key].append(word)
        for key, how in change.items():
            row[key] = [how] if isinstance(how, str) else how(row.get(key, []))
        head = f"vx_room({room} " + " ".join(f"{k} {row[k][0]}" for k in ("FLOOR", "FOLDER", "TARGET") if k in row)
        lists = "".join(f"  {k} {' '.join(row[k])}\n" for k in ("PUBLIC", "PRIVATE", "HEADERS", "LINKS")
                        if row.get(k))
        path.write_text(text[:start] + head + "\n" + lists + text[owns:], encoding="utf-8")

    def list_in(self, cmake, room, name):
        """Names a new file in a room's CMake list."""
        self.replace(cmake, f"vx_room_library({room}\n", f"vx_room_library({room}\n  {name}\n")

    def check(self):
        run = subprocess.run([sys.executable, str(CHECK), "--root", str(self.root)], capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr

    def close(self):
        self.folder.cleanup()


class PlantedFloors(unittest.TestCase):
    def expect(self, copy, cases):
        """Each case (name, text) is a line of the check's output; every problem it tells is a case."""
        status, out = copy.check()
        self.assertEqual(status, 1, out)
        problems = [line for line in out.splitlines() if line and not line.startswith(" ")
                    and not line.startswith("floors: ")]
        for name, text in cases:
            with self.subTest(name):
                self.assertTrue(any(text in line for line in problems), f"{name}: no {text!r} in\n{out}")
        for line in problems:
            with self.subTest(line):
                self.assertTrue(any(text in line for _, text in cases), f"not planted: {line}")
        return out

    def test_every_form_of_an_include_the_table_does_not_give_fails(self):
        copy = Copy()
        self.addCleanup(copy.close)
        cases = []

        def plant(name, file, text, expected, new=False):
            (copy.write if new else copy.prepend)(file, text)
            cases.append((name, expected))

        plant("qt6/ before the module", "src/report/ReportValues.cpp", "#include <qt6/QtWidgets/QWidget>",
              "src/report/ReportValues.cpp includes <qt6/QtWidgets/QWidget>: report may not use Qt Widgets")
        plant("line continuation", "src/shell/Settings.cpp", '#include \\\n    "files/DesignFile.h"',
              "src/shell/Settings.cpp includes src/files/DesignFile.h: shell may not use files")
        plant("comment before the #", "src/shell/UserFile.cpp", '/* first */ #include "files/FileText.h"',
              "src/shell/UserFile.cpp includes src/files/FileText.h: shell may not use files")
        plant("digraph", "src/calc/Calc.cpp", '%:include "files/DesignFile.h"',
              "src/calc/Calc.cpp includes src/files/DesignFile.h: calc may not use files")
        plant("through a macro", "src/calc/Bands.cpp",
              '#define VX_PLANTED_HEADER "files/FileText.h"\n#include VX_PLANTED_HEADER',
              "src/calc/Bands.cpp includes src/files/FileText.h: calc may not use files")
        plant(".inl file", "src/calc/Planted.inl", '#include "files/ResultsFile.h"',
              "src/calc/Planted.inl includes src/files/ResultsFile.h: calc may not use files", new=True)
        copy.list_in("src/calc/CMakeLists.txt", "calc", "Planted.inl")
        copy.prepend("src/calc/Picture.cpp", '#include "calc/Planted.inl"')
        plant(".hh file", "src/model/Planted.hh", '#include "report/ReportValues.h"',
              "src/model/Planted.hh includes src/report/ReportValues.h: model may not use report", new=True)
        copy.list_in("src/model/CMakeLists.txt", "model", "Planted.hh")
        copy.prepend("src/model/Antenna.cpp", '#include "model/Planted.hh"')
        plant(".ipp file", "src/mail/Planted.ipp", '#include "shell/Settings.h"',
              "src/mail/Planted.ipp includes src/shell/Settings.h: mail may not use shell", new=True)
        copy.list_in("src/mail/CMakeLists.txt", "mail", "Planted.ipp")
        copy.prepend("src/mail/SendResultsMail.cpp", '#include "mail/Planted.ipp"')
        plant("a header no source includes", "src/report/Planted.h", '#pragma once\n#include "cli/Command.h"',
              "src/report/Planted.h includes src/cli/Command.h: report may not use cli", new=True)
        copy.list_in("src/report/CMakeLists.txt", "report", "Planted.h")
        plant("an include an include guard skips", "src/platform/widgets/PagePreview.cpp",
              '#include "platform/page/PdfExport.h"\n#include "base/Status.h"',
              "src/platform/widgets/PagePreview.cpp includes src/base/Status.h: platform/widgets may not use base")
        plant("a file only another build compiles", "src/web/Bindings.cpp", '#include "shell/Settings.h"',
              "src/web/Bindings.cpp includes src/shell/Settings.h: web may not use shell")
        plant("POSIX where only the standard library is", "src/calc/Record.cpp", "#include <unistd.h>",
              "src/calc/Record.cpp includes <unistd.h>: calc may not use POSIX")
        plant("a library no room uses", "src/calc/Decimal.cpp", "#include <zlib.h>",
              "src/calc/Decimal.cpp includes <zlib.h>, which belongs to no library of src/Rooms.cmake")
        plant("Boost where only the standard library is", "src/platform/files/NewFile.cpp",
              "#include <boost/version.hpp>",
              "src/platform/files/NewFile.cpp includes <boost/version.hpp>: platform/files may not use Boost")
        plant("SQLite outside the user file", "src/mail/SendReportMail.cpp", "#include <sqlite3.h>",
              "src/mail/SendReportMail.cpp includes <sqlite3.h>: mail may not use SQLite")
        plant("angle brackets", "src/shell/Startup.cpp", "#include <files/ResultsFile.h>",
              "src/shell/Startup.cpp includes src/files/ResultsFile.h: shell may not use files")
        plant("../ from beside", "src/shell/CaseFold.cpp", '#include "../files/DesignFile.h"',
              "src/shell/CaseFold.cpp includes src/files/DesignFile.h: shell may not use files")
        plant("a bare name of another folder", "src/shell/ProgramState.cpp", '#include "DesignFile.h"',
              "src/shell/ProgramState.cpp: the compiler cannot read its includes")
        # A Qt module's own folder is on no search path where the table does not give it.
        plant("Qt Core in calc", "src/calc/CoilCheck.cpp", "#include <QString>",
              "src/calc/CoilCheck.cpp: the compiler cannot read its includes")
        plant("Qt Gui in files", "src/files/FileText.cpp", "#include <QImage>",
              "src/files/FileText.cpp: the compiler cannot read its includes")
        plant("Qt Widgets in report", "src/report/ReportLayout.cpp", "#include <QWidget>",
              "src/report/ReportLayout.cpp: the compiler cannot read its includes")
        plant("GMime in shell", "src/shell/FullWindowDrag.cpp", "#include <gmime-3.0/gmime/gmime.h>",
              "src/shell/FullWindowDrag.cpp includes <gmime-3.0/gmime/gmime.h>: shell may not use GMime")
        cases.append(("GMime without its folders", "src/shell/FullWindowDrag.cpp: the compiler cannot read"))
        plant("one platform room in another", "src/platform/mail/MailItem.cpp", '#include "platform/files/AtomicFile.h"',
              "src/platform/mail/MailItem.cpp includes src/platform/files/AtomicFile.h: "
              "platform/mail may not use platform/files")
        plant("sideways from a header", "src/platform/page/Page.h", '#include "../launch/ProgramLauncher.h"',
              "src/platform/page/Page.h includes src/platform/launch/ProgramLauncher.h: "
              "platform/page may not use platform/launch")
        plant("widgets to mail", "src/platform/widgets/Accessible.cpp", '#include "platform/mail/MailItem.h"',
              "src/platform/widgets/Accessible.cpp includes src/platform/mail/MailItem.h: "
              "platform/widgets may not use platform/mail")
        plant("mail to shell", "src/mail/MailOutcome.cpp", '#include "shell/Settings.h"',
              "src/mail/MailOutcome.cpp includes src/shell/Settings.h: mail may not use shell")
        plant("vxcalc to report", "src/cli/Main.cpp", '#include "report/ReportValues.h"',
              "src/cli/Main.cpp includes src/report/ReportValues.h: vxcalc may not use report")
        plant("the desktop program's main", "src/windows/Dialogs.cpp", '#include "../main.cpp"',
              "src/windows/Dialogs.cpp includes src/main.cpp: windows may not use vx")
        plant("out of the rooms", "src/files/DesignFile.cpp", '#include "../../tests/support/TestFiles.h"',
              "src/files/DesignFile.cpp includes tests/support/TestFiles.h, which is in no room")
        plant("a file that is not there", "src/files/ResultsFile.cpp", '#include "files/Missing.h"',
              "src/files/ResultsFile.cpp: the compiler cannot read its includes")
        self.expect(copy, cases)

    def test_every_form_of_a_link_the_table_does_not_give_fails(self):
        copy = Copy()
        self.addCleanup(copy.close)
        cases = []

        def plant(name, file, text, expected, first=False):
            (copy.prepend if first else copy.append)(file, text)
            cases.append((name, expected))

        plant("upward PUBLIC", "src/mail/CMakeLists.txt", "target_link_libraries(vx_mail PUBLIC vx_report)",
              "vx_mail links vx_report (PUBLIC): mail may not use report")
        plant("wider than the includes", "src/calc/CMakeLists.txt",
              "target_link_libraries(vx_calc PRIVATE vx_platform_files)",
              "vx_calc links vx_platform_files (PRIVATE): calc may not use platform/files")
        plant("INTERFACE", "src/platform/launch/CMakeLists.txt",
              "target_link_libraries(vx_platform_launch INTERFACE vx_platform_mail)",
              "vx_platform_launch links vx_platform_mail (INTERFACE): platform/launch may not use platform/mail")
        plant("through the property", "src/files/CMakeLists.txt",
              "set_property(TARGET vx_files APPEND PROPERTY INTERFACE_LINK_LIBRARIES vx_shell)",
              "vx_files links vx_shell (INTERFACE): files may not use shell")
        plant("for the whole folder", "src/model/CMakeLists.txt", "link_libraries(SQLite::SQLite3)",
              "vx_model links SQLite::SQLite3 (PUBLIC): model may not use SQLite", first=True)
        plant("a library by its file name", "src/platform/files/CMakeLists.txt",
              "target_link_libraries(vx_platform_files PRIVATE sqlite3)",
              "vx_platform_files links sqlite3 (PRIVATE), which is no room or library of src/Rooms.cmake")
        plant("through a library of its own", "src/platform/widgets/CMakeLists.txt",
              "add_library(vx_planted INTERFACE)\ntarget_link_libraries(vx_planted INTERFACE SQLite::SQLite3)\n"
              "target_link_libraries(vx_platform_widgets PRIVATE vx_planted)",
              "vx_platform_widgets links vx_planted (PRIVATE), which is no room or library of src/Rooms.cmake")
        plant("in a generator expression", "src/base/CMakeLists.txt",
              'target_link_libraries(vx_base PUBLIC "$<$<CONFIG:Debug>:vx_calc>")',
              "vx_base links vx_calc (PUBLIC): base may not use calc")
        plant("PUBLIC for PRIVATE", "src/report/CMakeLists.txt", "target_link_libraries(vx_report PUBLIC vx_shell)",
              "vx_report links vx_shell PUBLIC; src/Rooms.cmake gives report shell PRIVATE")
        plant("a linker option", "src/platform/page/CMakeLists.txt",
              "target_link_options(vx_platform_page INTERFACE -lsqlite3)",
              "links through a linker option: -lsqlite3")
        plant("a test program beyond its room", "tests/CMakeLists.txt",
              "target_link_libraries(files_tests PRIVATE vx_shell)",
              "files_tests links vx_shell, which files does not use")
        self.expect(copy, cases)

    def test_the_lists_the_table_and_the_doc_cannot_disagree(self):
        copy = Copy()
        self.addCleanup(copy.close)
        copy.write("src/calc/Unlisted.h", "#pragma once")
        copy.write("tests/calc/UnlistedTest.cpp", "// nothing yet")
        copy.write("tests/house/test_unlisted.py", "")
        copy.write("fuzz/fuzz_unlisted.cpp", "")
        copy.write("src/extras/Thing.h", "#pragma once")
        copy.write("src/Loose.cpp", "")
        # The doc allows what the table does not (it once let report include platform/launch).
        doc = copy.path("docs/ARCHITECTURE.md")
        lines = doc.read_text(encoding="utf-8").split("\n")
        at = next(n for n, line in enumerate(lines) if line.startswith("| 3 | `src/report/`"))
        head, _, uses = lines[at].rpartition(" | ")
        lines[at] = f"{head} | `platform/launch`, {uses}"
        doc.write_text("\n".join(lines), encoding="utf-8")
        # A use nothing includes: the link line made from it would be wider than the includes.
        copy.row("files", PRIVATE=lambda uses: uses + ["shell"])
        # Visibility: what headers include is PUBLIC, what only sources include PRIVATE.
        copy.row("mail", PUBLIC=lambda uses: [u for u in uses if u != "base"], PRIVATE=lambda uses: uses + ["base"])
        copy.row("cli", PUBLIC=lambda uses: uses + ["files"], PRIVATE=lambda uses: [u for u in uses if u != "files"])
        out = self.expect(copy, [
            ("the doc's table not the rooms table", "the floor table is not the one src/Rooms.cmake makes"),
            ("a source no list names", "src/calc/Unlisted.h: no CMake list names it"),
            ("a test no list names", "tests/calc/UnlistedTest.cpp: no CMake list names it"),
            ("a Python test no test runs", "tests/house/test_unlisted.py: no test runs it"),
            ("a fuzz target no list names", "fuzz/fuzz_unlisted.cpp: no vx_fuzz_target in fuzz/CMakeLists.txt names it"),
            ("a folder that is no room", "src/extras/ is no room of the house"),
            ("a file of src/ in no room", "src/Loose.cpp: no CMake list names it"),
            ("a use nothing includes", "src/Rooms.cmake: files uses shell, but nothing in src/files includes it"),
            ("PRIVATE for what headers include", "src/Rooms.cmake: mail uses base in its headers"),
            ("PUBLIC for what only sources include", "src/Rooms.cmake: only cli's sources include files"),
        ])
        # The first row that differs is report's, which the doc let include platform/launch.
        self.assertIn("`platform/launch`", out)

    def test_a_table_that_breaks_the_floors_fails_before_anything_is_built(self):
        copy = Copy()
        self.addCleanup(copy.close)
        copy.row("calc", PRIVATE=lambda uses: uses + ["report"])
        copy.row("mail", PUBLIC=lambda uses: uses + ["files"])
        copy.row("files", PRIVATE=lambda uses: uses + ["mail"])
        copy.row("shell", PRIVATE=lambda uses: [u for u in uses if u != "sqlite"], HEADERS=lambda uses: uses + ["sqlite"])
        copy.row("model", FLOOR="first")
        copy.row("platform/widgets", PUBLIC=lambda uses: uses + ["zlib"])
        self.expect(copy, [
            ("a use above", "calc (floor 0) uses report, which stands above it (floor 3)"),
            ("two rooms that use each other", "the rooms use each other: mail -> files -> mail"),
            ("a use above is a circle too", "the rooms use each other: report -> calc -> report"),
            ("a linked library as headers", "shell: sqlite is linked: list it under PUBLIC or PRIVATE"),
            ("a floor that is none", "model: FLOOR is a number or ground, not 'first'"),
            ("a use that is nothing", "platform/widgets: uses zlib, which is no room or library of the table"),
        ])


if __name__ == "__main__":
    unittest.main()
