// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/Decimal.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace vx {

namespace {

__extension__ typedef unsigned __int128 U128;
using U64 = std::uint64_t;

__extension__ typedef U64 LimbPair __attribute__((vector_size(16)));

constexpr int kLimbs = 4;  // a stored magnitude
// A product of two stored magnitudes, or a dividend with its quotient's places, plus one
// limb that the long division's normalising shift needs.
constexpr int kWorkLimbs = 2 * kLimbs + 1;
// Values stay below 10^40: at 32 places that is 10^72, below 2^240.
constexpr int kBoundDigits = 40;

constexpr U128 join(U64 high, U64 low) {
    return (static_cast<U128>(high) << 64) | low;
}
constexpr U64 high(U128 x) {
    return static_cast<U64>(x >> 64);
}
constexpr U64 low(U128 x) {
    return static_cast<U64>(x);
}

// base^0 .. base^(N-1).
template <typename T, std::size_t N>
constexpr std::array<T, N> powersOf(T base) {
    std::array<T, N> t{};
    t[0] = 1;
    for (std::size_t i = 1; i < N; ++i) t[i] = t[i - 1] * base;
    return t;
}

constexpr auto kPow10 = powersOf<U64, 20>(10);       // all that fit 64 bits
constexpr auto kPow10Wide = powersOf<U128, 39>(10);  // all that fit 128 bits

// 10^0 .. 10^72 as limbs: the saturation bounds 10^(40 + scale), digit counts, alignment.
struct Power {
    std::array<U64, kLimbs> limbs{};
    int size = 0;
};
constexpr int kMaxPower = kBoundDigits + Decimal::kPlaces;
constexpr std::array<Power, kMaxPower + 1> kPowers = [] {
    std::array<Power, kMaxPower + 1> t{};
    t[0].limbs[0] = 1;
    t[0].size = 1;
    for (std::size_t i = 1; i < t.size(); ++i) {
        U64 carry = 0;
        for (std::size_t j = 0; j < kLimbs; ++j) {
            const U128 p = static_cast<U128>(t[i - 1].limbs[j]) * 10 + carry;
            t[i].limbs[j] = low(p);
            carry = high(p);
        }
        int size = kLimbs;
        while (size > 0 && t[i].limbs[static_cast<std::size_t>(size - 1)] == 0) --size;
        t[i].size = size;
    }
    return t;
}();

// Powers of five up to 5^55, all below 2^128: the exact scaling of the double conversions.
constexpr auto kPow5 = powersOf<U128, 56>(5);
constexpr int kPow5Fits64 = 27;  // 5^27 < 2^64 < 5^28

// Doubles 10^0 .. 10^22: exact, so one correctly rounded operation with them is exact too.
constexpr auto kPow10Double = powersOf<double, 23>(10.0);

// 10^-k as doubles, within two roundings: the estimates of the short divisions.
constexpr std::array<double, 33> kInversePow10 = [] {
    std::array<double, 33> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i] = i <= 22 ? 1.0 / kPow10Double[i] : (1.0 / kPow10Double[22]) / kPow10Double[i - 22];
    }
    return t;
}();

// Below these a 128-bit value divided by 10^k has a quotient under 2^50 that a double
// estimates to within one; the limit also keeps the check's products below 2^128.
constexpr std::array<U128, 33> kEstimateLimit = [] {
    std::array<U128, 33> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
        const U128 cap = static_cast<U128>(1) << 126;
        t[i] = kPow10Wide[i] < (cap >> 50) ? kPow10Wide[i] << 50 : cap;
    }
    return t;
}();

// For the trailing zeros of exact quotients: 5^k is odd, so it has an inverse modulo 2^128,
// and x is a multiple of 5^k exactly when x times that inverse is at most (2^128 - 1) / 5^k.
constexpr int kStripLimit = 31;
constexpr std::array<U128, kStripLimit + 1> kInversePow5 = [] {
    std::array<U128, kStripLimit + 1> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
        const U128 a = kPow5[i];
        U128 x = a;  // right to 3 bits; each step doubles them
        for (int step = 0; step < 7; ++step) x *= 2 - a * x;
        t[i] = x;
    }
    return t;
}();
constexpr std::array<U128, kStripLimit + 1> kMultipleOfPow5 = [] {
    std::array<U128, kStripLimit + 1> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = ~static_cast<U128>(0) / kPow5[i];
    return t;
}();

// --- limb arithmetic: magnitudes as arrays of 64-bit limbs, least significant first ---

int bitWidth(U64 x) {
    return static_cast<int>(std::bit_width(x));
}

int trimmed(const U64* w, int n) {
    while (n > 0 && w[n - 1] == 0) --n;
    return n;
}

// (high:low) / d for high < d, one hardware division.
inline U64 divide128(U64 hi, U64 lo, U64 d, U64& remainder) {
#if defined(__x86_64__)
    U64 quotient;
    // hi < d, so the quotient fits 64 bits and divq cannot fault.
    asm("divq %[d]" : "=a"(quotient), "=d"(remainder) : "a"(lo), "d"(hi), [d] "rm"(d));
    return quotient;
#else
    const U128 x = join(hi, lo);
    remainder = static_cast<U64>(x % d);
    return static_cast<U64>(x / d);
#endif
}

// w[0..n) /= d in place; returns the remainder. The length is left for the caller to trim.
U64 divideSmall(U64* w, int n, U64 d) {
    U64 remainder = 0;
    for (int i = n; i-- > 0;) w[i] = divide128(remainder, w[i], d, remainder);
    return remainder;
}

