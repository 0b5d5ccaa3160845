// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Generated Unicode data (tools/make_unicode_tables.py), each table sorted by its first code point.

#include <span>

namespace vx::shell::unicode {

struct CodePair {
    char32_t from;
    char32_t to;
};

// A canonical decomposition: `from` into `first` and `second` (0 for a decomposition into one).
struct Decomposition {
    char32_t from;
    char32_t first;
    char32_t second;
};

// A canonical composition: `first` followed by `second` composes to `to`.
struct Composition {
    char32_t first;
    char32_t second;
    char32_t to;
};

// The code points from `first` to `last`, both included.
struct CodeRange {
    char32_t first;
    char32_t last;
};

// Simple case folding: statuses C and S of CaseFolding.txt.
std::span<const CodePair> simpleFolding();
// A letter with a canonical decomposition into a base letter and combining marks: that base.
std::span<const CodePair> baseLetters();
// The canonical combining class of each code point whose class is not 0, in `to`.
std::span<const CodePair> combiningClasses();
// Canonical decompositions, sorted by `from`.
std::span<const Decomposition> decompositions();
// Canonical compositions, without the full composition exclusions, sorted by first and second.
std::span<const Composition> compositions();
// Default_Ignorable_Code_Point and White_Space, as sorted ranges.
std::span<const CodeRange> defaultIgnorables();
std::span<const CodeRange> blanks();

}  // namespace vx::shell::unicode
