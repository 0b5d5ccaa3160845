// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileText.h"

#include <cstdint>

namespace vx::files {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Significant digits kept from a value text; further digits lie beyond 32 places of
// any value that does not saturate, so dropping them cannot change a stored field.
constexpr int kKeptDigits = 80;
// Exponents are clamped beyond this plus the text's length: far beyond saturation and below
// every kept place, whatever the digits' own position (they cannot stand further out than that).
constexpr std::int64_t kExponentLimit = 1000;

}  // namespace

Decimal parseValueText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;

    char digits[kKeptDigits];
    int kept = 0;
    std::int64_t point = 0;  // power of ten just above the first kept digit
    bool any = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        any = true;
        if (kept == 0 && text[i] == '0') continue;
        if (kept < kKeptDigits) digits[kept++] = text[i];
        ++point;
    }
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        std::size_t j = i + 1;
        for (; j < text.size() && isDigit(text[j]); ++j) {
            any = true;
            if (kept == 0 && text[j] == '0') {
                --point;
                continue;
            }
            if (kept < kKeptDigits) digits[kept++] = text[j];
        }
        i = j;
    }
    if (!any || kept == 0) return Decimal();

    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        bool minusExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) minusExponent = text[j++] == '-';
        if (j < text.size() && isDigit(text[j])) {
            std::int64_t exponent = 0;
            const std::int64_t limit = kExponentLimit + static_cast<std::int64_t>(text.size());
            for (; j < text.size() && isDigit(text[j]); ++j) {
                if (exponent < limit) exponent = exponent * 10 + (text[j] - '0');
            }
            point += minusExponent ? -exponent : exponent;
        }
    }
    if (point > 45) point = 45;  // saturates when stored
    if (point + Decimal::kPlaces <= 0) return Decimal();

    // Digits down to the 32nd place, then the rest of the places as zeros.
    const int places = static_cast<int>(point) + Decimal::kPlaces;
    const int used = kept < places ? kept : places;
    std::string literal = negative ? "-" : "";
    std::int64_t wholeDigits = point;
    if (wholeDigits <= 0) {
        literal += "0.";
        literal.append(static_cast<std::size_t>(-wholeDigits), '0');
        literal.append(digits, static_cast<std::size_t>(used));
    } else {
        for (int k = 0; k < wholeDigits; ++k) literal += k < used ? digits[k] : '0';
        if (used > wholeDigits) {
            literal += '.';
            literal.append(digits + wholeDigits, static_cast<std::size_t>(used - wholeDigits));
        }
    }
    return Decimal::fromText(literal).value_or(Decimal());
}

std::string designFileName(const Decimal& frequency, const Decimal& cylinderDiameter, const Decimal& ratio,
                           UnitSystem units) {
    const Decimal one = Decimal::fromInt(1);
    const std::int64_t frequencyPart =
        (frequency >= one ? frequency : frequency * Decimal::fromInt(1000)).toInt64();
    const std::int64_t diameterPart =
        (cylinderDiameter >= one ? cylinderDiameter : cylinderDiameter * Decimal::fromInt(100)).toInt64();
    const std::int64_t ratioPart = ratio.toInt64();
    std::string name = units == UnitSystem::Metric ? "M" : "";
    name += std::to_string(frequencyPart);
    name += std::to_string(diameterPart);
    name += std::to_string(ratioPart);
    name += ".ini";
    return name;
}

}  // namespace vx::files
