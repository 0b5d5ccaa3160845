// SPDX-License-Identifier: GPL-3.0-or-later
// The decimal type against the one it replaced (ReferenceDecimal.h, kept as it was): the
// conversions through double, the arithmetic on random and edge operands, and whole designs
// through the full and partial recalculations must give the same values, digit for digit.
// A developer build checks a sample; the release build (make differential) checks millions
// of conversions and at least a million designs. VX_DIFFERENTIAL=full or =sample picks
// either size in any build.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "calc/Calc.h"
#include "calc/Decimal.h"
#include "calc/Record.h"
#include "calc/ReferenceCalc.h"
#include "calc/ReferenceDecimal.h"

namespace vx {
namespace {

using Big = boost::multiprecision::cpp_int;
using Reference = reference::Decimal;
using enum Field;

bool fullRun() {
    const char* choice = std::getenv("VX_DIFFERENTIAL");
    if (choice != nullptr && std::string_view(choice) == "full") return true;
    if (choice != nullptr && std::string_view(choice) == "sample") return false;
#ifdef NDEBUG
    return true;
#else
    return false;
#endif
}

std::size_t howMany(std::size_t full, std::size_t sample) {
    return fullRun() ? full : sample;
}

// splitmix64: small, fast and the same everywhere, so a failing case can be found again.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    std::uint64_t below(std::uint64_t n) { return next() % n; }
    int between(int lo, int hi) {
        return lo + static_cast<int>(below(static_cast<std::uint64_t>(hi - lo + 1)));
    }
    bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }

private:
    std::uint64_t state_;
};

// The first few differences with their inputs, and how many there were.
class Differences {
public:
    void add(const std::string& what) {
        const std::lock_guard lock(mutex_);
        if (++count_ <= 20) shown_ += what + "\n";
    }
    std::size_t count() const { return count_; }
    const std::string& shown() const { return shown_; }

private:
    std::mutex mutex_;
    std::size_t count_ = 0;
    std::string shown_;
};

// Runs body(rng, differences) `total` times in chunks, each chunk with its own seed, so the
// cases do not depend on how many threads share them. The body returns whether it compared
// anything (a generator may find no case); returns how many did.
template <typename Body>
std::size_t inChunks(std::size_t total, std::uint64_t seed, Differences& differences, Body body) {
    constexpr std::size_t kChunk = 2048;
    const std::size_t chunks = (total + kChunk - 1) / kChunk;
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::atomic<std::size_t> nextChunk{0};
    std::atomic<std::size_t> compared{0};
    auto work = [&] {
        for (std::size_t c; (c = nextChunk.fetch_add(1)) < chunks;) {
            Rng rng(seed * 0x100000001b3u + c);
            const std::size_t end = std::min(total, (c + 1) * kChunk);
            std::size_t done = 0;
            for (std::size_t i = c * kChunk; i < end; ++i)
                if (body(rng, differences)) ++done;
            compared += done;
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& thread : pool) thread.join();
    return compared;
}

void expectNone(const Differences& differences, std::size_t compared, const char* what) {
    std::printf("%zu %s compared, %zu differences\n", compared, what, differences.count());
    EXPECT_EQ(differences.count(), 0u) << differences.shown();
}

std::string digits(Rng& rng, int n, bool leadingNonZero) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        const int lowest = i == 0 && leadingNonZero ? 1 : 0;
        out += static_cast<char>('0' + rng.between(lowest, 9));
    }
    return out;
}

// "-" when asked, the magnitude's digits, and a point before the last `scale` of them.
std::string withPoint(std::string magnitude, int scale, bool negative) {
    if (scale > 0) {
        const auto places = static_cast<std::size_t>(scale);
        if (magnitude.size() <= places) magnitude.insert(0, places + 1 - magnitude.size(), '0');
        magnitude.insert(magnitude.size() - places, ".");
    }
    return (negative ? "-" : "") + magnitude;
}

int digitCount(const Big& x) {
    return static_cast<int>(x.str().size());
}

