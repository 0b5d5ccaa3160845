// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Exact signed decimal: the number type of every formula of the design.

#include <array>
#include <cassert>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// A value with at most 32 places after the point. Sums and differences are exact;
// a product keeps 32 places (further digits dropped); a quotient is carried to 32
// places and rounded half away from zero to 31; a division by zero or of zero is 0.
// There is no negative zero. Magnitudes of 10^40 and beyond saturate just below
// 10^40 instead of wrapping, so no input can make the arithmetic undefined.
class Decimal {
public:
    static constexpr int kPlaces = 32;

    Decimal() = default;
    static Decimal fromInt(std::int64_t value);

    // Exact literal: optional '-', digits, optional '.' and up to 32 digits. Nothing else.
    static std::optional<Decimal> fromText(std::string_view text);

    // Double to decimal: rounded to 15 significant digits, half away from zero.
    // NaN and infinities give 0.
    static Decimal fromDouble(double value);

    // Decimal to double from its 16 most significant digits (further digits dropped),
    // rounded to the nearest double.
    double toDouble() const;

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal operator-() const {
        Decimal out = *this;
        if (size() != 0) out.shape_ ^= kNegative;
        return out;
    }

    friend bool operator==(const Decimal& a, const Decimal& b) {
        if (a.scale() == b.scale()) return a.shape_ == b.shape_ && a.limbs_ == b.limbs_;
        return compare(a, b) == 0;
    }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
        // Same scale and sign, one limb at most: the usual comparison with a field's capacity.
        if (((a.shape_ ^ b.shape_) & ~kSizeMask) == 0 && a.size() <= 1 && b.size() <= 1) {
            return a.negative() ? b.limbs_[0] <=> a.limbs_[0] : a.limbs_[0] <=> b.limbs_[0];
        }
        return compare(a, b);
    }

    // Rounded to `places` places (0..32), half away from zero.
    Decimal rounded(int places) const { return scale() <= places ? *this : roundedFurther(places); }
    // Truncated toward zero to `places` places (0..32).
    Decimal truncated(int places = 0) const;
    // Whole part, truncated toward zero and clamped to the int64 range.
    std::int64_t toInt64() const;

    int sign() const { return size() == 0 ? 0 : (negative() ? -1 : 1); }
    bool isZero() const { return size() == 0; }
    Decimal abs() const {
        Decimal out = *this;
        out.shape_ &= ~kNegative;
        return out;
    }

    // Plain decimal text: '-' when negative, the integer digits, and a point with the
    // fraction digits only when the fraction is not zero, without trailing zeros. "0" for zero.
    std::string toPlainText() const;
    // Fixed text with exactly `places` places after rounding half away from zero ("2.350").
    std::string toFixed(int places) const;

private:
    friend struct DecimalOps;
    static std::strong_ordering compare(const Decimal& a, const Decimal& b);
    Decimal roundedFurther(int places) const;

    // The value is the magnitude times 10^-scale, negative when negative. The magnitude
    // is held in 64-bit limbs, least significant first, size of them in use (none for
    // zero) and the rest zero. Below the saturation bound four limbs hold any magnitude at
    // 32 places; the values of a design mostly need one or two, where the arithmetic takes
    // its short paths. Trailing zeros stay as they come (an exact quotient drops its own), so
    // one value can have several forms: 2.50 and 2.5 are equal.
    std::array<std::uint64_t, 4> limbs_{};
    // Size, scale and sign in one word: a value is written and copied in whole words, which
    // lets the processor hand a value just stored straight to the next load of it.
    std::uint64_t shape_ = 0;
    static constexpr std::uint64_t kSizeMask = 0xff;
    static constexpr std::uint64_t kNegative = std::uint64_t{1} << 16;
    static constexpr std::uint64_t shapeOf(int size, int scale, bool negative) {
        // The limbs there are, and the places every operation rounds to (the powers of ten
        // that bound a value are indexed by its scale).
        assert(size >= 0 && size <= 4);
        assert(scale >= 0 && scale <= kPlaces);
        return static_cast<std::uint64_t>(size) | (static_cast<std::uint64_t>(scale) << 8) |
               (negative ? kNegative : 0);
    }
    int size() const { return static_cast<int>(shape_ & kSizeMask); }
    int scale() const { return static_cast<int>((shape_ >> 8) & 0xff); }
    bool negative() const { return (shape_ & kNegative) != 0; }
};

// Pi as the design windows hold it: the decimal 3.1415926535898, converted from
// the 20-character text "3.1415926535898" padded with blanks each time a formula uses it.
inline constexpr std::string_view kPiText = "3.1415926535898     ";
Decimal pi();

}  // namespace vx