// w[0..n) *= f in place; the limb w[n] must exist. Returns the new length.
int multiplySmall(U64* w, int n, U64 f) {
    U64 carry = 0;
    for (int i = 0; i < n; ++i) {
        const U128 p = static_cast<U128>(w[i]) * f + carry;
        w[i] = low(p);
        carry = high(p);
    }
    if (carry != 0) w[n++] = carry;
    return n;
}

// w[0..n) += 1; the limb w[n] must exist. Returns the new length.
int increment(U64* w, int n) {
    for (int i = 0; i < n; ++i) {
        if (++w[i] != 0) return n;
    }
    w[n] = 1;
    return n + 1;
}

// r = a * b; r has room for na + nb limbs and overlaps neither. Returns the trimmed length.
int multiply(const U64* a, int na, const U64* b, int nb, U64* r) {
    std::fill(r, r + na + nb, U64{0});
    for (int i = 0; i < na; ++i) {
        U64 carry = 0;
        for (int j = 0; j < nb; ++j) {
            const U128 p = static_cast<U128>(a[i]) * b[j] + r[i + j] + carry;
            r[i + j] = low(p);
            carry = high(p);
        }
        r[i + nb] = carry;
    }
    return trimmed(r, na + nb);
}

int compare(const U64* a, int na, const U64* b, int nb) {
    if (na != nb) return na < nb ? -1 : 1;
    for (int i = na; i-- > 0;) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// r = a + b; r has room for max(na, nb) + 1 limbs and may be a or b. Returns the length.
int add(const U64* a, int na, const U64* b, int nb, U64* r) {
    if (na < nb) {
        std::swap(a, b);
        std::swap(na, nb);
    }
    U64 carry = 0;
    for (int i = 0; i < na; ++i) {
        const U128 s = static_cast<U128>(a[i]) + (i < nb ? b[i] : 0) + carry;
        r[i] = low(s);
        carry = high(s);
    }
    if (carry != 0) {
        r[na] = carry;
        return na + 1;
    }
    return na;
}

// r = a - b for a >= b; r may be a. Returns the trimmed length.
int subtract(const U64* a, int na, const U64* b, int nb, U64* r) {
    U64 borrow = 0;
    for (int i = 0; i < na; ++i) {
        const U64 x = a[i];
        const U64 y = i < nb ? b[i] : 0;
        const U64 d = x - y;
        const U64 out = d - borrow;
        borrow = static_cast<U64>(x < y) | static_cast<U64>(d < borrow);
        r[i] = out;
    }
    return trimmed(r, na);
}

// w / 10^k in place, truncated toward zero. Returns the trimmed length.
int dropDigits(U64* w, int n, int k) {
    while (k > 0 && n > 0) {
        const int step = std::min(k, 19);
        divideSmall(w, n, kPow10[static_cast<std::size_t>(step)]);
        n = trimmed(w, n);
        k -= step;
    }
    return n;
}

// w / 10^k in place (k >= 1), rounded half away from zero: the first dropped digit decides,
// and it lies in the remainder of the last step. w[n] must exist for a carry.
int dropDigitsRounded(U64* w, int n, int k) {
    while (k > 19) {
        divideSmall(w, n, kPow10[19]);
        n = trimmed(w, n);
        k -= 19;
    }
    const U64 remainder = divideSmall(w, n, kPow10[static_cast<std::size_t>(k)]);
    n = trimmed(w, n);
    if (remainder >= 5 * kPow10[static_cast<std::size_t>(k - 1)]) n = increment(w, n);
    return n;
}

// Quotient q = u / v and remainder r = u % v for a divisor of two limbs or more
// (long division with normalised 64-bit digits). q has room for nu - nv + 1 limbs, r for nv.
void divideLong(const U64* u, int nu, const U64* v, int nv, U64* q, U64* r) {
    const int shift = std::countl_zero(v[nv - 1]);
    auto shifted = [shift](U64 upper, U64 lower) {
        return shift == 0 ? upper : (upper << shift) | (lower >> (64 - shift));
    };
    U64 vn[kWorkLimbs];
    U64 un[kWorkLimbs + 1];
    for (int i = nv - 1; i > 0; --i) vn[i] = shifted(v[i], v[i - 1]);
    vn[0] = v[0] << shift;
    un[nu] = shift == 0 ? 0 : u[nu - 1] >> (64 - shift);
    for (int i = nu - 1; i > 0; --i) un[i] = shifted(u[i], u[i - 1]);
    un[0] = u[0] << shift;

    const U64 top = vn[nv - 1];
    const U64 next = vn[nv - 2];
    for (int j = nu - nv; j >= 0; --j) {
        // The quotient digit from the top two limbs, then at most two corrections.
        U64 qhat;
        U64 rhat;
        bool rhatBig = false;  // rhat at or beyond 2^64: the estimate is then good enough
        if (un[j + nv] >= top) {
            qhat = ~U64{0};
            const U128 sum = static_cast<U128>(un[j + nv - 1]) + top;
            rhat = low(sum);
            rhatBig = high(sum) != 0;
        } else {
            qhat = divide128(un[j + nv], un[j + nv - 1], top, rhat);
        }
        while (!rhatBig && static_cast<U128>(qhat) * next > join(rhat, un[j + nv - 2])) {
            --qhat;
            const U128 sum = static_cast<U128>(rhat) + top;
            rhat = low(sum);
            rhatBig = high(sum) != 0;
        }
        // Subtract qhat times the divisor from the window.
        U64 carry = 0;
        U64 borrow = 0;
        for (int i = 0; i < nv; ++i) {
            const U128 p = static_cast<U128>(qhat) * vn[i] + carry;
            carry = high(p);
            const U64 x = un[i + j];
            const U64 d = x - low(p);
            const U64 out = d - borrow;
            borrow = static_cast<U64>(x < low(p)) | static_cast<U64>(d < borrow);
            un[i + j] = out;
        }
        const U64 x = un[j + nv];
        const U64 d = x - carry;
        un[j + nv] = d - borrow;
        if (x < carry || d < borrow) {
            // One too many: add the divisor back.
            --qhat;
            U64 c = 0;
            for (int i = 0; i < nv; ++i) {
                const U128 s = static_cast<U128>(un[i + j]) + vn[i] + c;
                un[i + j] = low(s);
                c = high(s);
            }
            un[j + nv] += c;
        }
        q[j] = qhat;
    }
    for (int i = 0; i < nv; ++i) r[i] = shift == 0 ? un[i] : (un[i] >> shift) | (un[i + 1] << (64 - shift));
}

// --- 128-bit helpers for the short paths ---

// x / d for d < 2^64, with the remainder.
inline U128 divide(U128 x, U64 d, U64& remainder) {
    U64 hi = high(x);
    U64 quotientHigh = 0;
    if (hi >= d) {
        quotientHigh = hi / d;
        hi %= d;
    }
    return join(quotientHigh, divide128(hi, low(x), d, remainder));
}

// x / 10^k truncated (k <= 32), and the remainder.
inline U128 divideByPow10(U128 x, int k, U128& remainder) {
    const auto i = static_cast<std::size_t>(k);
    const U128 d = kPow10Wide[i];
    if (x < kEstimateLimit[i]) {
        // A double estimate, off by one at most, set right by the exact remainder.
        const double estimate =
            (static_cast<double>(high(x)) * 0x1p64 + static_cast<double>(low(x))) * kInversePow10[i];
        U64 q = static_cast<U64>(estimate);
        U128 p = static_cast<U128>(q) * d;
        if (p > x) {
            --q;
            p -= d;
        } else if (x - p >= d) {
            ++q;
            p += d;
        }
        remainder = x - p;
        return q;
    }
    U64 r;
    U128 q = x;
    if (k > 19) {
        q = divide(q, kPow10[19], r);
        k -= 19;
    }
    q = divide(q, kPow10[static_cast<std::size_t>(k)], r);
    remainder = x - q * d;
    return q;
}

// x / 10^k truncated, k <= 32.
inline U128 dropDigits128(U128 x, int k) {
    if (k == 0) return x;
    U128 remainder;
    return divideByPow10(x, k, remainder);
}

// x / 10^k rounded half away from zero, 1 <= k <= 32. Cannot wrap: the quotient is below 2^125.
inline U128 dropDigitsRounded128(U128 x, int k) {
    U128 remainder;
    const U128 q = divideByPow10(x, k, remainder);
    return remainder >= kPow10Wide[static_cast<std::size_t>(k)] / 2 ? q + 1 : q;
}

// Strips up to `most` trailing decimal zeros of x (non-zero); returns how many it took off.
inline int stripZeros(U128& x, int most) {
    const int twos = low(x) != 0 ? std::countr_zero(low(x)) : 64 + std::countr_zero(high(x));
    int hi = std::min(most, twos);
    if (hi == 0) return 0;
    auto multipleOf = [&x](int k) {
        const auto i = static_cast<std::size_t>(k);
        return x * kInversePow5[i] <= kMultipleOfPow5[i];
    };
    // The multiples of 10^k for k = 0, 1, ... stop at some k: find it by halving.
    int lo = 0;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (multipleOf(mid)) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    if (lo > 0) x = (x >> lo) * kInversePow5[static_cast<std::size_t>(lo)];
    return lo;
}

// x * f when it fits 128 bits.
inline bool multiplyFits(U128 x, U128 f, U128& product) {
    const U64 xh = high(x);
    const U64 fh = high(f);
    if (xh != 0 && fh != 0) return false;
    const U128 cross = static_cast<U128>(xh) * low(f) + static_cast<U128>(low(x)) * fh;
    if (high(cross) != 0) return false;
    const U128 base = static_cast<U128>(low(x)) * low(f);
    product = base + (cross << 64);
    return product >= base;
}

// Number of decimal digits of a magnitude of n limbs (n >= 1).
int digitCount(const U64* w, int n) {
    const int bits = 64 * (n - 1) + bitWidth(w[n - 1]);
    // 2^(bits-1) <= w gives at least floor((bits - 1) * log10(2)) + 1 digits, and at most one more.
    int digits = static_cast<int>((static_cast<std::int64_t>(bits - 1) * 1233) >> 12) + 1;
    while (digits <= kMaxPower) {
        const Power& p = kPowers[static_cast<std::size_t>(digits)];
        if (compare(w, n, p.limbs.data(), p.size) < 0) break;
        ++digits;
    }
    return digits;
}

// The nearest double to m * 2^e (m != 0, the result in the normal range) when the exact value
// is m * 2^e plus a fraction of the last unit that is zero (sticky false) or not (true).
double roundToDouble(U64 m, int e, bool sticky) {
    const int bits = bitWidth(m);
    if (bits > 53) {
        const int drop = bits - 53;
        const U64 rest = m & ((U64{1} << drop) - 1);
        const U64 half = U64{1} << (drop - 1);
        m >>= drop;
        e += drop;
        if (rest > half || (rest == half && (sticky || (m & 1) != 0))) {
            ++m;
            if (m == (U64{1} << 53)) {
                m >>= 1;
                ++e;
            }
        }
    }
    return std::ldexp(static_cast<double>(m), e);
}

// The nearest double to digits * 10^exponent, ties to even, as a correct decimal reader gives.
double decimalToDouble(U64 digits, int exponent) {
    constexpr U64 kExact = U64{1} << 53;
    if (exponent == 0 && digits <= kExact) return static_cast<double>(digits);
    // Both operands exact: one IEEE operation rounds the exact result once.
    if (digits <= kExact && exponent < 0 && exponent >= -22) {
        return static_cast<double>(digits) / kPow10Double[static_cast<std::size_t>(-exponent)];
    }
    if (digits <= kExact && exponent > 0 && exponent <= 22) {
        return static_cast<double>(digits) * kPow10Double[static_cast<std::size_t>(exponent)];
    }
    if (exponent >= 0) {
        // An integer: multiply it out and round its top bits.
        U64 w[kLimbs + 2] = {digits};
        int n = 1;
        for (int k = exponent; k > 0; k -= 19)
            n = multiplySmall(w, n, kPow10[static_cast<std::size_t>(std::min(k, 19))]);
        const int bits = 64 * (n - 1) + bitWidth(w[n - 1]);
        if (bits <= 64) return roundToDouble(w[0], 0, false);
        // Top 64 bits, the rest as sticky.
        const int shift = bits - 64;
        const int limb = shift / 64;
        const int offset = shift % 64;
        U64 top = w[limb] >> offset;
        if (offset != 0 && limb + 1 < n) top |= w[limb + 1] << (64 - offset);
        bool sticky = offset != 0 && (w[limb] & ((U64{1} << offset) - 1)) != 0;
        for (int i = 0; i < limb; ++i) sticky = sticky || w[i] != 0;
        return roundToDouble(top, shift, sticky);
    }
    // digits / 10^k = digits * 2^-k / 5^k. The dividend digits * 2^b is chosen so that the
    // quotient has 63 or 64 bits; its remainder says whether anything lies beyond them.
    const int k = -exponent;
    const U128 five = kPow5[static_cast<std::size_t>(k)];
    const int fiveBits = high(five) == 0 ? bitWidth(low(five)) : 64 + bitWidth(high(five));
    const int b = 63 + fiveBits - bitWidth(digits);
    if (k <= kPow5Fits64) {
        const U128 dividend = static_cast<U128>(digits) << b;
        U64 remainder;
        const U64 quotient = divide128(high(dividend), low(dividend), low(five), remainder);
        return roundToDouble(quotient, -b - k, remainder != 0);
    }
    // 5^k beyond 64 bits: divide by 5^27 and then by the rest; the floors compose exactly.
    U64 w[4] = {};
    const int limb = b / 64;
    const int offset = b % 64;
    w[limb] = digits << offset;
    if (offset != 0) w[limb + 1] = digits >> (64 - offset);
    int n = trimmed(w, 4);
    const U64 r1 = divideSmall(w, n, low(kPow5[kPow5Fits64]));
    n = trimmed(w, n);
    const U64 r2 = divideSmall(w, n, low(kPow5[static_cast<std::size_t>(k - kPow5Fits64)]));
    return roundToDouble(w[0], -b - k, r1 != 0 || r2 != 0);
}

}  // namespace

