// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Program-wide state that every window shares.

#include <cstdint>
#include <optional>
#include <string>

#include "calc/Calc.h"
#include "calc/Record.h"

namespace vx::shell {

enum class ReportMode : std::uint8_t { Print = 0, Mail = 1 };

// The design of the last design window used (one whose entries were not all zero when it
// closed) and the unit system it computed in: where the band sweep starts.
struct LastDesign {
    Record record;
    UnitSystem units;
};

struct ProgramState {
    std::uint8_t unitFlag = 0;  // 0 Imperial, 1 Metric
    ReportMode reportMode = ReportMode::Print;
    std::string user;  // VX1:USER, the user file's current record (blank-padded to 40 once read)
    std::optional<LastDesign> lastDesign;
};

ProgramState& programState();

}  // namespace vx::shell
