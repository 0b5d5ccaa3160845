// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/Entry.h"

#include <algorithm>

#include "form/DesignForm.h"

namespace vx::form {

namespace {

// Turns a field's definition into what its entry box takes and says. The picture and the whole
// digit count, both drawn from the field table, go into entryText, which puts the reason for a
// refusal in front of the range the field holds. The marks are found by formatting a value with
// that same picture. The last two functions map a field to the recalculation that accepting or
// selecting it sets off. Nothing here keeps state or runs a calculation; the caller acts on the
// answers.
std::string digitCount(int n) {
    return n == 1 ? std::string("1 digit") : std::to_string(n) + " digits";
}

// The largest magnitude the field takes, as its picture shows it: 99,999.99.
std::string largest(const NumericPicture& picture, int wholeDigits) {
    std::string whole(static_cast<std::size_t>(std::max(wholeDigits, 1)), '9');
    // Commas go in from the right, so the positions still to come don't shift: 99999 takes one at
    // 2 and becomes 99,999. The index is signed because it drops below zero for short numbers, and
    // stopping at 0 keeps 999999 from starting with a comma.
    for (auto at = static_cast<std::ptrdiff_t>(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(static_cast<std::size_t>(at), 1, ',');
    if (picture.places == 0) return whole;
    return whole + '.' + std::string(static_cast<std::size_t>(picture.places), '9');
}

std::string reasonOf(const NumericPicture& picture, int wholeDigits, EntryProblem problem) {
    switch (problem) {
        case EntryProblem::None:
            return {};
        case EntryProblem::NotANumber:
            return "Not part of a number.";
        case EntryProblem::Blank:
            return "No blanks inside a number.";
        case EntryProblem::Minus:
            return "No minus sign: this value cannot be negative.";
        case EntryProblem::MinusNotFirst:
            return "A minus sign goes before the digits.";
        case EntryProblem::Point:
            return "Whole numbers only: no decimal point (a comma counts as one).";
        case EntryProblem::SecondPoint:
            return "The number has its decimal point already (a comma is one when there is no \".\").";
        case EntryProblem::CommaAfterPoint:
            return "Group commas go before the decimal point.";
        case EntryProblem::Places:
            return "At most " + digitCount(picture.places) + " after the decimal point.";
        case EntryProblem::WholeDigits:
            return "At most " + digitCount(wholeDigits) + " before the decimal point.";
        case EntryProblem::Width:
            return "The field is full.";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new problem has no text.
    return {};
}

}  // namespace

NumericPicture pictureOf(Field field) {
    const FieldDef& def = fieldDef(field);
    return NumericPicture::parse(def.picture).value_or(NumericPicture{10, def.shape.places, true});
}

int wholeDigitsOf(Field field) {
    // The shape's digits count both sides of the point: 7 digits with 2 places leave 5 whole ones.
    const Shape shape = fieldDef(field).shape;
    return shape.digits - shape.places;
}

std::string entryText(const NumericPicture& picture, int wholeDigits, EntryProblem problem) {
    // The whole digits that fit, typed without group commas, beside the point and the places
    // (and the minus) in the picture's width: DPS (n-4.1) takes -9.9 to 99.9.
    const int fraction = picture.places == 0 ? 0 : picture.places + 1;
    // Both limits hold at once, the field's digits and the room in the picture. With width 5, 2
    // places and 6 whole digits, the point and places use 3, leaving 99.99 upwards and, after the
    // minus, -9.99 downwards. At least one digit is kept, however narrow the picture.
    const int positive = std::max(1, std::min(wholeDigits, picture.width - fraction));
    const int negative = std::max(1, std::min(wholeDigits, picture.width - fraction - 1));
    const std::string top = largest(picture, positive);
    const std::string range = picture.minus ? "-" + largest(picture, negative) + " to " + top : "0 to " + top;
    const std::string takes =
        picture.places == 0 ? "Takes whole numbers from " + range + "." : "Takes " + range + ".";
    const std::string reason = reasonOf(picture, wholeDigits, problem);
    // EntryProblem::None has no reason, so the range then stands alone on a single line.
    return reason.empty() ? takes : reason + '\n' + takes;
}

bool factorInRange(const Decimal& value) {
    // The comparison is made on the decimal value without rounding, so 0.99 and 99.01 are both
    // refused.
    return value >= Decimal::fromInt(1) && value <= Decimal::fromInt(99);
}

std::vector<Mark> marksOf(const NumericPicture& picture, const Decimal& value, bool saturated) {
    std::vector<Mark> marks;
    if (saturated) marks.push_back(Mark::Saturated);
    const std::string text = picture.formatTrimmed(value);
    // A formatted text of nothing but '#' is taken as the sign of overflow. The test for empty
    // comes first because all_of is true for an empty text, which would mark a blank field.
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c == '#'; }))
        marks.push_back(Mark::Overflow);
    // The value is rounded to the places shown before it counts as negative: at 2 places, -0.001
    // shows as zero and gets no mark, while -0.01 does.
    if (!picture.minus && value < Decimal() && value.rounded(picture.places) != Decimal())
        marks.push_back(Mark::NegativeHidden);
    return marks;
}

std::string_view markTip(Mark mark) {
    switch (mark) {
        case Mark::Saturated:
            return kSaturatedTip;
        case Mark::Overflow:
            return kOverflowTip;
        case Mark::NegativeHidden:
            return kNegativeHiddenTip;
    }
    return {};
}

Acceptance acceptanceOf(Field field) {
    using enum Field;
    // The values follow the member order of Acceptance: factor check, partial recalculation, show
    // all, full recalculation. PCCD is the one field that has every field shown again.
    switch (field) {
        case LD:
            return {false, PartialTrigger::LD, false, true};
        case PCCD:
            return {false, PartialTrigger::PCCD, true, true};
        case FAC:
            return {true, std::nullopt, false, true};
        case WD:
        case SP:
        case CCD:
        case MBW:
        case SCD:
        case DPS:
            return {false, std::nullopt, false, true};
        default:
            // F, CD and SCWL: the value waits for the next full recalculation.
            return {};
    }
}

std::optional<PartialTrigger> selectionTrigger(Field field) {
    using enum Field;
    switch (field) {
        case CL:
            return PartialTrigger::CL;
        case NT:
            return PartialTrigger::NT;
        case CI:
            return PartialTrigger::CI;
        case ECC:
            return PartialTrigger::ECC;
        default:
            return std::nullopt;
    }
}

}  // namespace vx::form
