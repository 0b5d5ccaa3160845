// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The decimal type as it was before the variable-scale rewrite, kept unchanged but for its
// namespace as the reference that the differential tests hold the present type against.

#include <boost/multiprecision/cpp_int.hpp>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx::reference {

// A value carried with 32 places after the point. Sums and differences are exact;
// a product keeps 32 places (further digits dropped); a quotient is carried to 32
// places and rounded half away from zero to 31; a division by zero or of zero is 0.
// There is no negative zero. Magnitudes far beyond any field's capacity saturate
// instead of wrapping, so no input can make the arithmetic undefined.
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

    // Decimal to double from its 16 most significant digits (further digits dropped).
    double toDouble() const;

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal operator-() const;

    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

    // Rounded to `places` places (0..32), half away from zero.
    Decimal rounded(int places) const;
    // Truncated toward zero to `places` places (0..32).
    Decimal truncated(int places = 0) const;
    // Whole part, truncated toward zero and clamped to the int64 range.
    std::int64_t toInt64() const;

    int sign() const;  // -1, 0, 1
    bool isZero() const { return sign() == 0; }
    Decimal abs() const { return sign() < 0 ? -*this : *this; }

    // Plain decimal text: '-' when negative, the integer digits, and a point with the
    // fraction digits only when the fraction is not zero, without trailing zeros. "0" for zero.
    std::string toPlainText() const;
    // Fixed text with exactly `places` places after rounding half away from zero ("2.350").
    std::string toFixed(int places) const;

private:
    // Value times 10^32. 512 bits leave room for the product of two saturated values.
    using Int = boost::multiprecision::int512_t;
    explicit Decimal(const Int& scaled) : scaled_(scaled) {}
    static Decimal fromScaled(Int scaled);  // applies the saturation bound
    Int scaled_{0};
};

// Pi as the design windows hold it: the decimal 3.1415926535898, converted from
// the 20-character text "3.1415926535898" padded with blanks each time a formula uses it.
inline constexpr std::string_view kPiText = "3.1415926535898     ";
Decimal pi();

}  // namespace vx::reference
