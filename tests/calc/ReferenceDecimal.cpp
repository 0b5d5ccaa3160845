// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/ReferenceDecimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace vx::reference {

namespace {

using Int = boost::multiprecision::int512_t;

// Powers of ten up to 10^80, enough for any scaled magnitude below the bound.
constexpr int kMaxPower = 80;

const std::array<Int, kMaxPower + 1>& powersOfTen() {
    static const std::array<Int, kMaxPower + 1> table = [] {
        std::array<Int, kMaxPower + 1> t;
        t[0] = 1;
        for (std::size_t i = 1; i <= kMaxPower; ++i) t[i] = t[i - 1] * 10;
        return t;
    }();
    return table;
}

const Int& pow10(int n) {
    return powersOfTen()[static_cast<std::size_t>(n)];
}

// Scaled magnitudes are held below 10^72 (values below 10^40): the product of two
// such values still fits the 512-bit integer, so nothing can wrap.
constexpr int kBoundPower = 72;

// The arithmetic divides and multiplies by powers of ten in steps of at most 10^19,
// which the integer library does limb by limb, much faster than a full long division.
constexpr std::array<std::uint64_t, 20> kSmallPowers = [] {
    std::array<std::uint64_t, 20> t{};
    t[0] = 1;
    for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
    return t;
}();

// Divides the magnitude of x by d in place (truncation toward zero), limb by limb,
// and returns the remainder of the magnitude. The library's own single-limb division
// goes through a generic 128-bit division per limb; one hardware division is enough.
std::uint64_t divideLimb(Int& x, std::uint64_t d) {
    static_assert(sizeof(boost::multiprecision::limb_type) == sizeof(std::uint64_t));
    auto& backend = x.backend();
    auto* limbs = backend.limbs();
    std::uint64_t remainder = 0;
    for (unsigned i = backend.size(); i-- > 0;) {
#if defined(__x86_64__)
        std::uint64_t quotient;
        // remainder < d, so the quotient fits 64 bits and divq cannot fault.
        asm("divq %[d]" : "=a"(quotient), "=d"(remainder) : "a"(limbs[i]), "d"(remainder), [d] "rm"(d));
        limbs[i] = quotient;
#else
        __extension__ typedef unsigned __int128 Wide;
        const Wide current = (static_cast<Wide>(remainder) << 64) | limbs[i];
        limbs[i] = static_cast<std::uint64_t>(current / d);
        remainder = static_cast<std::uint64_t>(current % d);
#endif
    }
    backend.normalize();
    return remainder;
}

// x / 10^n, truncated toward zero.
Int dropDigits(Int x, int n) {
    while (n > 0) {
        const int step = n < 19 ? n : 19;
        divideLimb(x, kSmallPowers[static_cast<std::size_t>(step)]);
        n -= step;
    }
    return x;
}

// x * 10^n.
Int appendZeros(Int x, int n) {
    while (n > 0) {
        const int step = n < 19 ? n : 19;
        x *= kSmallPowers[static_cast<std::size_t>(step)];
        n -= step;
    }
    return x;
}

// x / 10^n (n >= 1) rounded half away from zero: the first dropped digit decides.
Int dropDigitsRounded(const Int& x, int n) {
    Int q = dropDigits(x, n - 1);
    if (q < 0) {
        q -= 5;
    } else {
        q += 5;
    }
    divideLimb(q, 10);
    return q;
}

// Quotient of x by d (d > 0) rounded half away from zero.
Int divideRounded(const Int& x, const Int& d) {
    const bool negative = x < 0;
    // Shifting both so that the divisor's top limb has its high bit set keeps the
    // quotient and makes the library's quotient digit guesses nearly exact.
    const unsigned shift = (64u - (boost::multiprecision::msb(d) + 1u) % 64u) % 64u;
    const Int divisor = d << shift;
    Int q;
    Int r;
    boost::multiprecision::divide_qr(Int((negative ? Int(-x) : x) << shift), divisor, q, r);
    if (r * 2 >= divisor) ++q;
    return negative ? Int(-q) : q;
}

// Number of decimal digits of a positive magnitude.
int digitCount(const Int& magnitude) {
    // 2^m <= magnitude < 2^(m+1) gives at least floor(m * log10(2)) + 1 digits.
    int n =
        static_cast<int>(static_cast<double>(boost::multiprecision::msb(magnitude)) * 0.30102999566398) + 1;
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

Decimal Decimal::fromInt(std::int64_t value) {
    return fromScaled(Int(value) * pow10(kPlaces));
}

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
        if (e2 >= 0)
            num <<= e2;
        else
            den <<= -e2;
        if (d <= 14)
            num *= pow10(14 - d);
        else
            den *= pow10(d - 14);
        boost::multiprecision::divide_qr(num, den, q, r);
        if (q >= pow10(15))
            ++d;
        else if (q < pow10(14))
            --d;
        else
            break;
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
        magnitude = dropDigits(magnitude, n - 16);  // further digits are dropped
        exponent += n - 16;
    }
    const auto digits = magnitude.convert_to<std::uint64_t>();
    // "-dddddddddddddddde-ee": correctly rounded to the nearest double by from_chars.
    std::array<char, 48> buffer{};
    char* const end = buffer.data() + buffer.size();
    char* p = buffer.data();
    if (scaled_ < 0) *p++ = '-';
    p = std::to_chars(p, end, digits).ptr;
    if (p == end) return 0.0;
    *p++ = 'e';
    p = std::to_chars(p, end, exponent).ptr;
    double result = 0.0;
    std::from_chars(buffer.data(), p, result);
    return result;
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    return Decimal::fromScaled(a.scaled_ + b.scaled_);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    return Decimal::fromScaled(a.scaled_ - b.scaled_);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    // 32 places kept, further digits dropped (truncation toward zero).
    return Decimal::fromScaled(dropDigits(a.scaled_ * b.scaled_, Decimal::kPlaces));
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    if (a.scaled_.is_zero() || b.scaled_.is_zero()) return Decimal();
    // Carried to 32 places and rounded half away from zero to 31: the 32nd digit alone
    // decides, which is the same as rounding the exact quotient at 31 places.
    const bool negative = (a.scaled_ < 0) != (b.scaled_ < 0);
    const Int dividend = a.scaled_ < 0 ? Int(-a.scaled_) : a.scaled_;
    const Int divisor = b.scaled_ < 0 ? Int(-b.scaled_) : b.scaled_;
    // A stored value has at most 4 places, so its scaled value usually ends in 28 zeros
    // and (A * 10^3) / (B / 10^28) is the same quotient with a single-limb divisor.
    constexpr int kStripped = Decimal::kPlaces - 4;
    Int q;
    Int reduced = divisor;
    const bool exact =
        divideLimb(reduced, kSmallPowers[19]) == 0 && divideLimb(reduced, kSmallPowers[kStripped - 19]) == 0;
    if (exact && reduced <= std::numeric_limits<std::uint64_t>::max()) {
        const auto small = reduced.convert_to<std::uint64_t>();
        q = appendZeros(dividend, Decimal::kPlaces - 1 - kStripped);
        const std::uint64_t r = divideLimb(q, small);
        if (r >= small - r) ++q;
    } else {
        q = divideRounded(appendZeros(dividend, Decimal::kPlaces - 1), divisor);
    }
    q *= 10;
    return Decimal::fromScaled(negative ? Int(-q) : q);
}