// An operand for the arithmetic: anything from zero to beyond saturation, with the edges of
// the short paths (limb boundaries, powers of ten, rounding ties) well represented.
std::string operandText(Rng& rng) {
    const bool negative = rng.chance(50);
    switch (rng.below(9)) {
        case 0: {  // any digits, up to 40 whole and 32 places
            const int whole = rng.between(0, 40);
            const int places = rng.between(0, 32);
            std::string text = whole == 0 ? "0" : digits(rng, whole, true);
            if (places > 0) text += "." + digits(rng, places, false);
            return (negative ? "-" : "") + text;
        }
        case 1:
        case 2: {  // a magnitude next to a limb boundary (2^64, 2^128, 2^192) or a power of ten
            Big m = rng.chance(50)
                        ? Big(1) << (64 * rng.between(1, 3))
                        : boost::multiprecision::pow(Big(10), static_cast<unsigned>(rng.between(0, 71)));
            m += rng.between(-2, 2);
            if (m <= 0) m = 1;
            const int minimum = std::max(0, digitCount(m) - 40);
            return withPoint(m.str(), rng.between(minimum, std::max(minimum, 32)), negative);
        }
        case 3: {  // a field's value: up to nine digits, four places at most
            return withPoint(std::to_string(rng.below(1000000000)), rng.between(0, 4), negative);
        }
        case 4: {  // a tie or near tie for rounding at some place
            std::string m = digits(rng, rng.between(1, 20), true);
            const char* tails[] = {"5", "50", "49", "4999999", "5000001", "95", "05"};
            m += tails[rng.below(std::size(tails))];
            const int minimum = std::max(0, static_cast<int>(m.size()) - 40);
            return withPoint(m, rng.between(minimum, std::max(minimum, 32)), negative);
        }
        case 5: {  // at or beyond saturation
            if (rng.chance(50))
                return (negative ? "-" : "") + std::string(40, '9') + "." + std::string(32, '9');
            return (negative ? "-" : "") + digits(rng, rng.between(40, 45), true);
        }
        case 6: {  // a few units of the last places
            return withPoint(std::to_string(rng.between(1, 999)), rng.between(28, 32), negative);
        }
        case 7: {  // two limbs exactly at 32 places
            return withPoint(digits(rng, rng.between(20, 38), true), 32, negative);
        }
        default:
            return "0";
    }
}