// The operations that work on the representation.
struct DecimalOps {
    static U128 low128(const Decimal& x) { return join(x.limbs_[1], x.limbs_[0]); }

    // A magnitude below 2^128 is below 10^40 at any scale: it never saturates.
    static Decimal make(U128 magnitude, int scale, bool negative) {
        Decimal out;
        if (magnitude == 0) return out;
        // The two limbs in one 16-byte store, as a copy of the value will load them.
        const LimbPair pair = {low(magnitude), high(magnitude)};
        std::memcpy(out.limbs_.data(), &pair, sizeof pair);
        out.shape_ = Decimal::shapeOf(high(magnitude) != 0 ? 2 : 1, scale, negative);
        return out;
    }

    // Just below 10^40: 10^72 - 1 at 32 places.
    static Decimal saturated(bool negative) {
        static constexpr Decimal value = [] {
            Decimal out;
            const Power& bound = kPowers[kMaxPower];
            U64 borrow = 1;
            for (int i = 0; i < kLimbs; ++i) {
                const U64 limb = bound.limbs[static_cast<std::size_t>(i)];
                out.limbs_[static_cast<std::size_t>(i)] = limb - borrow;
                borrow = limb < borrow ? 1 : 0;
            }
            out.shape_ = Decimal::shapeOf(bound.size, Decimal::kPlaces, false);
            return out;
        }();
        Decimal out = value;
        if (negative) out.shape_ |= Decimal::kNegative;
        return out;
    }

