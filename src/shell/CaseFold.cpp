// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CaseFold.h"

#include <algorithm>

#include "shell/UnicodeTables.h"

namespace vx::shell {

namespace {

char32_t lookUp(std::span<const unicode::CodePair> table, char32_t c) {
    const auto it =
        std::lower_bound(table.begin(), table.end(), c,
                         [](const unicode::CodePair& pair, char32_t key) { return pair.from < key; });
    return it != table.end() && it->from == c ? it->to : c;
}

// The blocks of combining diacritical marks; other combining marks (vowel signs of Indic
// scripts and the like) are letters of their own as far as the order is concerned.
bool isDiacriticalMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

namespace detail {

std::size_t decodeUtf8(std::string_view bytes, std::size_t i, char32_t& c) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1Fu;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0Fu;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > bytes.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if (!isContinuation(byte(i + k))) return 0;
        c = (c << 6) | (byte(i + k) & 0x3Fu);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

}  // namespace detail

void appendUtf8(std::string& out, char32_t c) {
    const auto put = [&](unsigned value) { out += static_cast<char>(value); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

char32_t foldCase(char32_t c) {
    return lookUp(unicode::simpleFolding(), c);
}

std::string foldCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    forEachCodePoint(
        utf8, [&](char32_t c) { appendUtf8(out, foldCase(c)); }, [&](char b) { out += b; });
    return out;
}

std::string sortKey(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    forEachCodePoint(
        utf8,
        [&](char32_t c) {
            if (isDiacriticalMark(c)) return;
            appendUtf8(out, lookUp(unicode::baseLetters(), foldCase(c)));
        },
        [&](char b) { out += b; });
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    bool valid = true;
    forEachCodePoint(
        bytes, [](char32_t) {}, [&](char) { valid = false; });
    return valid;
}

}  // namespace vx::shell
