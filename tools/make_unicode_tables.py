#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes src/shell/UnicodeTables.cpp: the tables behind the designer names' key and order.

- Simple case folding: every mapping of status C or S in CaseFolding.txt (the Turkic T entries
  and the full F foldings are left out), as Qt's QString::toCaseFolded() folds.
- Base letters for the order of names: each code point with a canonical decomposition whose
  first part is a letter followed only by combining marks maps to that letter, decomposed all
  the way down (so é sorts with e and ǘ with u).

The data come from Debian's unicode-data package; run from the source folder after it changes:
    python3 tools/make_unicode_tables.py [UNICODE_DIR]      (default: /usr/share/unicode)
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.normpath(os.path.join(HERE, "..", "src", "shell", "UnicodeTables.cpp"))


def read_version(folder):
    with open(os.path.join(folder, "CaseFolding.txt"), encoding="utf-8") as f:
        first = f.readline()
    match = re.search(r"CaseFolding-([0-9.]+)\.txt", first)
    return match.group(1) if match else "unknown"


def case_folding(folder):
    pairs = {}
    with open(os.path.join(folder, "CaseFolding.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            code, status, mapping = [part.strip() for part in line.split(";")[:3]]
            if status in ("C", "S"):
                targets = mapping.split()
                assert len(targets) == 1, line
                pairs[int(code, 16)] = int(targets[0], 16)
    return sorted(pairs.items())


def base_letters(folder):
    decompositions = {}
    combining = set()
    with open(os.path.join(folder, "UnicodeData.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            code = int(fields[0], 16)
            if fields[2] in ("Mn", "Mc", "Me"):
                combining.add(code)
            if fields[5] and not fields[5].startswith("<"):
                decompositions[code] = [int(part, 16) for part in fields[5].split()]

    def full(code):
        parts = decompositions.get(code)
        if parts is None:
            return [code]
        out = []
        for part in parts:
            out.extend(full(part))
        return out

    bases = []
    for code in sorted(decompositions):
        parts = full(code)
        if len(parts) > 1 and parts[0] not in combining and all(p in combining for p in parts[1:]):
            bases.append((code, parts[0]))
    return bases


def table(name, rows):
    lines = [f"const CodePair {name}[] = {{"]
    for i in range(0, len(rows), 4):
        chunk = rows[i:i + 4]
        lines.append("    " + " ".join(f"{{0x{a:04X}, 0x{b:04X}}}," for a, b in chunk))
    lines.append("};")
    return "\n".join(lines)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
    folding = case_folding(folder)
    bases = base_letters(folder)
    text = f"""// SPDX-License-Identifier: GPL-3.0-or-later
// Written by tools/make_unicode_tables.py from Unicode {read_version(folder)}; do not edit.
#include "shell/UnicodeTables.h"

namespace vx::shell::unicode {{

namespace {{

// clang-format off
{table("kSimpleFolding", folding)}

{table("kBaseLetters", bases)}
// clang-format on

}}  // namespace

std::span<const CodePair> simpleFolding() {{
    return kSimpleFolding;
}}

std::span<const CodePair> baseLetters() {{
    return kBaseLetters;
}}

}}  // namespace vx::shell::unicode
"""
    with open(OUTPUT, "w", encoding="utf-8") as f:
        f.write(text)
    print(f"{os.path.relpath(OUTPUT)}: {len(folding)} foldings, {len(bases)} base letters")


if __name__ == "__main__":
    main()
