// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Advance widths of Arial, so that a metafile places every character where Arial would,
// whatever face the reader substitutes.

#include <string_view>
#include <vector>

namespace vx::platform {

inline constexpr int kArialUnitsPerEm = 2048;
// The character cell above and below the baseline, in font units.
inline constexpr int kArialAscent = 1854;
inline constexpr int kArialDescent = 434;

// Advance of one Windows-1252 byte in font units (2048 per em); 0 for bytes without a glyph.
int arialAdvance(unsigned char byte, bool bold);

// Advances of the bytes of `text` at an em size of `emSize` units. Rounded on the running
// total, so the widths add up to the rounded width of the whole text.
std::vector<int> arialAdvances(std::string_view text, int emSize, bool bold);

// Width of `text` at `emSize`, equal to the sum of arialAdvances.
int arialTextWidth(std::string_view text, int emSize, bool bold);

}  // namespace vx::platform
