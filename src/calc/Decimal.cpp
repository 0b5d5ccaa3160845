#include "calc/Decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace vx {

namespace {

using Int = boost::multiprecision::int512_t;

// Powers of ten up to 10^80, enough for any scaled magnitude below the bound.
constexpr int kMaxPower = 80;

const std::array<Int, kMaxPower + 1>& powersOfTen() {
    static const std::array<Int, kMaxPower + 1> table = [] {
        std::array<Int, kMaxPower + 1> t;
        t[0] = 1;
        for (int i = 1; i <= kMaxPower; ++i) t[i] = t[i - 1] * 10;
        return t;
    }();
    return table;
}

const Int& pow10(int n) { return powersOfTen()[static_cast<std::size_t>(n)]; }

// Scaled magnitudes are held below 10^72 (values below 10^40): the product of two
// such values still fits the 512-bit integer, so nothing can wrap.
constexpr int kBoundPower = 72;

// Quotient of x by d (d > 0) rounded half away from zero.
Int divideRounded(const Int& x, const Int& d) {
    const bool negative = x < 0;
    Int q;
    Int r;
    boost::multiprecision::divide_qr(negative ? Int(-x) : x, d, q, r);
    if (r * 2 >= d) ++q;
    return negative ? Int(-q) : q;
}

// Number of decimal digits of a positive magnitude.
int digitCount(const Int& magnitude) {
    int n = 1;
    while (n <= kMaxPower && magnitude >= pow10(n)) ++n;
    return n;
}

}  // namespace

Decimal Decimal::fromScaled(Int scaled) {
    const Int& bound = pow10(kBoundPower);
    if (scaled >= bound) return Decimal(bound - 1);
    if (scaled <= -bound) return Decimal(-(bound - 1));
    if (scaled.is_zero()) return Decimal();
    return Decimal(scaled);
}

Decimal Decimal::fromInt(std::int64_t value) { return fromScaled(Int(value) * pow10(kPlaces)); }

std::optional<Decimal> Decimal::fromText(std::string_view text) {
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    Int whole = 0;
    int wholeDigits = 0;
    int digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        if (wholeDigits == 0 && text[i] == '0') continue;
        // Beyond the bound the value saturates; stop growing the integer.
        if (wholeDigits <= kBoundPower - kPlaces) whole = whole * 10 + (text[i] - '0');
        ++wholeDigits;
    }
    Int fraction = 0;
    int fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
            if (++fractionDigits > kPlaces) return std::nullopt;
            fraction = fraction * 10 + (text[i] - '0');
        }
    }
    if (i != text.size() || digits == 0) return std::nullopt;
    if (wholeDigits > kBoundPower - kPlaces) whole = pow10(kBoundPower - kPlaces);
    Int scaled = whole * pow10(kPlaces) + fraction * pow10(kPlaces - fractionDigits);
    return fromScaled(negative ? Int(-scaled) : scaled);
}

Decimal Decimal::fromDouble(double value) {
    if (!std::isfinite(value) || value == 0.0) return Decimal();
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    // Below 10^-34 the value rounds to zero at 32 places; far above, it saturates.
    if (magnitude < 1e-34) return Decimal();
    if (magnitude >= 1e41) return fromScaled(negative ? Int(-pow10(kBoundPower)) : pow10(kBoundPower));

    // The double is exactly m * 2^e2.
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int e2 = exponent - 53;

    // t = magnitude * 10^(14 - d) as num / den, d the power of ten of the leading digit.
    int d = static_cast<int>(std::floor(std::log10(magnitude)));
    Int num;
    Int den;
    Int q;
    Int r;
    for (int attempt = 0; attempt < 3; ++attempt) {
        num = Int(m);
        den = 1;
        if (e2 >= 0) num <<= e2; else den <<= -e2;
        if (d <= 14) num *= pow10(14 - d); else den *= pow10(d - 14);
        boost::multiprecision::divide_qr(num, den, q, r);
        if (q >= pow10(15)) ++d;
        else if (q < pow10(14)) --d;
        else break;
    }
    if (r * 2 >= den) ++q;  // 15 significant digits, half away from zero

    const int shift = d - 14 + kPlaces;
    Int scaled = shift >= 0 ? Int(q * pow10(shift)) : divideRounded(q, pow10(-shift));
    return fromScaled(negative ? Int(-scaled) : scaled);
}

