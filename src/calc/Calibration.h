// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The capacitance factor found from the turns that worked: of the factors the design window
// accepts (1.00 to 99.00 in hundredths), the one whose full recalculation gives the tuning-coil
// turns nearest to the measured ones.

#include <cstdint>
#include <string_view>

#include "calc/Calc.h"
#include "calc/Decimal.h"
#include "calc/Record.h"

namespace vx {

// Where the measured turns lie against the turns that factors 1 to 99 can give.
enum class Reach : std::uint8_t { Below, Inside, Above };
std::string_view reachName(Reach reach);  // "below", "inside", "above"

inline constexpr std::int64_t kLowestFactorHundredths = 100;
inline constexpr std::int64_t kHighestFactorHundredths = 9900;

struct Calibration {
    Decimal factor;  // FAC, two places
    Decimal turns;   // NT that the factor gives
    Reach reach = Reach::Inside;
    int recalculations = 0;  // full recalculations the search ran
};

// Among equally near factors, the one nearest to the design's present factor (as a
// recalculation would take it: below 1 is 2), then the smaller. `design` itself is not changed.
Calibration calibrateFactor(const Record& design, UnitSystem units, const Decimal& measuredTurns);

}  // namespace vx
