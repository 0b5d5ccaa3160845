// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The design values the report prints, read from the saved design file itself.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "calc/Record.h"

namespace vx::report {

struct ReportValues {
    Record record;              // the 23 keys read, and SCWL computed; everything else 0
    std::uint8_t unitFlag = 0;  // from the file's unit key, fraction dropped
    std::string unitsWord = "inches";
    std::string printDate;  // today's date in the short date format, taken once
};

// The keys the report reads, in the order it reads them.
const std::vector<Field>& reportKeys();

// One profile read per key of section "VX" with an empty default.
using ProfileRead = std::function<std::string(std::string_view key)>;

// The values of a design read through `read`: each key converted and stored with its
// places, the unit key's whole part, SCWL = (SCD x SCT) x pi with 2 places, the units word.
ReportValues readReportValues(const ProfileRead& read, std::string printDate);

// The same from a design file. An empty name reads nothing: this platform has no default
// profile to fall back on, so the report shows zeros and "inches".
ReportValues readReportValues(const std::filesystem::path& designFile, std::string printDate);

// Today's date in the system's short date format, as the report prints it.
std::string todayShortDate();

// The preparation of a report run: reads the values and sets the program's unit flag.
ReportValues prepareReportValues(const std::filesystem::path& designFile, std::string printDate);

}  // namespace vx::report