double Decimal::toDouble() const {
    if (scaled_.is_zero()) return 0.0;
    Int magnitude = scaled_ < 0 ? Int(-scaled_) : scaled_;
    const int n = digitCount(magnitude);
    int exponent = -kPlaces;
    if (n > 16) {
        magnitude /= pow10(n - 16);  // further digits are dropped
        exponent += n - 16;
    }
    const auto digits = magnitude.convert_to<std::uint64_t>();
    char buffer[48];
    char* p = buffer;
    if (scaled_ < 0) *p++ = '-';
    p = std::to_chars(p, buffer + sizeof buffer, digits).ptr;
    *p++ = 'e';
    p = std::to_chars(p, buffer + sizeof buffer, exponent).ptr;
    double result = 0.0;
    std::from_chars(buffer, p, result);
    return result;
}

Decimal operator+(const Decimal& a, const Decimal& b) { return Decimal::fromScaled(a.scaled_ + b.scaled_); }

Decimal operator-(const Decimal& a, const Decimal& b) { return Decimal::fromScaled(a.scaled_ - b.scaled_); }

Decimal operator*(const Decimal& a, const Decimal& b) {
    // 32 places kept, further digits dropped (truncation toward zero).
    return Decimal::fromScaled((a.scaled_ * b.scaled_) / pow10(Decimal::kPlaces));
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    if (a.scaled_.is_zero() || b.scaled_.is_zero()) return Decimal();
    // Carried to 32 places and rounded half away from zero to 31: the 32nd digit alone
    // decides, which is the same as rounding the exact quotient at 31 places.
    const bool negative = (a.scaled_ < 0) != (b.scaled_ < 0);
    const Int dividend = (a.scaled_ < 0 ? Int(-a.scaled_) : a.scaled_) * pow10(Decimal::kPlaces - 1);
    const Int divisor = b.scaled_ < 0 ? Int(-b.scaled_) : b.scaled_;
    Int q = divideRounded(dividend, divisor) * 10;
    return Decimal::fromScaled(negative ? Int(-q) : q);
}

Decimal Decimal::operator-() const { return fromScaled(-scaled_); }

bool operator==(const Decimal& a, const Decimal& b) { return a.scaled_ == b.scaled_; }

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    if (a.scaled_ < b.scaled_) return std::strong_ordering::less;
    if (a.scaled_ > b.scaled_) return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

Decimal Decimal::rounded(int places) const {
    if (places >= kPlaces) return *this;
    if (places < 0) places = 0;
    const Int& unit = pow10(kPlaces - places);
    return fromScaled(divideRounded(scaled_, unit) * unit);
}

Decimal Decimal::truncated(int places) const {
    if (places >= kPlaces) return *this;
    if (places < 0) places = 0;
    const Int& unit = pow10(kPlaces - places);
    return fromScaled((scaled_ / unit) * unit);
}

std::int64_t Decimal::toInt64() const {
    const Int whole = scaled_ / pow10(kPlaces);
    if (whole > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
    if (whole < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
    return whole.convert_to<std::int64_t>();
}

int Decimal::sign() const { return scaled_.sign(); }

namespace {

// Magnitude digits with at least 33 characters, so the last 32 are the fraction.
std::string paddedDigits(const Int& scaled) {
    std::string digits = (scaled < 0 ? Int(-scaled) : scaled).str();
    if (digits.size() <= static_cast<std::size_t>(Decimal::kPlaces)) {
        digits.insert(0, static_cast<std::size_t>(Decimal::kPlaces) + 1 - digits.size(), '0');
    }
    return digits;
}

}  // namespace

std::string Decimal::toPlainText() const {
    if (scaled_.is_zero()) return "0";
    const std::string digits = paddedDigits(scaled_);
    const std::size_t point = digits.size() - kPlaces;
    std::string text = scaled_ < 0 ? "-" : "";
    text.append(digits, 0, point);
    std::string_view fraction(digits.data() + point, kPlaces);
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    if (!fraction.empty()) {
        text += '.';
        text += fraction;
    }
    return text;
}

std::string Decimal::toFixed(int places) const {
    places = std::clamp(places, 0, static_cast<int>(kPlaces));
    const Decimal value = rounded(places);
    const std::string digits = paddedDigits(value.scaled_);
    const std::size_t point = digits.size() - kPlaces;
    std::string text = value.scaled_ < 0 ? "-" : "";
    text.append(digits, 0, point);
    if (places > 0) {
        text += '.';
        text.append(digits, point, static_cast<std::size_t>(places));
    }
    return text;
}

Decimal pi() {
    // The window's pi text, blanks trimmed: 3.1415926535898 exactly.
    static const Decimal value = [] {
        std::string_view text = kPiText;
        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        return *Decimal::fromText(text);
    }();
    return value;
}

}  // namespace vx
