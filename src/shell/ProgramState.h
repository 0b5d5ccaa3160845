#pragma once
// Program-wide state that every window shares.

#include <cstdint>

namespace vx::shell {

enum class ReportMode : std::uint8_t { Print = 0, Mail = 1 };

struct ProgramState {
    std::uint8_t unitFlag = 0;  // 0 Imperial, 1 Metric
    ReportMode reportMode = ReportMode::Print;
};

ProgramState& programState();

}  // namespace vx::shell
