// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The measurements log on the command line: the design a design file's entries belong to.

#include <string>
#include <vector>

#include "base/Status.h"
#include "calc/Calc.h"
#include "calc/Record.h"
#include "shell/MeasurementLog.h"

namespace vx::cli {

// A design file read for the log: its record as the file holds it, its unit system from the
// file's unit key, and its key (the entries as a recalculation fills them in). Fails, saying why,
// when the file cannot be read.
struct LoggedDesign {
    Record record;
    UnitSystem units = UnitSystem::Imperial;
    shell::DesignKey key;
};
Result<LoggedDesign> readLoggedDesign(const std::string& file);

// The header of `log list --csv`, with the design's columns when the list is of every design.
std::vector<std::string> csvHeader(bool withDesign);

}  // namespace vx::cli
