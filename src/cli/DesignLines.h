// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The design on the command line: KEY=VALUE entries in, the design file's keys out.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "calc/Calc.h"
#include "calc/Record.h"

namespace vx::cli {

// Stores each KEY=VALUE entry (any field key, in any letter case), the value read by the field's
// own rule as the design window reads what is typed into it (form/Entry.h: its picture's sign,
// places and width, the whole digits the field holds, a comma as the decimal point unless the
// number also has a '.'); false, with the entry at fault, why, and what the field takes told
// on `err`, at the first that is not one.
bool storeEntries(std::string_view command, const std::vector<std::string>& entries, Record& record,
                  std::ostream& err);

// The design file's keys as KEY=VALUE lines, then Metric= (`unitKey`), WR= and NAME=.
void printDesign(const Record& record, int unitKey, UnitSystem units, std::ostream& out);

// A warning for each field held at the end of its range.
void warnSaturated(std::string_view command, const Record& record, std::ostream& err);

}  // namespace vx::cli
