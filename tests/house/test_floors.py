#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The floor check catches an upward or sideways include in every form the compiler accepts."""

import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

PROJECT = Path(__file__).resolve().parents[2]
CHECK = PROJECT / "scripts" / "check-floors.py"


class PlantedIncludes(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = Path(self.folder.name)
        shutil.copytree(PROJECT / "src", self.root / "src")
        (self.root / "docs").mkdir()
        shutil.copy(PROJECT / "docs" / "ARCHITECTURE.md", self.root / "docs")

    def tearDown(self):
        self.folder.cleanup()

    def check(self):
        run = subprocess.run([sys.executable, str(CHECK), "--root", str(self.root)],
                             capture_output=True, text=True)
        return run.returncode, run.stdout

    def plant(self, file, line):
        path = self.root / "src" / file
        path.write_text(line + "\n" + path.read_text(encoding="utf-8"), encoding="utf-8")

    def test_the_tree_as_it_stands_passes(self):
        self.assertEqual(self.check(), (0, "floors: ok\n"))

    def test_every_form_of_an_upward_or_sideways_include_fails(self):
        cases = [
            ("shell/Settings.cpp", "#include <files/DesignFile.h>", "shell/ may not include files/"),
            ("shell/Settings.cpp", '#include "files/DesignFile.h"', "shell/ may not include files/"),
            ("shell/Settings.cpp", '#include "../files/DesignFile.h"', "shell/ may not include files/"),
            ("shell/Settings.cpp", '#include "DesignFile.h"', "a bare name from another folder"),
            ("calc/Calc.cpp", "#include <report/DesignReport.h>", "calc/ may not include report/"),
            ("calc/Calc.cpp", '#include "report/DesignReport.h"', "calc/ may not include report/"),
            ("calc/Calc.cpp", '#include "../report/DesignReport.h"', "calc/ may not include report/"),
            ("calc/Calc.cpp", '#include "DesignReport.h"', "a bare name from another folder"),
            ("calc/Calc.cpp", "#include <QString>", "calc may not use QtCore"),
            ("files/DesignFile.cpp", "#include <QImage>", "files may not use QtGui"),
            ("report/DesignReport.cpp", "#include <QWidget>", "report may not use QtWidgets"),
            ("shell/UserFile.cpp", "#include <gmime/gmime.h>", "shell may not use gmime/gmime.h"),
            ("platform/mail/MailItem.cpp", '#include "platform/files/AtomicFile.h"',
             "platform/mail/ may not include platform/files/"),
            ("platform/page/Page.h", '#include "../launch/ProgramLauncher.h"',
             "platform/page/ may not include platform/launch/"),
            ("platform/widgets/PagePreview.cpp", '#include "platform/mail/MailItem.h"',
             "platform/widgets/ may not include platform/mail/"),
            ("mail/MailOutcome.cpp", '#include "shell/Settings.h"', "mail/ may not include shell/"),
            ("cli/Main.cpp", '#include "windows/MainMenu.h"', "cli/ may not include windows/"),
            ("windows/Dialogs.cpp", '#include "../main.cpp"', "nothing may include main.cpp"),
            ("files/DesignFile.cpp", '#include "../../tests/support/TestFiles.h"', "leaves src/"),
            ("files/DesignFile.cpp", '#include "files/Missing.h"', "does not resolve"),
        ]
        original = {f: (self.root / "src" / f).read_text(encoding="utf-8") for f, _, _ in cases}
        for file, line, expected in cases:
            with self.subTest(file=file, include=line):
                self.plant(file, line)
                status, out = self.check()
                self.assertEqual(status, 1, out)
                self.assertIn(f"src/{file}:1: {line}: ", out)
                self.assertIn(expected, out)
                (self.root / "src" / file).write_text(original[file], encoding="utf-8")

    def test_a_folder_that_is_no_room_fails(self):
        (self.root / "src" / "extras").mkdir()
        (self.root / "src" / "extras" / "Thing.h").write_text("#pragma once\n")
        status, out = self.check()
        self.assertEqual(status, 1)
        self.assertIn("src/extras/ is no room of the house", out)

    def test_the_rooms_and_the_architecture_table_agree(self):
        doc = self.root / "docs" / "ARCHITECTURE.md"
        text = doc.read_text(encoding="utf-8")
        doc.write_text("\n".join(l for l in text.splitlines() if "`src/platform/launch/`" not in l))
        status, out = self.check()
        self.assertEqual(status, 1)
        self.assertIn("does not list the room src/platform/launch/", out)


if __name__ == "__main__":
    unittest.main()
