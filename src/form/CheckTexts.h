// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Check tab's words for the coil check's warnings and for where the turns that worked lie,
// shared by the desktop's Check tab and the web page.

#include <string>
#include <string_view>

#include "calc/Calibration.h"
#include "calc/CoilCheck.h"

namespace vx::form {

inline constexpr std::string_view kCoilCheckHeading = "Coil Check";
inline constexpr std::string_view kCoilCheckNote =
    "Beside the design's own figures from Wheeler's formula: the current sheet with Nagaoka's "
    "coefficient, less Rosa's corrections for round wire, and what the coil's own capacitance makes "
    "of it at F. The coil diameters CCD and SCD are taken at the wire centres; the source coil is "
    "checked close-wound, SCT × SCWD long, as the design draws it.";
inline constexpr std::string_view kCalibrationHeading = "Capacitance Factor from the Turns that Worked";
inline constexpr std::string_view kMeasuredTurnsLabel = "Enter the Turns that worked:";
inline constexpr std::string_view kFactorFoundLabel = "Capacitance Factor found";
inline constexpr std::string_view kTurnsFoundLabel = "Number of Turns it gives";
inline constexpr std::string_view kReachLabel = "The turns that worked lie";

// "no coil, short coil": the warnings in short, for the table.
std::string warningWords(const CoilCheck& check);
// What each warning means for the builder, a line each.
std::string warningMeaning(const CoilCheck& check);
// "inside what factors 1 to 99 give".
std::string_view reachWords(Reach reach);

}  // namespace vx::form
