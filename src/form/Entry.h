// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a field of the design window takes, why it refuses what it refuses, how a value it
// cannot show as it is, is marked, and what accepting or selecting a field sets off.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calc/Calc.h"
#include "calc/Decimal.h"
#include "calc/Picture.h"
#include "calc/Record.h"

namespace vx::form {

// The field's picture; a field without one (RR, RAT, WR) is shown with its places, 10 wide.
NumericPicture pictureOf(Field field);
// The digits a field holds before the point: what typing may give it.
int wholeDigitsOf(Field field);

// What a field takes and, for a refusal, why first: "At most 2 digits after the decimal point."
// then "Takes 0 to 99,999.99." on the next line. The window, the web page and the command line
// all read entries by pictureOf and wholeDigitsOf and tell them with this.
std::string entryText(const NumericPicture& picture, int wholeDigits, EntryProblem problem);
// After a refusal, for the keys that follow it at the same place.
inline constexpr std::string_view kFollowingRefusal = "Delete or move the cursor to type on.";

// The capacitance factor check: 1 to 99, both included.
bool factorInRange(const Decimal& value);

// How a value that its field cannot show as it is, is marked, the most serious first.
enum class Mark : std::uint8_t { Saturated, Overflow, NegativeHidden };
std::vector<Mark> marksOf(const NumericPicture& picture, const Decimal& value, bool saturated);
std::string_view markTip(Mark mark);

// What accepting a typed value sets off, in this order: the factor check (a refused factor
// stops here), a partial recalculation, the field or every field shown again, a queued full
// recalculation.
struct Acceptance {
    bool factorCheck = false;
    std::optional<PartialTrigger> partial;
    bool showAll = false;
    bool recalculate = false;
};
Acceptance acceptanceOf(Field field);
// The partial recalculation that any selection of a read-only coil field runs, if any.
std::optional<PartialTrigger> selectionTrigger(Field field);

}  // namespace vx::form