    // Any magnitude of n limbs at a scale of 0..32, saturated at the bound.
    static Decimal make(const U64* w, int n, int scale, bool negative) {
        n = trimmed(w, n);
        if (n <= 2) return make(n == 0 ? 0 : join(n == 2 ? w[1] : 0, w[0]), scale, negative);
        if (n > kLimbs) return saturated(negative);
        const Power& bound = kPowers[static_cast<std::size_t>(kBoundDigits + scale)];
        if (compare(w, n, bound.limbs.data(), bound.size) >= 0) return saturated(negative);
        Decimal out;
        std::copy(w, w + n, out.limbs_.begin());
        out.shape_ = Decimal::shapeOf(n, scale, negative);
        return out;
    }

    // The magnitude times 10^k into w (room for kWorkLimbs); returns the length.
    static int scaledMagnitude(const Decimal& x, int k, U64* w) {
        const Power& p = kPowers[static_cast<std::size_t>(k)];
        return multiply(x.limbs_.data(), x.size(), p.limbs.data(), p.size, w);
    }

    // Magnitudes compared at a common scale.
    static int compareMagnitudes(const Decimal& a, const Decimal& b) {
        if (a.size() <= 2 && b.size() <= 2) {
            U128 x = low128(a);
            U128 y = low128(b);
            if (a.scale() < b.scale()) {
                if (!multiplyFits(x, kPow10Wide[static_cast<std::size_t>(b.scale() - a.scale())], x))
                    return 1;
            } else if (b.scale() < a.scale()) {
                if (!multiplyFits(y, kPow10Wide[static_cast<std::size_t>(a.scale() - b.scale())], y))
                    return -1;
            }
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        if (a.scale() == b.scale()) return compare(a.limbs_.data(), a.size(), b.limbs_.data(), b.size());
        const int scale = std::max(a.scale(), b.scale());
        U64 x[kWorkLimbs];
        U64 y[kWorkLimbs];
        const int nx = scaledMagnitude(a, scale - a.scale(), x);
        const int ny = scaledMagnitude(b, scale - b.scale(), y);
        return compare(x, nx, y, ny);
    }

    static Decimal sum(const Decimal& a, const Decimal& b, bool bNegative) {
        if (b.size() == 0) return a;
        if (a.size() == 0) {
            Decimal out = b;
            out.shape_ = bNegative ? out.shape_ | Decimal::kNegative : out.shape_ & ~Decimal::kNegative;
            return out;
        }
        const int scale = std::max(a.scale(), b.scale());
        if (a.size() <= 2 && b.size() <= 2) {
            U128 x = low128(a);
            U128 y = low128(b);
            const bool aligned =
                a.scale() < scale
                    ? multiplyFits(x, kPow10Wide[static_cast<std::size_t>(scale - a.scale())], x)
                : b.scale() < scale
                    ? multiplyFits(y, kPow10Wide[static_cast<std::size_t>(scale - b.scale())], y)
                    : true;
            if (aligned) {
                if (a.negative() != bNegative) {
                    return x >= y ? make(x - y, scale, a.negative()) : make(y - x, scale, bNegative);
                }
                const U128 s = x + y;
                if (s >= x) return make(s, scale, a.negative());
            }
        }
        U64 x[kWorkLimbs];
        U64 y[kWorkLimbs];
        const int nx = scaledMagnitude(a, scale - a.scale(), x);
        const int ny = scaledMagnitude(b, scale - b.scale(), y);
        if (a.negative() == bNegative) return make(x, add(x, nx, y, ny, x), scale, a.negative());
        if (compare(x, nx, y, ny) >= 0) return make(x, subtract(x, nx, y, ny, x), scale, a.negative());
        return make(y, subtract(y, ny, x, nx, y), scale, bNegative);
    }

    // The magnitude times 10^k below 2^192, as three limbs, for a one- or two-limb
    // magnitude; false when it does not fit.
    static bool scaled192(const Decimal& x, int k, U64 (&w)[3]) {
        const U128 p = kPow10Wide[static_cast<std::size_t>(std::min(k, 38))];
        if (x.size() == 1) {
            const U128 lo = static_cast<U128>(x.limbs_[0]) * low(p);
            const U128 hi = static_cast<U128>(x.limbs_[0]) * high(p) + high(lo);
            w[0] = low(lo);
            w[1] = low(hi);
            w[2] = high(hi);
            if (k <= 38) return true;
            // The rest of the power, up to 10^19 more.
            const U64 f = kPow10[static_cast<std::size_t>(k - 38)];
            U64 carry = 0;
            for (U64& limb : w) {
                const U128 t = static_cast<U128>(limb) * f + carry;
                limb = low(t);
                carry = high(t);
            }
            return carry == 0;
        }
        if (k > 19) return false;
        const U128 lo = static_cast<U128>(x.limbs_[0]) * low(p);
        const U128 hi = static_cast<U128>(x.limbs_[1]) * low(p) + high(lo);
        w[0] = low(lo);
        w[1] = low(hi);
        w[2] = high(hi);
        return true;
    }

    static Decimal product(const Decimal& a, const Decimal& b) {
        if (a.size() == 0 || b.size() == 0) return Decimal();
        const bool negative = a.negative() != b.negative();
        const int scale = a.scale() + b.scale();
        if (a.size() == 1 && b.size() == 1) {
            const U128 p = static_cast<U128>(a.limbs_[0]) * b.limbs_[0];
            if (scale <= Decimal::kPlaces) return make(p, scale, negative);
            return make(dropDigits128(p, scale - Decimal::kPlaces), Decimal::kPlaces, negative);
        }
        if (a.size() + b.size() == 3) {
            // Two limbs by one: three limbs, often with the top one empty.
            const Decimal& wide = a.size() == 2 ? a : b;
            const U64 f = a.size() == 2 ? b.limbs_[0] : a.limbs_[0];
            const U128 lo = static_cast<U128>(wide.limbs_[0]) * f;
            const U128 hi = static_cast<U128>(wide.limbs_[1]) * f + high(lo);
            if (high(hi) == 0) {
                const U128 p = join(low(hi), low(lo));
                if (scale <= Decimal::kPlaces) return make(p, scale, negative);
                return make(dropDigits128(p, scale - Decimal::kPlaces), Decimal::kPlaces, negative);
            }
        }
        return productWide(a, b, scale, negative);
    }

    [[gnu::noinline]] static Decimal productWide(const Decimal& a, const Decimal& b, int scale,
                                                 bool negative) {
        U64 w[kWorkLimbs];
        int n = multiply(a.limbs_.data(), a.size(), b.limbs_.data(), b.size(), w);
        if (scale <= Decimal::kPlaces) return make(w, n, scale, negative);
        n = dropDigits(w, n, scale - Decimal::kPlaces);
        return make(w, n, Decimal::kPlaces, negative);
    }

    // The exact quotient times 10^31, rounded half away from zero, at 31 places:
    // |a| / |b| * 10^31 = Ma * 10^(31 - sa + sb) / Mb.
    static constexpr int kQuotientScale = Decimal::kPlaces - 1;

    // A quotient and its remainder by a one-limb divisor, rounded; exact ones lose their zeros.
    static Decimal rounded(U128 q, U64 r, U64 d, bool negative) {
        if (r == 0) {
            // Fewer places keep the later products and stores short.
            const int zeros = stripZeros(q, kQuotientScale);
            return make(q, kQuotientScale - zeros, negative);
        }
        if (r >= d - r) ++q;  // cannot wrap: with a remainder, d >= 2 and q < 2^127
        return make(q, kQuotientScale, negative);
    }

    static Decimal quotient(const Decimal& a, const Decimal& b) {
        if (a.size() == 0 || b.size() == 0) return Decimal();
        const bool negative = a.negative() != b.negative();
        const int e = kQuotientScale - a.scale() + b.scale();  // -1 .. 63
        if (b.size() == 1 && a.size() <= 2 && e <= 57) {
            U64 d = b.limbs_[0];
            U64 n[3];
            bool fits = true;
            if (e >= 0) {
                fits = scaled192(a, e, n);
            } else {
                n[0] = a.limbs_[0];
                n[1] = a.limbs_[1];
                n[2] = 0;
                fits = d <= ~U64{0} / 10;
                d *= 10;
            }
            // A quotient below 2^128 takes two divisions.
            if (fits && n[2] < d) {
                U64 r = n[1];
                U64 qh = 0;
                if (n[2] != 0 || n[1] >= d) qh = divide128(n[2], n[1], d, r);
                const U64 ql = divide128(r, n[0], d, r);
                return rounded(join(qh, ql), r, d, negative);
            }
        }
        return quotientWide(a, b, e, negative);
    }

    [[gnu::noinline]] static Decimal quotientWide(const Decimal& a, const Decimal& b, int e, bool negative) {
        U64 u[kWorkLimbs];
        int nu = 0;
        U64 v[kLimbs + 1] = {b.limbs_[0], b.limbs_[1], b.limbs_[2], b.limbs_[3], 0};
        int nv = b.size();
        if (e >= 0) {
            nu = scaledMagnitude(a, e, u);
        } else {
            std::copy(a.limbs_.begin(), a.limbs_.end(), u);
            nu = a.size();
            nv = multiplySmall(v, nv, 10);
        }
        if (nv == 1) {
            const U64 d = v[0];
            const U64 r = divideSmall(u, nu, d);
            nu = trimmed(u, nu);
            if (r >= d - r) nu = increment(u, nu);
            return make(u, nu, kQuotientScale, negative);
        }
        if (compare(u, nu, v, nv) < 0) {
            // Below half a unit of the 31st place unless at least half the divisor.
            U64 rest[kLimbs + 1];
            const int nr = subtract(v, nv, u, nu, rest);
            return compare(u, nu, rest, nr) >= 0 ? make(U128{1}, kQuotientScale, negative) : Decimal();
        }
        U64 q[kWorkLimbs + 1] = {};
        U64 r[kLimbs + 1];
        divideLong(u, nu, v, nv, q, r);
        int nq = trimmed(q, nu - nv + 1);
        const int nr = trimmed(r, nv);
        U64 rest[kLimbs + 1];
        const int nrest = subtract(v, nv, r, nr, rest);
        if (compare(r, nr, rest, nrest) >= 0) nq = increment(q, nq);
        return make(q, nq, kQuotientScale, negative);
    }
};

Decimal Decimal::fromInt(std::int64_t value) {
    const U64 magnitude = value < 0 ? U64{0} - static_cast<U64>(value) : static_cast<U64>(value);
    return DecimalOps::make(U128{magnitude}, 0, value < 0);
}

std::optional<Decimal> Decimal::fromText(std::string_view text) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    const std::size_t wholeStart = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    const std::size_t wholeEnd = i;
    std::size_t fractionStart = i;
    std::size_t fractionEnd = i;
    if (i < text.size() && text[i] == '.') {
        fractionStart = ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
        fractionEnd = i;
        if (fractionEnd - fractionStart > static_cast<std::size_t>(kPlaces)) return std::nullopt;
    }
    if (i != text.size() || (wholeEnd == wholeStart && fractionEnd == fractionStart)) return std::nullopt;

