// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Trimming, the one place for it: which characters count as blanks is the caller's business
// (a designer name pads with spaces, a profile file trims seven kinds of blank).

#include <string_view>

namespace vx {

inline constexpr std::string_view kSpace = " ";

constexpr std::string_view rtrim(std::string_view text, std::string_view blanks = kSpace) {
    const auto last = text.find_last_not_of(blanks);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

constexpr std::string_view ltrim(std::string_view text, std::string_view blanks = kSpace) {
    const auto first = text.find_first_not_of(blanks);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

constexpr std::string_view trim(std::string_view text, std::string_view blanks = kSpace) {
    return rtrim(ltrim(text, blanks), blanks);
}

}  // namespace vx
