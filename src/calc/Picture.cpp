// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/Picture.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/Text.h"

namespace vx {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a small whole number at `text[i]`; nullopt when there are no digits.
std::optional<int> readNumber(std::string_view text, std::size_t& i) {
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    int value = 0;
    const auto result = std::from_chars(text.data() + start, text.data() + i, value);
    if (start == i || result.ec != std::errc{} || value > 255) return std::nullopt;
    return value;
}

}  // namespace

std::optional<NumericPicture> NumericPicture::parse(std::string_view picture) {
    if (picture.empty() || (picture[0] != 'n' && picture[0] != 'N')) return std::nullopt;
    NumericPicture out;
    std::size_t i = 1;
    if (i < picture.size() && picture[i] == '-') {
        out.minus = true;
        ++i;
    }
    const auto width = readNumber(picture, i);
    if (!width || *width == 0) return std::nullopt;
    out.width = *width;
    if (i < picture.size() && picture[i] == '.') {
        ++i;
        const auto places = readNumber(picture, i);
        if (!places || *places > Decimal::kPlaces) return std::nullopt;
        out.places = *places;
    }
    if (i != picture.size()) return std::nullopt;
    return out;
}

std::string NumericPicture::formatTrimmed(const Decimal& value) const {
    const std::string fixed = value.toFixed(places);
    std::string_view digits = fixed;
    const bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.remove_prefix(1);
    const bool sign = negative && minus;
    // The whole digits in threes with commas, copied a group at a time.
    const std::size_t point = std::min(digits.find('.'), digits.size());
    const std::size_t commas = (point - 1) / 3;
    const std::size_t length = (sign ? 1 : 0) + digits.size() + commas;
    if (length > static_cast<std::size_t>(width)) return std::string(static_cast<std::size_t>(width), '#');
    std::string text(length, ',');
    char* p = text.data();
    if (sign) *p++ = '-';
    const std::size_t lead = point - 3 * commas;
    std::memcpy(p, digits.data(), lead);
    p += lead;
    for (std::size_t k = lead; k < point; k += 3) {
        std::memcpy(p + 1, digits.data() + k, 3);  // after the comma already in place
        p += 4;
    }
    std::memcpy(p, digits.data() + point, digits.size() - point);
    return text;
}

std::string NumericPicture::format(const Decimal& value) const {
    const std::string text = formatTrimmed(value);
    const auto w = static_cast<std::size_t>(width);
    if (text.size() >= w) return text;
    std::string padded(w - text.size(), ' ');
    padded += text;
    return padded;
}

EntryReading NumericPicture::readEntry(std::string_view text, int wholeDigits) const {
    EntryReading reading;
    auto refuse = [&](EntryProblem problem) {
        reading.problem = problem;
        return reading;
    };
    if (static_cast<int>(text.size()) > width) return refuse(EntryProblem::Width);
    const std::string_view number = trim(text);
    // With a '.' in the text, commas group digits; without one, a comma is the decimal point.
    const bool commasGroup = number.find('.') != std::string_view::npos;
    std::string literal;
    bool seenDigit = false;
    bool seenPoint = false;
    int fractionDigits = 0;
    int significantWholeDigits = 0;
    for (std::size_t i = 0; i < number.size(); ++i) {
        const char c = number[i];
        const bool point = c == '.' || (c == ',' && !commasGroup);
        if (c == ' ') return refuse(EntryProblem::Blank);
        if (c == '-') {
            if (!minus) return refuse(EntryProblem::Minus);
            if (i != 0) return refuse(EntryProblem::MinusNotFirst);
            literal += c;
        } else if (point) {
            if (places == 0) return refuse(EntryProblem::Point);
            if (seenPoint) return refuse(EntryProblem::SecondPoint);
            seenPoint = true;
            literal += '.';
        } else if (c == ',') {
            if (seenPoint) return refuse(EntryProblem::CommaAfterPoint);
        } else if (isDigit(c)) {
            if (seenPoint) {
                if (++fractionDigits > places) return refuse(EntryProblem::Places);
            } else if (significantWholeDigits > 0 || c != '0') {
                if (++significantWholeDigits > wholeDigits) return refuse(EntryProblem::WholeDigits);
            }
            seenDigit = true;
            literal += c;
        } else {
            return refuse(EntryProblem::NotANumber);
        }
    }
    // A cleared field reads as zero; a lone minus or point is not a number yet.
    if (literal.empty()) {
        reading.value = Decimal();
    } else if (seenDigit) {
        reading.value = Decimal::fromText(literal);
    }
    return reading;
}

std::optional<Decimal> NumericPicture::parseEntry(std::string_view text) const {
    return readEntry(text).value;
}

}  // namespace vx