    std::size_t first = wholeStart;
    while (first < wholeEnd && text[first] == '0') ++first;
    if (wholeEnd - first > static_cast<std::size_t>(kBoundDigits)) return DecimalOps::saturated(negative);

    // The digits without the point, in chunks of up to 19, into the magnitude.
    U64 w[kLimbs + 1] = {};
    int n = 0;
    auto append = [&](std::string_view digits) {
        for (std::size_t k = 0; k < digits.size(); k += 19) {
            const std::string_view chunk = digits.substr(k, 19);
            U64 value = 0;
            for (char c : chunk) value = value * 10 + static_cast<U64>(c - '0');
            n = multiplySmall(w, n, kPow10[chunk.size()]);
            const U64 limbs[1] = {value};
            n = add(w, n, limbs, 1, w);
        }
    };
    append(text.substr(first, wholeEnd - first));
    append(text.substr(fractionStart, fractionEnd - fractionStart));
    return DecimalOps::make(w, n, static_cast<int>(fractionEnd - fractionStart), negative);
}

Decimal Decimal::fromDouble(double value) {
    if (!std::isfinite(value) || value == 0.0) return Decimal();
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    // Below 10^-34 the value rounds to zero at 32 places; far above, it saturates.
    if (magnitude < 1e-34) return Decimal();
    if (magnitude >= 1e41) return DecimalOps::saturated(negative);

    // The double is exactly m * 2^e2 (a normal number in this range).
    // The double's bits; memcpy, as the libc++ of the web build has no std::bit_cast.
    static_assert(sizeof(U64) == sizeof(double));
    U64 bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const U64 m = (bits & ((U64{1} << 52) - 1)) | (U64{1} << 52);
    const int e2 = static_cast<int>(bits >> 52) - 1075;

    // t = magnitude * 10^(14 - d), d the power of ten of the leading digit: its whole part q
    // has 15 digits. t = m * 5^p * 2^(e2 + p) with p = 14 - d, worked out exactly.
    int d = static_cast<int>((static_cast<std::int64_t>(e2 + 52) * 78913) >> 18);  // floor(log10 2^(e2+52))
    U64 q = 0;
    bool roundUp = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int p = 14 - d;
        const int c = e2 + p;
        if (p >= 0) {
            // m * 5^p in three limbs; t is that times 2^c.
            const U128 five = kPow5[static_cast<std::size_t>(p)];
            const U128 lo = static_cast<U128>(m) * low(five);
            const U128 hi = static_cast<U128>(m) * high(five) + high(lo);
            U64 a[3] = {low(lo), low(hi), high(hi)};
            if (c >= 0) {
                q = a[0] << c;  // t is below 10^16 here, so a[0] holds it
                roundUp = false;
            } else {
                const int s = -c;
                const int limb = s / 64;
                const int offset = s % 64;
                q = a[limb] >> offset;
                if (offset != 0 && limb + 1 < 3) q |= a[limb + 1] << (64 - offset);
                const int half = s - 1;  // t's fraction is at least one half when this bit is set
                roundUp = ((a[half / 64] >> (half % 64)) & 1) != 0;
            }
        } else {
            // t = m * 2^c / 5^-p, with 5^-p below 2^64 here.
            const U64 five = low(kPow5[static_cast<std::size_t>(-p)]);
            if (c >= 0) {
                const U128 x = static_cast<U128>(m) << c;  // below 2^118: t < 10^16 with five < 2^62
                U64 r;
                q = low(divide(x, five, r));
                roundUp = r >= five - r;
            } else {
                const U64 whole = m / five;
                q = whole >> -c;
                roundUp = ((whole >> (-c - 1)) & 1) != 0;
            }
        }
        if (q >= kPow10[15]) {
            ++d;
        } else if (q < kPow10[14]) {
            --d;
        } else {
            break;
        }
    }
    if (roundUp) ++q;  // 15 significant digits, half away from zero

    // q * 10^(d - 14) at 32 places at most.
    const int scale = 14 - d;
    if (scale > kPlaces) {
        return DecimalOps::make(dropDigitsRounded128(q, scale - kPlaces), kPlaces, negative);
    }
    if (scale >= 0) return DecimalOps::make(U128{q}, scale, negative);
    U64 w[kLimbs + 1] = {q};
    int n = 1;
    for (int k = -scale; k > 0; k -= 19)
        n = multiplySmall(w, n, kPow10[static_cast<std::size_t>(std::min(k, 19))]);
    return DecimalOps::make(w, n, 0, negative);
}

