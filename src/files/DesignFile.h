// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The design file: section VX of a profile file, 43 keys, and the working copy vx.ini.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/Status.h"
#include "calc/Record.h"
#include "files/DesignText.h"

namespace vx::files {

inline constexpr std::string_view kWorkingCopyName = "vx.ini";

// Writes the 42 fields and the unit key into section VX, key by key under the profile
// rules, as one atomic replacement of the file. A failure names the reason and leaves the
// earlier file as it was.
Status saveDesign(const std::filesystem::path& file, const Record& record, int unitKey);

// Nothing happens for an empty path (nullopt). Otherwise every field but PCWD is set from
// the file (missing or unreadable: 0) and the unit key is returned as a whole number (0 when missing).
std::optional<int> loadDesign(const std::filesystem::path& file, Record& record);
// As loadDesign, for a caller that must tell an unreadable file from an empty one: a file that
// is missing or cannot be read fails, saying why, and leaves the record as it was.
Result<int> readDesign(const std::filesystem::path& file, Record& record);

// One key of section VX of a design file, read afresh for each call as the profile functions
// do (a missing file, section or key reads as empty).
std::string readDesignKey(const std::filesystem::path& file, std::string_view key);

// vx.ini in the folder: the design file's keys without MRR and the unit key.
Status writeWorkingCopy(const std::filesystem::path& folder, const Record& record);
// Deletes vx.ini from the folder when it is there.
void removeWorkingCopy(const std::filesystem::path& folder);

}  // namespace vx::files
