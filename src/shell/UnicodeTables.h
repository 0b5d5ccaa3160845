// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Generated Unicode data (tools/make_unicode_tables.py): pairs of code points sorted by the first.

#include <span>

namespace vx::shell::unicode {

struct CodePair {
    char32_t from;
    char32_t to;
};

// Simple case folding: statuses C and S of CaseFolding.txt.
std::span<const CodePair> simpleFolding();
// A letter with a canonical decomposition into a base letter and combining marks: that base.
std::span<const CodePair> baseLetters();

}  // namespace vx::shell::unicode