double Decimal::toDouble() const {
    if (size() == 0) return 0.0;
    // The 16 most significant digits, further digits dropped, times 10^exponent.
    U64 digits;
    int exponent = -scale();
    if (size() == 1 && limbs_[0] < kPow10[16]) {
        digits = limbs_[0];
    } else {
        U64 w[kLimbs];
        std::copy(limbs_.begin(), limbs_.end(), w);
        const int dropped = digitCount(w, size()) - 16;
        digits = w[0];
        if (dropped > 0) {
            if (size() <= 2) {
                digits = low(dropDigits128(join(w[1], w[0]), dropped));
            } else {
                dropDigits(w, size(), dropped);
                digits = w[0];
            }
            exponent += dropped;
        }
    }
    const double result = decimalToDouble(digits, exponent);
    return negative() ? -result : result;
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    return DecimalOps::sum(a, b, b.negative());
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    return DecimalOps::sum(a, b, b.size() != 0 && !b.negative());
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    return DecimalOps::product(a, b);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    return DecimalOps::quotient(a, b);
}

std::strong_ordering Decimal::compare(const Decimal& a, const Decimal& b) {
    const int sa = a.sign();
    const int sb = b.sign();
    if (sa != sb) return sa <=> sb;
    if (sa == 0) return std::strong_ordering::equal;
    const int c = DecimalOps::compareMagnitudes(a, b) * sa;
    return c <=> 0;
}

