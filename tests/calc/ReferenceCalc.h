// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The design calculation as it was before the variable-scale decimal type, on that type: the
// reference that the differential tests hold the full and partial recalculations against.
// The formulas are those of calc/Calc.cpp, kept unchanged.

#include <array>
#include <bitset>

#include "calc/Record.h"
#include "calc/ReferenceDecimal.h"

namespace vx::reference {

// The calculation's own enumerations again, value for value, so that no call here can
// reach the present calculation's functions by argument lookup.
enum class UnitSystem : std::uint8_t { Imperial, Metric };
enum class PartialTrigger : std::uint8_t { LD, PCCD, CL, NT, CI, ECC };

// A design record on the reference type: the same fields, places, capacities and saturation.
class Record {
public:
    const Decimal& get(Field field) const { return values_[index(field)]; }
    const Decimal& operator[](Field field) const { return get(field); }
    bool set(Field field, const Decimal& value);
    bool saturated(Field field) const { return saturated_.test(index(field)); }

private:
    static std::size_t index(Field field) { return static_cast<std::size_t>(field); }
    std::array<Decimal, kFieldCount> values_{};
    std::bitset<kFieldCount> saturated_;
};

Decimal unitDivisor(UnitSystem units);
void fullRecalculation(Record& record, UnitSystem units);
void partialRecalculation(Record& record, PartialTrigger trigger, UnitSystem units);
Decimal coilTurns(const Decimal& inductance, const Decimal& spacing, const Decimal& diameter,
                  UnitSystem units);

}  // namespace vx::reference