std::uint64_t bitsOf(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

TEST(DifferentialTest, ArithmeticOnRandomAndEdgeOperands) {
    const std::size_t total = howMany(2'000'000, 40'000);
    Differences differences;
    const std::size_t compared = inChunks(total, 1, differences, [](Rng& rng, Differences& out) {
        const std::string ta = operandText(rng);
        const std::string tb = operandText(rng);
        const Decimal a = Decimal::fromText(ta).value();
        const Decimal b = Decimal::fromText(tb).value();
        const Reference ra = Reference::fromText(ta).value();
        const Reference rb = Reference::fromText(tb).value();
        auto same = [&](const std::string& what, const Decimal& x, const Reference& y) {
            const std::string got = x.toPlainText();
            const std::string expected = y.toPlainText();
            if (got != expected) out.add(what + ": " + got + " instead of " + expected);
        };
        same(ta + " + " + tb, a + b, ra + rb);
        same(ta + " - " + tb, a - b, ra - rb);
        same(ta + " * " + tb, a * b, ra * rb);
        same(ta + " / " + tb, a / b, ra / rb);
        same(tb + " / " + ta, b / a, rb / ra);
        same("-(" + ta + ")", -a, -ra);
        same("abs " + tb, b.abs(), rb.abs());
        const int places = rng.between(-1, 33);
        const std::string to = " to " + std::to_string(places) + " places";
        same(ta + " rounded" + to, a.rounded(places), ra.rounded(places));
        same(tb + " truncated" + to, b.truncated(places), rb.truncated(places));
        if (a.toFixed(places) != ra.toFixed(places)) out.add(ta + " fixed" + to);
        if (a.toInt64() != ra.toInt64()) out.add(ta + " as a whole number");
        if (bitsOf(a.toDouble()) != bitsOf(ra.toDouble())) out.add(ta + " as a double");
        if ((a <=> b) != (ra <=> rb) || (a == b) != (ra == rb)) out.add(ta + " compared with " + tb);
        if (a.sign() != ra.sign()) out.add(ta + " sign");
        return true;
    });
    expectNone(differences, compared, "operand pairs");
}

// --- decimal to double: the 16 most significant digits, rounded to the nearest double ---

// The decimal with n significant digits just below (or above) the exact midpoint between the
// double x and the next one up: where a reader that rounds wrongly shows it. Empty when that
// decimal needs more than 32 places or 40 whole digits.
std::string besideMidpoint(double x, int n, bool above) {
    int exponent = 0;
    const double fraction = std::frexp(x, &exponent);
    const auto mantissa = static_cast<std::int64_t>(std::ldexp(fraction, 53));
    // midpoint = (2 * mantissa + 1) * 2^(exponent - 54) = num / den
    Big num = Big(2 * mantissa + 1);
    Big den = 1;
    if (exponent - 54 >= 0) {
        num <<= (exponent - 54);
    } else {
        den <<= (54 - exponent);
    }
    // The power of ten that leaves n digits in front of the point.
    int e = static_cast<int>(std::floor(std::log10(x))) - (n - 1);
    Big q;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Big p = boost::multiprecision::pow(Big(10), static_cast<unsigned>(std::abs(e)));
        q = e >= 0 ? Big(num / (den * p)) : Big((num * p) / den);
        if (digitCount(q) > n) {
            ++e;
        } else if (digitCount(q) < n) {
            --e;
        } else {
            break;
        }
    }
    if (above) ++q;
    if (-e > 32 || digitCount(q) + e > 40) return {};
    if (e >= 0) return q.str() + std::string(static_cast<std::size_t>(e), '0');
    return withPoint(q.str(), -e, false);
}

// A double of random bits within [10^-32, 10^40).
double randomDouble(Rng& rng, int lowestPower, int highestPower) {
    const double power = std::pow(10.0, rng.between(lowestPower, highestPower));
    const double fraction = 1.0 + std::ldexp(static_cast<double>(rng.next() >> 11), -53) * 9.0;
    return power * fraction;
}

TEST(DifferentialTest, ToDoubleRoundsLikeTheReference) {
    const std::size_t total = howMany(4'000'000, 60'000);
    Differences differences;
    const std::size_t compared = inChunks(total, 2, differences, [](Rng& rng, Differences& out) {
        std::string text;
        switch (rng.below(4)) {
            case 0: {  // any digits at any scale
                const int places = rng.between(0, 32);
                const int whole = rng.between(0, 40);
                text = (whole == 0 ? "0" : digits(rng, whole, true)) +
                       (places > 0 ? "." + digits(rng, places, false) : "");
                break;
            }
            case 1:
            case 2: {  // beside a midpoint between doubles, with each count of digits up to 20
                const int n = rng.between(1, 20);
                text = besideMidpoint(randomDouble(rng, -31, 39), n, rng.chance(50));
                break;
            }
            default: {  // exactly a midpoint: odd 54-bit multiples of 5^e, times 10^e
                const int e = rng.between(0, 22);
                const Big five = boost::multiprecision::pow(Big(5), static_cast<unsigned>(e));
                const Big lowest = ((Big(1) << 53) + five - 1) / five;
                const Big highest = (Big(1) << 54) / five;
                if (lowest >= highest) break;
                Big odd = lowest + Big(rng.next()) % (highest - lowest);
                if (odd % 2 == 0) odd += odd + 1 < highest ? 1 : -1;
                Big d = odd;
                while (rng.chance(50) && d * 2 < Big(10000000000000000ull)) d *= 2;
                if (d >= Big(10000000000000000ull)) break;
                text = d.str() + std::string(static_cast<std::size_t>(e), '0');
                if (static_cast<int>(text.size()) > 40) text.clear();
                break;
            }
        }
        if (text.empty()) return false;
        if (rng.chance(50)) text.insert(0, "-");
        const double got = Decimal::fromText(text).value().toDouble();
        const double expected = Reference::fromText(text).value().toDouble();
        if (bitsOf(got) != bitsOf(expected)) out.add(text);
        return true;
    });
    expectNone(differences, compared, "decimal to double conversions");
}

// --- double to decimal: 15 significant digits, half away from zero, then 32 places ---

TEST(DifferentialTest, FromDoubleRoundsLikeTheReference) {
    const std::size_t total = howMany(4'000'000, 60'000);
    Differences differences;
    auto check = [](double x, Differences& out) {
        const std::string got = Decimal::fromDouble(x).toPlainText();
        const std::string expected = Reference::fromDouble(x).toPlainText();
        if (got != expected) {
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", x);
            out.add(std::string(text) + ": " + got + " instead of " + expected);
        }
    };
    const double specials[] = {0.0,
                               -0.0,
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::max(),
                               1e-34,
                               5e-33,
                               1e-32,
                               1e40,
                               1e41,
                               9007199254740993.0,
                               0.5,
                               2.344999999999999};
    for (double x : specials) {
        for (double y : {x, std::nextafter(x, -INFINITY), std::nextafter(x, INFINITY)}) {
            check(y, differences);
            check(-y, differences);
        }
    }
    const std::size_t compared = inChunks(total, 3, differences, [&check](Rng& rng, Differences& out) {
        double x = 0.0;
        switch (rng.below(5)) {
            case 0:  // random bits over the whole range, beyond it on both sides
                x = randomDouble(rng, -37, 42);
                break;
            case 1: {  // next to a tie of the 15th digit: q.5 in units of that digit
                char text[48];
                std::snprintf(text, sizeof text, "%llu5e%d",
                              static_cast<unsigned long long>(100000000000000u + rng.below(900000000000000u)),
                              rng.between(-50, 26));
                x = std::strtod(text, nullptr);
                break;
            }
            case 2: {  // exactly a tie of the 15th digit: (2q + 1) / 2 * 10^e as a double
                const int e = rng.between(-21, 1);
                const int k = std::max(0, -e);
                const auto five = static_cast<std::uint64_t>(std::llround(std::pow(5.0, k)));
                const std::uint64_t lowest = 200000000000001u / five + 1;
                std::uint64_t highest = 1999999999999999u / five;
                if (e == 1) highest = std::min<std::uint64_t>(highest, (std::uint64_t{1} << 53) / 5);
                if (lowest >= highest) return false;
                const std::uint64_t odd = (lowest + rng.below(highest - lowest)) | 1;
                x = e >= 0 ? std::ldexp(static_cast<double>(odd * (e == 1 ? 5 : 1)), e - 1)
                           : std::ldexp(static_cast<double>(odd), -k - 1);
                break;
            }
            case 3: {  // next to a tie of the 32nd place, for values below 10^-18
                char text[48];
                std::snprintf(text, sizeof text, "%llu.5e-32",
                              static_cast<unsigned long long>(rng.below(10000000000000000u)));
                x = std::strtod(text, nullptr);
                break;
            }
            default:  // the values of a design
                x = randomDouble(rng, -6, 6);
                break;
        }
        if (rng.chance(50)) x = -x;
        const int steps = rng.between(0, 2);
        for (int step = 0; step < steps; ++step) x = std::nextafter(x, rng.chance(50) ? -INFINITY : INFINITY);
        check(x, out);
        return true;
    });
    expectNone(differences, compared, "double to decimal conversions");
}

// --- whole designs ---

struct DesignField {
    Field field;
    double lowest;  // realistic entries, Imperial
    double highest;
    int zeroPercent;  // how often the entry is zero (a default, or no measurement)
    bool length;      // scaled by 25.4 in the Metric unit system
};

// The entries of a design, and the computed fields that a run reads before it writes them
// (the previous coil length for RAT, MRR when MBW is zero).
constexpr DesignField kDesignFields[] = {
    {F, 0.5, 60, 0, false},     {CD, 0.25, 12, 0, true},   {LD, 1, 20, 0, false},
    {WD, 0.005, 0.25, 0, true}, {SP, 0.005, 0.5, 0, true}, {CCD, 0.25, 10, 0, true},
    {MBW, 1, 900, 70, false},   {FAC, 0.5, 99, 50, false}, {PCCD, 0.25, 12, 50, true},
    {SCD, 0.25, 10, 50, true},  {DPS, 1, 90, 50, false},   {CL, 0, 10, 30, true},
    {MRR, 0, 200, 50, false},
};

std::string designValue(Rng& rng, const DesignField& f, UnitSystem units) {
    const Shape shape = fieldDef(f.field).shape;
    const int pick = rng.between(0, 99);
    if (pick < 70) {  // realistic, with the field's places
        if (rng.between(0, 99) < f.zeroPercent) return "0";
        const double scale = f.length && units == UnitSystem::Metric ? 25.4 : 1.0;
        const double unit = std::pow(10.0, shape.places);
        const auto lo = static_cast<std::uint64_t>(f.lowest * scale * unit);
        const auto hi = static_cast<std::uint64_t>(f.highest * scale * unit);
        return withPoint(std::to_string(lo + rng.below(hi - lo + 1)), shape.places, false);
    }
    const std::string largest(static_cast<std::size_t>(shape.digits), '9');
    if (pick < 90) {  // anything the field can hold, either sign
        return withPoint(std::to_string(rng.below(std::stoull(largest) + 1)), shape.places, rng.chance(30));
    }
    switch (rng.below(6)) {  // the edges of the field
        case 0:
            return "0";
        case 1:
            return withPoint("1", shape.places, rng.chance(50));
        case 2:
            return withPoint(largest, shape.places, rng.chance(50));
        case 3:
            return rng.chance(50) ? "1" : "-1";
        case 4:
            return withPoint(largest + "9", shape.places, rng.chance(50));  // beyond: saturates
        default:
            return withPoint(std::to_string(rng.below(1000)), shape.places + 1, false);  // a tie
    }
}

TEST(DifferentialTest, DesignsRecalculateLikeTheReference) {
    const std::size_t total = howMany(1'000'000, 10'000);
    Differences differences;
    const std::size_t compared = inChunks(total, 4, differences, [](Rng& rng, Differences& out) {
        const UnitSystem units = rng.chance(50) ? UnitSystem::Metric : UnitSystem::Imperial;
        const auto referenceUnits = static_cast<reference::UnitSystem>(units);
        Record record;
        reference::Record expected;
        std::string entries;
        for (const auto& f : kDesignFields) {
            const std::string text = designValue(rng, f, units);
            record.set(f.field, Decimal::fromText(text).value());
            expected.set(f.field, Reference::fromText(text).value());
            entries += std::string(fieldDef(f.field).key) + "=" + text + " ";
        }
        auto compare = [&](const char* after) {
            for (const auto& def : fieldTable()) {
                const std::string got = record[def.field].toPlainText();
                const std::string want = expected[def.field].toPlainText();
                if (got != want || record.saturated(def.field) != expected.saturated(def.field)) {
                    out.add(std::string(units == UnitSystem::Metric ? "Metric " : "Imperial ") + entries +
                            "after " + after + ": " + std::string(def.key) + " " + got + " instead of " +
                            want);
                    return;
                }
            }
        };
        fullRecalculation(record, units);
        reference::fullRecalculation(expected, referenceUnits);
        compare("the full recalculation");
        for (int i = 0; i < 2; ++i) {
            const auto trigger = static_cast<PartialTrigger>(rng.below(6));
            partialRecalculation(record, trigger, units);
            reference::partialRecalculation(expected, static_cast<reference::PartialTrigger>(trigger),
                                            referenceUnits);
        }
        compare("two partial recalculations");
        fullRecalculation(record, units);
        reference::fullRecalculation(expected, referenceUnits);
        compare("a second full recalculation");
        return true;
    });
    expectNone(differences, compared, "designs");
}

}  // namespace
}  // namespace vx
