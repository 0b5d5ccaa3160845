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
#include "calc/ValueText.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant failed: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t selector = data[0];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    // Any text converts, and stored into any field it ends within the field's capacity.
    vx::Decimal loaded = vx::parseValueText(text);
    const auto& def = vx::fieldTable()[selector % vx::kFieldCount];
    vx::Record record;
    record.set(def.field, loaded);
    const vx::Decimal stored = record.get(def.field);
    check(stored.abs() <= def.shape.largest(), "stored value within capacity");
    check(stored == stored.rounded(def.shape.places), "stored value has the field's places");

    // Plain text reads back exactly, through both the exact reader and the load conversion.
    const std::string plain = stored.toPlainText();
    auto exact = vx::Decimal::fromText(plain);
    check(exact.has_value() && *exact == stored, "plain text reads back exactly");
    check(vx::parseValueText(plain) == stored, "load conversion reads plain text back");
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
        auto back = picture->parseEntry(shown);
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
