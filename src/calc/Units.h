// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The unit a field's value is given in, by what it measures and the unit system.

#include <string_view>

#include "calc/Calc.h"
#include "calc/Record.h"

namespace vx {

// "in" or "mm" for lengths, "MHz", "pF", ...; empty for a plain number (Q, a ratio, a factor).
constexpr std::string_view unitOf(Quantity quantity, UnitSystem units) {
    const bool metric = units == UnitSystem::Metric;
    switch (quantity) {
        case Quantity::Frequency:
            return "MHz";
        case Quantity::Length:
            return metric ? "mm" : "in";
        case Quantity::PerLength:
            return metric ? "1/mm" : "1/in";
        case Quantity::Capacitance:
            return "pF";
        case Quantity::Reactance:
        case Quantity::Resistance:
            return "ohm";
        case Quantity::Bandwidth:
            return "kHz";
        case Quantity::Inductance:
            return "\u00b5H";
        case Quantity::Turns:
            return "turns";
        case Quantity::Percent:
            return "%";
        case Quantity::Decibel:
            return "dB";
        case Quantity::Degrees:
            return "degrees";
        case Quantity::Ratio:
        case Quantity::Factor:
        case Quantity::None:
            break;
    }
    return {};
}

}  // namespace vx
