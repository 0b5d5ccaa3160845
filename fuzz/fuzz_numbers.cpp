// SPDX-License-Identifier: GPL-3.0-or-later
// The numeric text conversions and the numeric pictures against the decimal type's own
// exact arithmetic: whatever the input, formatting and reading back agree.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/Decimal.h"
#include "calc/Picture.h"
#include "calc/Record.h"
#include "files/FileText.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant failed: %s\n", what);
        std::abort();
    }
}

// The load conversion worked out exactly: every digit kept, the exponent taken as it is
// (clamped only where the value is zero or saturated either way), then cut to 32 places.
vx::Decimal referenceValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    std::string digits;  // significant digits
    std::int64_t point = 0;
    bool any = false;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (; i < text.size() && isDigit(text[i]); ++i) {
        any = true;
        if (digits.empty() && text[i] == '0') continue;
        digits += text[i];
        ++point;
    }
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        for (++i; i < text.size() && isDigit(text[i]); ++i) {
            any = true;
            if (digits.empty() && text[i] == '0') {
                --point;
                continue;
            }
            digits += text[i];
        }
    }
    if (!any || digits.empty()) return vx::Decimal();
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        bool minusExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) minusExponent = text[j++] == '-';
        std::int64_t exponent = 0;
        for (; j < text.size() && isDigit(text[j]); ++j) {
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[j] - '0');
        }
        point += minusExponent ? -exponent : exponent;
    }
    if (point > 50) point = 50;  // beyond every field: saturates
    if (point + vx::Decimal::kPlaces <= 0) return vx::Decimal();
    std::string literal = negative ? "-" : "";
    if (point <= 0) {
        literal += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else {
        while (static_cast<std::int64_t>(digits.size()) < point) digits += '0';
        literal += digits.substr(0, static_cast<std::size_t>(point));
        if (digits.size() > static_cast<std::size_t>(point)) literal += "." + digits.substr(point);
    }
    const std::size_t dot = literal.find('.');
    if (dot != std::string::npos && literal.size() - dot - 1 > vx::Decimal::kPlaces) {
        literal.resize(dot + 1 + vx::Decimal::kPlaces);
    }
    auto value = vx::Decimal::fromText(literal);
    check(value.has_value(), "reference literal reads");
    return *value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t selector = data[0];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    // Any text converts, and stored into any field it ends within the field's capacity.
    vx::Decimal loaded = vx::files::parseValueText(text);
    const auto& def = vx::fieldTable()[selector % vx::kFieldCount];
    vx::Record record;
    record.set(def.field, loaded);
    const vx::Decimal stored = record.get(def.field);

    // The conversion is exact: it gives what the digits say, cut to 32 places.
    vx::Record reference;
    reference.set(def.field, referenceValue(text));
    check(reference.get(def.field) == stored, "load conversion agrees with the exact value");
    check(stored.abs() <= def.shape.largest(), "stored value within capacity");
    check(stored == stored.rounded(def.shape.places), "stored value has the field's places");

    // Plain text reads back exactly, through both the exact reader and the load conversion.
    const std::string plain = stored.toPlainText();
    auto exact = vx::Decimal::fromText(plain);
    check(exact.has_value() && *exact == stored, "plain text reads back exactly");
    check(vx::files::parseValueText(plain) == stored, "load conversion reads plain text back");
    check(plain != "-0", "no negative zero");

    // Through a picture the value shows rounded to the picture's places; the entry reader
    // gives that rounded value back (a picture without a minus shows the magnitude).
    const int width = 4 + selector % 14;
    const int places = (selector / 14) % 5;
    const bool minus = (selector & 0x80) != 0;
    std::string pictureText = "n" + std::string(minus ? "-" : "") + std::to_string(width);
    if (places > 0) pictureText += "." + std::to_string(places);
    auto picture = vx::NumericPicture::parse(pictureText);
    check(picture.has_value(), "picture parses");
    const std::string shown = picture->formatTrimmed(stored);
    const std::string padded = picture->format(stored);
    check(static_cast<int>(padded.size()) == width, "padded text has the picture's width");
    if (shown.find('#') == std::string::npos) {
        // The field offers the text without its group commas to be typed over.
        std::string editable = shown;
        std::erase(editable, ',');
        auto back = picture->parseEntry(editable);
        check(back.has_value(), "shown text is an acceptable entry");
        vx::Decimal expected = stored.rounded(places);
        if (!minus) expected = expected.abs();
        check(*back == expected, "shown text reads back as the rounded value");
    }

    // Double conversions never produce anything that breaks the arithmetic.
    const double d = stored.toDouble();
    const vx::Decimal again = vx::Decimal::fromDouble(d);
    check((again - stored).abs() <= stored.abs() * vx::Decimal::fromText("0.00000000000001").value() +
                                        vx::Decimal::fromText("0.0000000001").value(),
          "double round trip stays within 15 significant digits");
    return 0;
}