Decimal Decimal::operator-() const {
    return fromScaled(-scaled_);
}

bool operator==(const Decimal& a, const Decimal& b) {
    return a.scaled_ == b.scaled_;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    if (a.scaled_ < b.scaled_) return std::strong_ordering::less;
    if (a.scaled_ > b.scaled_) return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

Decimal Decimal::rounded(int places) const {
    if (places >= kPlaces) return *this;
    if (places < 0) places = 0;
    return fromScaled(appendZeros(dropDigitsRounded(scaled_, kPlaces - places), kPlaces - places));
}

Decimal Decimal::truncated(int places) const {
    if (places >= kPlaces) return *this;
    if (places < 0) places = 0;
    return fromScaled(appendZeros(dropDigits(scaled_, kPlaces - places), kPlaces - places));
}

std::int64_t Decimal::toInt64() const {
    const Int whole = dropDigits(scaled_, kPlaces);
    if (whole > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
    if (whole < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
    return whole.convert_to<std::int64_t>();
}

int Decimal::sign() const {
    return scaled_.sign();
}

namespace {

// Magnitude digits with at least 33 characters, so the last 32 are the fraction.
std::string paddedDigits(const Int& scaled) {
    // Magnitudes stay below 10^73: four chunks of 19 digits hold them.
    Int magnitude = scaled < 0 ? Int(-scaled) : scaled;
    std::array<char, 4 * 19> buffer{};
    std::size_t start = buffer.size();
    while (!magnitude.is_zero() && start >= 19) {
        std::uint64_t chunk = divideLimb(magnitude, kSmallPowers[19]);
        for (int i = 0; i < 19; ++i, chunk /= 10) buffer[--start] = static_cast<char>('0' + chunk % 10);
    }
    while (start < buffer.size() && buffer[start] == '0') ++start;
    std::string digits(buffer.data() + start, buffer.size() - start);
    const std::size_t minimum = static_cast<std::size_t>(Decimal::kPlaces) + 1;
    if (digits.size() < minimum) digits.insert(0, minimum - digits.size(), '0');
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

}  // namespace vx::reference
