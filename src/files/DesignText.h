// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The design file's text: the keys a save writes into a profile, the working copy's keys, and
// a design read back from a profile in memory. No file is touched here; DesignFile.h reads and
// writes the files, and the web page downloads and opens the same text.

#include <cstdint>
#include <string>
#include <string_view>

#include "calc/Record.h"

namespace vx::platform {
class ProfileFile;
}

namespace vx::files {

inline constexpr std::string_view kDesignSection = "VX";
inline constexpr std::string_view kUnitKey = "Metric";
// Loading and the report look the unit key up by this spelling; names match without regard to case.
inline constexpr std::string_view kUnitKeyRead = "metric";

// Writes the 42 fields and the unit key into section VX, key by key under the profile rules.
// Returns whether the bytes changed.
bool writeDesignKeys(platform::ProfileFile& profile, const Record& record, int unitKey);
// The working copy's keys: the design file's without MRR and the unit key.
bool writeWorkingCopyKeys(platform::ProfileFile& profile, const Record& record);

// The bytes of a design file saved over `existing` (empty for a new file).
std::string designFileText(std::string existing, const Record& record, int unitKey);

// Every field but PCWD set from the profile (missing or unreadable: 0); gives the unit key.
int loadDesign(const platform::ProfileFile& profile, Record& record);

// The unit key's text as a whole number: the load conversion with its fraction dropped, held
// within int (0 when there is no number).
int unitKeyFromText(std::string_view text);

// The program's unit flag for a unit key: 1 Metric; a key that does not fit a byte counts as
// Imperial (0), as does a missing one.
std::uint8_t unitFlagOf(int unitKey);

}  // namespace vx::files
