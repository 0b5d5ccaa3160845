#pragma once
// Numeric pictures such as "n11.3", "n-10.2" and "n10": display format and entry limit.

#include <optional>
#include <string>
#include <string_view>

#include "calc/Decimal.h"

namespace vx {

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

    // What the user typed, read back: blanks and group commas ignored, an optional
    // leading minus (only when the picture has it), at most `places` digits after the
    // point. Blank text reads as 0; nullopt when the text is not such a number.
    std::optional<Decimal> parseEntry(std::string_view text) const;
};

}  // namespace vx