Decimal Decimal::roundedFurther(int places) const {
    places = std::max(places, 0);
    if (scale() <= places) return *this;
    const int k = scale() - places;
    if (size() <= 2)
        return DecimalOps::make(dropDigitsRounded128(DecimalOps::low128(*this), k), places, negative());
    U64 w[kLimbs + 1] = {};
    std::copy(limbs_.begin(), limbs_.end(), w);
    const int n = dropDigitsRounded(w, size(), k);
    return DecimalOps::make(w, n, places, negative());
}

Decimal Decimal::truncated(int places) const {
    places = std::max(places, 0);
    if (scale() <= places) return *this;
    const int k = scale() - places;
    if (size() <= 2) return DecimalOps::make(dropDigits128(DecimalOps::low128(*this), k), places, negative());
    U64 w[kLimbs];
    std::copy(limbs_.begin(), limbs_.end(), w);
    const int n = dropDigits(w, size(), k);
    return DecimalOps::make(w, n, places, negative());
}

std::int64_t Decimal::toInt64() const {
    const Decimal whole = truncated(0);
    constexpr U64 kLimit = U64{1} << 63;
    const U64 magnitude = whole.size() > 1 ? ~U64{0} : whole.limbs_[0];
    if (!whole.negative())
        return magnitude >= kLimit ? std::numeric_limits<std::int64_t>::max()
                                   : static_cast<std::int64_t>(magnitude);
    if (magnitude >= kLimit) return std::numeric_limits<std::int64_t>::min();
    return -static_cast<std::int64_t>(magnitude);
}

