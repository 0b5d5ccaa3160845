// SPDX-License-Identifier: GPL-3.0-or-later
// The decimal rules: exact sums, 32-place products, 31-place quotients, division by or
// of zero, rounding half away from zero, the conversions through double, pi.

#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <limits>
#include <string>

#include "calc/Decimal.h"

namespace vx {
namespace {

Decimal d(std::string_view text) {
    auto value = Decimal::fromText(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Decimal());
}

struct ArithmeticCase {
    const char* a;
    char op;
    const char* b;
    const char* expected;
};

TEST(DecimalTest, ArithmeticFollowsTheRules) {
    const ArithmeticCase cases[] = {
        {"0.1", '+', "0.2", "0.3"},
        {"99999.99", '+', "0.01", "100000"},
        {"-2.5", '-', "-2.5", "0"},
        {"1", '/', "0", "0"},
        {"0", '/', "0", "0"},
        {"0", '/', "7", "0"},
        {"1", '/', "3", "0.3333333333333333333333333333333"},
        {"2", '/', "3", "0.6666666666666666666666666666667"},
        {"-2", '/', "3", "-0.6666666666666666666666666666667"},
        {"2", '/', "-3", "-0.6666666666666666666666666666667"},
        {"1", '/', "8", "0.125"},
        // The 32nd digit decides the 31st: 1/16 * 10^-28 = 0.00...00625 (32 places).
        {"0.0000000000000000000000000001", '/', "16", "0.0000000000000000000000000000063"},
        {"0.00000000000000000000000000000001", '*', "0.5", "0"},
        {"-1.5", '*', "0.00000000000000000000000000000001", "-0.00000000000000000000000000000001"},
        {"0.546", '*', "6", "3.276"},
        {"-3", '*', "-4", "12"},
        {"300", '/', "7.1", "42.2535211267605633802816901408451"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
        Decimal result;
        switch (c.op) {
            case '+':
                result = d(c.a) + d(c.b);
                break;
            case '-':
                result = d(c.a) - d(c.b);
                break;
            case '*':
                result = d(c.a) * d(c.b);
                break;
            default:
                result = d(c.a) / d(c.b);
                break;
        }
        EXPECT_EQ(result.toPlainText(), c.expected);
    }
}

TEST(DecimalTest, PiIsTheWindowsDecimal) {
    EXPECT_EQ(pi().toPlainText(), "3.1415926535898");
    EXPECT_EQ(((pi() * Decimal::fromInt(2)) * d("7.1")).toPlainText(), "44.61061568097516");
}

TEST(DecimalTest, RoundingIsHalfAwayFromZeroWithoutNegativeZero) {
    struct Case {
        const char* value;
        int places;
        const char* fixed;
        const char* plain;
    };
    const Case cases[] = {
        {"2.345", 2, "2.35", "2.35"},  {"-2.345", 2, "-2.35", "-2.35"},   {"0.0049", 2, "0.00", "0"},
        {"0.005", 2, "0.01", "0.01"},  {"-0.004", 2, "0.00", "0"},        {"-0.005", 2, "-0.01", "-0.01"},
        {"9.9995", 3, "10.000", "10"}, {"-99.995", 2, "-100.00", "-100"}, {"5.335", 2, "5.34", "5.34"},
        {"28.1008", 0, "28", "28"},    {"0.0403", 3, "0.040", "0.04"},    {"0.0405", 3, "0.041", "0.041"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.places));
        EXPECT_EQ(d(c.value).toFixed(c.places), c.fixed);
        EXPECT_EQ(d(c.value).rounded(c.places).toPlainText(), c.plain);
    }
    EXPECT_EQ(d("-2.349").truncated(1).toPlainText(), "-2.3");
    EXPECT_EQ(d("-0.9").truncated().toPlainText(), "0");
    EXPECT_EQ(d("-7.9").toInt64(), -7);
}

TEST(DecimalTest, FromDoubleRoundsToFifteenSignificantDigits) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {2.344999999999999, "2.345"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {-2.0 / 3.0, "-0.666666666666667"},
        {123456789.123456789, "123456789.123457"},
        {28.100800477, "28.1008004770000"},
        {1e-20, "0.00000000000000000001"},
        {-0.0264, "-0.0264"},
        {1e-40, "0"},
        {-0.0, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
        {-std::numeric_limits<double>::infinity(), "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Trailing zeros are not part of the plain text.
        std::string expected = c.expected;
        if (expected.find('.') != std::string::npos) {
            while (expected.back() == '0') expected.pop_back();
            if (expected.back() == '.') expected.pop_back();
        }
        EXPECT_EQ(Decimal::fromDouble(c.value).toPlainText(), expected);
    }
    // Two roundings in a row: 2.34500000000000 then 2 places.
    EXPECT_EQ(Decimal::fromDouble(2.344999999999999).rounded(2).toPlainText(), "2.35");
    // Far beyond any field it saturates instead of wrapping.
    EXPECT_GT(Decimal::fromDouble(1e300), Decimal::fromInt(1000000000));
    EXPECT_LT(Decimal::fromDouble(-1e300), Decimal::fromInt(-1000000000));
}

TEST(DecimalTest, ToDoubleUsesSixteenSignificantDigits) {
    struct Case {
        const char* value;
        double expected;
    };
    const Case cases[] = {
        {"0.1", 0.1},
        {"-2100.86", -2100.86},
        {"0", 0.0},
        {"1234567890.123456789", 1234567890.123456},
        {"0.3333333333333333333333333333333", 0.3333333333333333},
        {"0.00000000000000000000000000000001", 1e-32},
        {"7100000", 7100000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(d(c.value).toDouble(), c.expected);
    }
}

// Where a shortcut through a library conversion would go wrong: a double exactly half way at
// its 15th digit goes away from zero (a 15-digit to_chars rounds it to even), the second
// rounding to 32 places follows the first, and a decimal exactly half way between two doubles
// goes to the even one after its 16th digit, further digits dropped first.
TEST(DecimalTest, ConversionsAtTheirTies) {
    struct FromCase {
        double value;
        const char* expected;
    };
    const FromCase from[] = {
        {1234567890123.125, "1234567890123.13"},
        {-1234567890123.125, "-1234567890123.13"},
        {123456789012344.5, "123456789012345"},
        {1.5e-32, "0.00000000000000000000000000000002"},
        {-2.5e-32, "-0.00000000000000000000000000000003"},
        {4.9999999999999996e-33, "0.00000000000000000000000000000001"},
    };
    for (const auto& c : from) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Decimal::fromDouble(c.value).toPlainText(), c.expected);
    }
    struct ToCase {
        const char* value;
        double expected;
    };
    const ToCase to[] = {
        {"9007199254740993", 9007199254740992.0},     {"9007199254740995", 9007199254740996.0},
        {"-9007199254740993", -9007199254740992.0},   {"0.30000000000000004999", 0.3},
        {"123456789012345678", 123456789012345600.0},
    };
    for (const auto& c : to) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(d(c.value).toDouble(), c.expected);
    }
}

TEST(DecimalTest, LiteralsAreExactDecimalsOnly) {
    const char* rejected[] = {"",   "-",  ".",  "abc",   "1e2", "1,5",
                              "+1", " 1", "1 ", "1.2.3", "--1", "0.000000000000000000000000000000001"};
    for (const char* text : rejected) EXPECT_FALSE(Decimal::fromText(text).has_value()) << text;
    EXPECT_EQ(d("-0").toPlainText(), "0");
    EXPECT_EQ(d("007.50").toPlainText(), "7.5");
    EXPECT_EQ(d(".5").toPlainText(), "0.5");
    // A literal far beyond every field saturates instead of wrapping.
    const Decimal huge = d(std::string(200, '9'));
    EXPECT_GT(huge, Decimal::fromInt(std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(huge * huge, huge);
    EXPECT_EQ(huge.toInt64(), std::numeric_limits<std::int64_t>::max());
}

TEST(DecimalTest, ComparisonsAreExact) {
    EXPECT_LT(d("0.99999999999999999999999999999999"), Decimal::fromInt(1));
    EXPECT_EQ(d("2.50"), d("2.5"));
    EXPECT_GT(d("-0.01"), d("-0.02"));
    EXPECT_EQ(d("-3").abs(), d("3"));
    EXPECT_EQ(d("-3").sign(), -1);
    EXPECT_TRUE(Decimal().isZero());
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// Reference arithmetic straight from the rules, on plain big integers, for random operands.
using Big = boost::multiprecision::cpp_int;

Big scaledOf(const std::string& text) {
    const bool negative = text[0] == '-';
    std::string digits = text.substr(negative ? 1 : 0);
    const auto point = digits.find('.');
    std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
    digits = digits.substr(0, point);
    fraction.resize(32, '0');
    std::string all = digits + fraction;
    all.erase(0, std::min(all.find_first_not_of('0'), all.size() - 1));  // no octal prefix
    Big value(all);
    return negative ? Big(-value) : value;
}

std::string textOf(Big scaled) {
    const bool negative = scaled < 0;
    if (negative) scaled = -scaled;
    std::string digits = scaled.str();
    if (digits.size() < 33) digits.insert(0, 33 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - 32);
    std::string fraction = digits.substr(digits.size() - 32);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (scaled == 0) return "0";
    return (negative ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
}

Big roundedQuotient(const Big& a, const Big& b) {
    Big q = (abs(a) * boost::multiprecision::pow(Big(10), 31)) / abs(b);
    const Big r = abs(a) * boost::multiprecision::pow(Big(10), 31) - q * abs(b);
    if (r * 2 >= abs(b)) ++q;
    q *= 10;
    return (a < 0) != (b < 0) ? Big(-q) : q;
}

TEST(DecimalTest, RandomOperandsMatchTheReference) {
    std::uint64_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return seed >> 33;
    };
    auto randomText = [&] {
        std::string text = next() % 2 ? "-" : "";
        const int whole = static_cast<int>(next() % 19);  // products stay below saturation
        const int places = static_cast<int>(next() % 33);
        text += std::to_string(next() % 10);
        for (int i = 0; i < whole; ++i) text += static_cast<char>('0' + next() % 10);
        if (places > 0) {
            text += '.';
            for (int i = 0; i < places; ++i) text += static_cast<char>('0' + next() % 10);
        }
        return text;
    };
    for (int i = 0; i < 3000; ++i) {
        const std::string a = randomText();
        const std::string b = randomText();
        SCOPED_TRACE(a + " and " + b);
        const Decimal x = *Decimal::fromText(a);
        const Decimal y = *Decimal::fromText(b);
        const Big sa = scaledOf(a);
        const Big sb = scaledOf(b);
        EXPECT_EQ((x * y).toPlainText(), textOf((sa * sb) / boost::multiprecision::pow(Big(10), 32)));
        if (sa != 0 && sb != 0) {
            EXPECT_EQ((x / y).toPlainText(), textOf(roundedQuotient(sa, sb)));
        }
        for (int places : {0, 2, 3, 4, 31}) {
            const Big unit = boost::multiprecision::pow(Big(10), static_cast<unsigned>(32 - places));
            Big q = abs(sa) / unit;
            if ((abs(sa) - q * unit) * 2 >= unit) ++q;
            EXPECT_EQ(x.rounded(places).toPlainText(), textOf(sa < 0 ? Big(-q * unit) : Big(q * unit)));
        }
        EXPECT_EQ((x + y).toPlainText(), textOf(sa + sb));
        EXPECT_EQ(x.toPlainText(), textOf(sa));
    }
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// Long division of wide values where random operands all but never go: the digit estimate at
// its largest, and the step that adds the divisor back. A dividend at 31 places over a whole
// divisor puts the limbs below exactly into the division.
TEST(DecimalTest, LongDivisionEdgesMatchTheReference) {
    const Big limb = Big(1) << 64;
    const struct {
        Big dividend;
        Big divisor;
    } cases[] = {
        // the estimate at 2^64 - 1
        {limb * limb, limb + 1},
        {limb * limb + 2, limb + 1},
        {limb * limb * limb, limb + 1},
        // the divisor added back
        {limb * limb * limb, limb * limb + 1},
        {limb * limb * limb + 2, limb * limb + 1},
        {limb * limb * limb - 1, limb * limb - 1},
    };
    for (const auto& c : cases) {
        const std::string a = textOf(c.dividend * 10);
        const std::string b = textOf(c.divisor * boost::multiprecision::pow(Big(10), 32));
        SCOPED_TRACE(a + " / " + b);
        const Decimal quotient = *Decimal::fromText(a) / *Decimal::fromText(b);
        EXPECT_EQ(quotient.toPlainText(), textOf(roundedQuotient(scaledOf(a), scaledOf(b))));
    }
}

}  // namespace
}  // namespace vx
