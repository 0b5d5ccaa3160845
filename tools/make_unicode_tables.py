#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes src/shell/UnicodeTables.cpp: the tables behind the designer names' key and order.

- Simple case folding: every mapping of status C or S in CaseFolding.txt (the Turkic T entries
  and the full F foldings are left out), as Qt's QString::toCaseFolded() folds.
- Base letters for the order of names: each code point with a canonical decomposition whose
  first part is a letter followed only by combining marks maps to that letter, decomposed all
  the way down (so é sorts with e and ǘ with u).
- Normalization form C: the canonical combining class of every code point that has one other
  than 0, the canonical decompositions (one or two code points each, as UnicodeData.txt gives
  them), and the compositions: every decomposition into two code points that is not a full
  composition exclusion (DerivedNormalizationProps.txt). Hangul syllables are computed.
- Default-ignorable code points (DerivedCoreProperties.txt) and blanks (White_Space of
  PropList.txt), as ranges.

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


def unicode_data(folder):
    classes = []
    decompositions = []
    with open(os.path.join(folder, "UnicodeData.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            code = int(fields[0], 16)
            if int(fields[3]) != 0:
                classes.append((code, int(fields[3])))
            if fields[5] and not fields[5].startswith("<"):
                parts = [int(part, 16) for part in fields[5].split()]
                assert len(parts) in (1, 2), line
                decompositions.append((code, parts[0], parts[1] if len(parts) == 2 else 0))
    return classes, decompositions


def property_ranges(path, name):
    ranges = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            codes, prop = [part.strip() for part in line.split(";")[:2]]
            if prop != name:
                continue
            first, _, last = codes.partition("..")
            ranges.append((int(first, 16), int(last or first, 16)))
    ranges.sort()
    merged = []
    for first, last in ranges:
        if merged and first == merged[-1][1] + 1:
            merged[-1] = (merged[-1][0], last)
        else:
            merged.append((first, last))
    return merged


def compositions(folder, decompositions):
    excluded = {code for first, last in property_ranges(
        os.path.join(folder, "DerivedNormalizationProps.txt"), "Full_Composition_Exclusion")
        for code in range(first, last + 1)}
    return sorted((first, second, code) for code, first, second in decompositions
                  if second != 0 and code not in excluded)


def triples(name, struct, rows):
    lines = [f"const {struct} {name}[] = {{"]
    for i in range(0, len(rows), 3):
        chunk = rows[i:i + 3]
        lines.append("    " + " ".join(f"{{0x{a:04X}, 0x{b:04X}, 0x{c:04X}}}," for a, b, c in chunk))
    lines.append("};")
    return "\n".join(lines)


def table(name, rows, struct="CodePair"):
    lines = [f"const {struct} {name}[] = {{"]
    for i in range(0, len(rows), 4):
        chunk = rows[i:i + 4]
        lines.append("    " + " ".join(f"{{0x{a:04X}, 0x{b:04X}}}," for a, b in chunk))
    lines.append("};")
    return "\n".join(lines)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
    folding = case_folding(folder)
    bases = base_letters(folder)
    classes, decompositions = unicode_data(folder)
    composed = compositions(folder, decompositions)
    ignorable = property_ranges(os.path.join(folder, "DerivedCoreProperties.txt"),
                                "Default_Ignorable_Code_Point")
    blanks = property_ranges(os.path.join(folder, "PropList.txt"), "White_Space")
    text = f"""// SPDX-License-Identifier: GPL-3.0-or-later
// Written by tools/make_unicode_tables.py from Unicode {read_version(folder)}; do not edit.
#include "shell/UnicodeTables.h"

namespace vx::shell::unicode {{

namespace {{

// clang-format off
{table("kSimpleFolding", folding)}

{table("kBaseLetters", bases)}

{table("kCombiningClasses", classes)}

{triples("kDecompositions", "Decomposition", decompositions)}

{triples("kCompositions", "Composition", composed)}

{table("kDefaultIgnorables", ignorable, "CodeRange")}

{table("kBlanks", blanks, "CodeRange")}
// clang-format on

}}  // namespace

std::span<const CodePair> simpleFolding() {{
    return kSimpleFolding;
}}

std::span<const CodePair> baseLetters() {{
    return kBaseLetters;
}}

std::span<const CodePair> combiningClasses() {{
    return kCombiningClasses;
}}

std::span<const Decomposition> decompositions() {{
    return kDecompositions;
}}

std::span<const Composition> compositions() {{
    return kCompositions;
}}

std::span<const CodeRange> defaultIgnorables() {{
    return kDefaultIgnorables;
}}

std::span<const CodeRange> blanks() {{
    return kBlanks;
}}

}}  // namespace vx::shell::unicode
"""
    with open(OUTPUT, "w", encoding="utf-8") as f:
        f.write(text)
    print(f"{os.path.relpath(OUTPUT)}: {len(folding)} foldings, {len(bases)} base letters, "
          f"{len(classes)} combining classes, {len(decompositions)} decompositions, "
          f"{len(composed)} compositions, {len(ignorable)} ignorable and {len(blanks)} blank ranges")


if __name__ == "__main__":
    main()
