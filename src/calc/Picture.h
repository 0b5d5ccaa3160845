// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numeric pictures such as "n11.3", "n-10.2" and "n10": display format and entry limit.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calc/Decimal.h"

namespace vx {

// Why typed text is not a number that a picture takes.
enum class EntryProblem : std::uint8_t {
    None,
    NotANumber,       // a character that is no part of a number
    Blank,            // a blank inside the number (blanks around it are no matter)
    Minus,            // a minus in a field whose picture shows none
    MinusNotFirst,    // a minus after the first digit
    Point,            // a decimal point (or a comma read as one) in a field without places
    SecondPoint,      // a second decimal point
    CommaAfterPoint,  // with a '.' in the text commas group digits, and only before it
    Places,           // more digits after the point than the picture's places
    WholeDigits,      // more digits before the point than the field holds
    Width,            // more characters than the picture is wide
};

// Typed text read through a picture.
struct EntryReading {
    EntryProblem problem = EntryProblem::None;
    // The number; none for refused text and for text that is not one yet (a lone minus or point).
    std::optional<Decimal> value;
};

struct NumericPicture {
    int width = 0;       // characters, sign, separators and point included
    int places = 0;      // digits after the point
    bool minus = false;  // a leading minus is shown for negative values

    // "n" [ "-" ] width [ "." places ]; nullopt for anything else.
    static std::optional<NumericPicture> parse(std::string_view picture);

    // The value rounded half away from zero to `places`, digits grouped in threes with
    // commas, right-aligned in `width` characters. A value whose text does not fit in
    // the width is shown as `width` '#' characters.
    std::string format(const Decimal& value) const;
    // The same text without the padding blanks.
    std::string formatTrimmed(const Decimal& value) const;

    // What the user typed, read back: blanks around it ignored, an optional leading minus (only
    // when the picture has it), at most `places` digits after the point and at most wholeDigits
    // before it (leading zeros take no room). A comma is the decimal point, as a design file
    // reads it, unless the text also holds a '.': then commas group the digits before it.
    // Blank text reads as 0.
    EntryReading readEntry(std::string_view text, int wholeDigits = 255) const;
    // readEntry's value; nullopt when the text is refused or not a number yet.
    std::optional<Decimal> parseEntry(std::string_view text) const;
};

}  // namespace vx
