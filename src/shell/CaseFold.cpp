// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CaseFold.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
#include <vector>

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

bool inRanges(std::span<const unicode::CodeRange> ranges, char32_t c) {
    const auto it =
        std::upper_bound(ranges.begin(), ranges.end(), c,
                         [](char32_t key, const unicode::CodeRange& range) { return key < range.first; });
    return it != ranges.begin() && c <= std::prev(it)->last;
}

// A byte that is not UTF-8 travels through normalization as a value past every code point.
constexpr char32_t kRawByte = 0x110000;

unsigned combiningClass(char32_t c) {
    const auto table = unicode::combiningClasses();
    const auto it =
        std::lower_bound(table.begin(), table.end(), c,
                         [](const unicode::CodePair& pair, char32_t key) { return pair.from < key; });
    return it != table.end() && it->from == c ? static_cast<unsigned>(it->to) : 0;
}

// Hangul syllables are composed and decomposed by arithmetic.
constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr char32_t kLCount = 19, kVCount = 21, kTCount = 28, kNCount = kVCount * kTCount,
                   kSCount = kLCount * kNCount;

void decompose(char32_t c, std::vector<char32_t>& out) {
    if (c >= kSBase && c < kSBase + kSCount) {
        const char32_t index = c - kSBase;
        out.push_back(kLBase + index / kNCount);
        out.push_back(kVBase + (index % kNCount) / kTCount);
        if (index % kTCount != 0) out.push_back(kTBase + index % kTCount);
        return;
    }
    const auto table = unicode::decompositions();
    const auto it =
        std::lower_bound(table.begin(), table.end(), c,
                         [](const unicode::Decomposition& d, char32_t key) { return d.from < key; });
    if (c >= kRawByte || it == table.end() || it->from != c) {
        out.push_back(c);
        return;
    }
    decompose(it->first, out);
    if (it->second != 0) decompose(it->second, out);
}

std::optional<char32_t> compose(char32_t first, char32_t second) {
    if (first >= kLBase && first < kLBase + kLCount && second >= kVBase && second < kVBase + kVCount)
        return kSBase + ((first - kLBase) * kVCount + (second - kVBase)) * kTCount;
    if (first >= kSBase && first < kSBase + kSCount && (first - kSBase) % kTCount == 0 && second > kTBase &&
        second < kTBase + kTCount)
        return first + (second - kTBase);
    const auto table = unicode::compositions();
    const auto it =
        std::lower_bound(table.begin(), table.end(), std::pair{first, second},
                         [](const unicode::Composition& c, const std::pair<char32_t, char32_t>& key) {
                             return std::pair{c.first, c.second} < key;
                         });
    if (it != table.end() && it->first == first && it->second == second) return it->to;
    return std::nullopt;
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

std::string toNfc(std::string_view utf8) {
    std::vector<char32_t> decomposed;
    decomposed.reserve(utf8.size());
    forEachCodePoint(
        utf8, [&](char32_t c) { decompose(c, decomposed); },
        [&](char b) { decomposed.push_back(kRawByte + static_cast<unsigned char>(b)); });
    // The marks of each run between starters in the order of their classes, equal ones as they came.
    for (std::size_t i = 1; i < decomposed.size(); ++i) {
        const unsigned cc = combiningClass(decomposed[i]);
        if (cc == 0) continue;
        for (std::size_t j = i; j > 0 && combiningClass(decomposed[j - 1]) > cc; --j)
            std::swap(decomposed[j - 1], decomposed[j]);
    }
    // Each mark composes with the last starter unless a mark of the same or a higher class, or
    // another starter, stands between them.
    std::vector<char32_t> composed;
    composed.reserve(decomposed.size());
    std::optional<std::size_t> starter;
    unsigned lastClass = 0;
    for (const char32_t c : decomposed) {
        const unsigned cc = combiningClass(c);
        if (starter && c < kRawByte && composed[*starter] < kRawByte) {
            const bool adjacent = composed.size() == *starter + 1;
            if (adjacent || (lastClass != 0 && lastClass < cc)) {
                if (const std::optional<char32_t> both = compose(composed[*starter], c)) {
                    composed[*starter] = *both;
                    continue;
                }
            }
        }
        if (cc == 0) starter = composed.size();
        lastClass = cc;
        composed.push_back(c);
    }
    std::string out;
    out.reserve(utf8.size());
    for (const char32_t c : composed) {
        if (c >= kRawByte) {
            out += static_cast<char>(c - kRawByte);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

bool isDefaultIgnorable(char32_t c) {
    return inRanges(unicode::defaultIgnorables(), c);
}

bool isBlank(char32_t c) {
    return inRanges(unicode::blanks(), c);
}

std::string trimmedName(std::string_view utf8) {
    // Where the first and after the last code point that is neither blank nor ignorable stand.
    std::size_t begin = utf8.size();
    std::size_t end = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        std::size_t length = detail::decodeUtf8(utf8, i, c);
        const bool kept = length == 0 || !(isBlank(c) || isDefaultIgnorable(c));
        if (length == 0) length = 1;
        if (kept) {
            begin = std::min(begin, i);
            end = i + length;
        }
        i += length;
    }
    return begin < end ? std::string(utf8.substr(begin, end - begin)) : std::string();
}

std::string comparableName(std::string_view utf8) {
    std::string visible;
    forEachCodePoint(
        trimmedName(utf8),
        [&](char32_t c) {
            if (!isDefaultIgnorable(c)) appendUtf8(visible, c);
        },
        [&](char b) { visible += b; });
    return toNfc(foldCase(toNfc(visible)));
}

bool isValidUtf8(std::string_view bytes) {
    bool valid = true;
    forEachCodePoint(
        bytes, [](char32_t) {}, [&](char) { valid = false; });
    return valid;
}

}  // namespace vx::shell
