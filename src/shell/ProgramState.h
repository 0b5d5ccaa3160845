// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Program-wide state that every window shares.

#include <cstdint>
#include <string>

namespace vx::shell {

enum class ReportMode : std::uint8_t { Print = 0, Mail = 1 };

struct ProgramState {
    std::uint8_t unitFlag = 0;  // 0 Imperial, 1 Metric
    ReportMode reportMode = ReportMode::Print;
    std::string user;  // VX1:USER, the user file's current record (blank-padded to 40 once read)
};

ProgramState& programState();

}  // namespace vx::shell
