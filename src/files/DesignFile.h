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
// earlier file as it was. Every save, of an unchanged design too, first removes what saves of
// design files and of the working copy that were killed left in the folder (their temporary
// files, a minute old or more); files of other names are not touched.
Status saveDesign(const std::filesystem::path& file, const Record& record, int unitKey);

// Nothing happens for an empty path (nullopt). Otherwise every field but PCWD is set from
// the file (missing or unreadable: 0) and the unit key is returned as a whole number (0 when missing).
std::optional<int> loadDesign(const std::filesystem::path& file, Record& record);
// As loadDesign, for a caller that must tell an unreadable file from an empty one: a file that
// is missing, a folder, cannot be read or is no design file (it has no section VX) fails, saying
// why, and leaves the record as it was.
Result<int> readDesign(const std::filesystem::path& file, Record& record);

// One key of section VX of a design file, read afresh for each call as the profile functions
// do (a missing file, section or key reads as empty).
std::string readDesignKey(const std::filesystem::path& file, std::string_view key);

// The design that a save of `record` with `unitKey` would write over at `file`, when it is
// another one: the file holds a design (section VX with any of the design's keys) whose entries
// or unit key differ. Nothing for a missing file, a file that holds the same design or no design,
// and a file that cannot be read (the save then says why it fails).
struct HeldDesign {
    Record record;
    int unitKey = 0;
};
std::optional<HeldDesign> otherDesignAt(const std::filesystem::path& file, const Record& record, int unitKey);

// A design in a few words, for a question or a message: "7.15 MHz, cylinder diameter 2.5 in,
// length/diameter ratio 6.3" (in mm for unit key 1).
std::string designInWords(const Record& record, int unitKey);

// vx.ini in the folder: the design file's keys without MRR and the unit key.
Status writeWorkingCopy(const std::filesystem::path& folder, const Record& record);
// Deletes vx.ini from the folder when it is there.
void removeWorkingCopy(const std::filesystem::path& folder);

}  // namespace vx::files