namespace {

// Trailing zeros of a non-zero value, found in halving steps.
int trailingZeros(U64 x) {
    int zeros = 0;
    for (const int step : {16, 8, 4, 2, 1}) {
        const U64 unit = kPow10[static_cast<std::size_t>(step)];
        if (x % unit == 0) {
            x /= unit;
            zeros += step;
        }
    }
    return zeros;
}

// The decimal digits of a non-zero magnitude (n limbs) into out (room for 80): nineteen at a
// time, a limb division splitting the magnitude and to_chars writing each part. Returns the
// count; `zeros` gets the number of trailing zeros.
int writeDigits(const U64* magnitude, int n, char* out, int& zeros) {
    if (n == 1) {
        zeros = trailingZeros(magnitude[0]);
        return static_cast<int>(std::to_chars(out, out + 20, magnitude[0]).ptr - out);
    }
    U64 w[kLimbs];
    std::copy(magnitude, magnitude + n, w);
    U64 parts[5];
    int count = 0;
    while (n > 0) {
        parts[count++] = divideSmall(w, n, kPow10[19]);
        n = trimmed(w, n);
    }
    zeros = 0;
    for (int i = 0; i < count; ++i) {
        if (parts[i] != 0) {
            zeros += trailingZeros(parts[i]);
            break;
        }
        zeros += 19;
    }
    char* p = std::to_chars(out, out + 20, parts[count - 1]).ptr;
    for (int i = count - 1; i-- > 0;) {
        char part[19];
        const auto end = std::to_chars(part, part + sizeof part, parts[i]).ptr;
        const auto length = static_cast<std::size_t>(end - part);
        std::memset(p, '0', 19 - length);
        std::memcpy(p + 19 - length, part, length);
        p += 19;
    }
    return static_cast<int>(p - out);
}

// '-' when negative, then the digits with a point before the last `places` of them
// (zeros in front when there are fewer digits than places).
std::string withPoint(bool negative, const char* digits, int count, int places) {
    char text[2 * (kMaxPower + 2)];
    char* p = text;
    if (negative) *p++ = '-';
    const int whole = count - places;
    if (whole > 0) {
        std::memcpy(p, digits, static_cast<std::size_t>(whole));
        p += whole;
    } else {
        *p++ = '0';
    }
    if (places > 0) {
        *p++ = '.';
        if (whole < 0) {
            std::memset(p, '0', static_cast<std::size_t>(-whole));
            p += -whole;
        }
        const int shown = std::min(count, places);
        std::memcpy(p, digits + count - shown, static_cast<std::size_t>(shown));
        p += shown;
    }
    return std::string(text, p);
}

}  // namespace

std::string Decimal::toPlainText() const {
    if (size() == 0) return "0";
    char digits[kMaxPower + 8];
    int zeros = 0;
    const int count = writeDigits(limbs_.data(), size(), digits, zeros);
    // Trailing zeros of the fraction are not shown.
    zeros = std::min(zeros, scale());
    return withPoint(negative(), digits, count - zeros, scale() - zeros);
}

std::string Decimal::toFixed(int places) const {
    places = std::clamp(places, 0, static_cast<int>(kPlaces));
    const Decimal value = rounded(places);
    char digits[2 * (kMaxPower + 8)];
    int count = 0;
    if (value.size() == 0) {
        digits[count++] = '0';
    } else {
        int zeros = 0;
        count = writeDigits(value.limbs_.data(), value.size(), digits, zeros);
    }
    const int padding = places - (value.size() == 0 ? 0 : value.scale());
    if (padding < 0) {
        // Only a saturated value keeps more places than asked for: its first ones are shown.
        count = std::max(count + padding, 1);
    } else {
        std::memset(digits + count, '0', static_cast<std::size_t>(padding));
        count += padding;
    }
    return withPoint(value.negative(), digits, count, places);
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
