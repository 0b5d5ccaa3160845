// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers as text in the design file and the results file, and the design file name.

#include <string>
#include <string_view>

#include "calc/Calc.h"
#include "calc/Decimal.h"

namespace vx::files {

// Plain decimal text of a stored value: "7.15", "2", "0.04", "-0.03", "0".
inline std::string plainText(const Decimal& value) {
    return value.toPlainText();
}

// The load conversion of a design file value: skip leading blanks; optional minus;
// digits; a point or a comma and more digits; an exponent "E"/"e" with optional sign
// and digits. Stops at the first character that does not fit; text that does not start
// with a number gives 0. Exponents far beyond any field are clamped, so the result
// saturates when stored instead of hanging or exhausting memory.
Decimal parseValueText(std::string_view text);

// "726.ini" for F 7.15, CD 2.5, LD 6.3; "M726.ini" in the Metric unit system.
std::string designFileName(const Decimal& frequency, const Decimal& cylinderDiameter, const Decimal& ratio,
                           UnitSystem units);

}  // namespace vx::files
