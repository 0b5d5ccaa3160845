// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names compared as the user reads them, without Qt (vxcalc links none): Unicode simple case
// folding, the same as QString::toCaseFolded(), so "JÜRGEN" and "Jürgen" or "ΣΟΦΊΑ" and "σοφία"
// are one name; normalization form C, so that an accent typed as its own mark is the letter
// with the accent; the invisible code points and the blanks of every kind; and an order in which
// accented letters stand beside their base letters.

#include <string>
#include <string_view>

namespace vx::shell {

char32_t foldCase(char32_t c);
// Each code point of UTF-8 text folded; bytes that are not UTF-8 are copied as they are.
std::string foldCase(std::string_view utf8);

// What names sort by first: folded, each letter reduced to its base letter and combining
// diacritical marks left out ("Émile" sorts as "emile", before "eve" and long before "zoe").
std::string sortKey(std::string_view utf8);

// Normalization form C of UTF-8 text: canonical decomposition, canonical order of the marks,
// canonical composition. Bytes that are not UTF-8 are copied as they are, each a break that
// nothing composes across.
std::string toNfc(std::string_view utf8);

// Default_Ignorable_Code_Point (zero-width space, joiners, soft hyphen, variation selectors...)
// and White_Space (the space, no-break space, the ideographic space, line ends...).
bool isDefaultIgnorable(char32_t c);
bool isBlank(char32_t c);

// The text without the blanks and the default-ignorable code points at its ends.
std::string trimmedName(std::string_view utf8);

// What names are compared by: trimmed, the default-ignorable code points removed everywhere,
// in normalization form C and case-folded (normalized again after the folding).
std::string comparableName(std::string_view utf8);

// Whether bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// Calls visit(c) for each code point of well-formed UTF-8 and visitInvalid(byte) for each byte
// that is not part of one.
template <typename Visit, typename VisitInvalid>
void forEachCodePoint(std::string_view bytes, Visit&& visit, VisitInvalid&& visitInvalid);

// The code point's UTF-8 bytes appended to out.
void appendUtf8(std::string& out, char32_t c);

namespace detail {
// The length of the well-formed sequence at bytes[i] and its code point; 0 when there is none.
std::size_t decodeUtf8(std::string_view bytes, std::size_t i, char32_t& c);
}  // namespace detail

template <typename Visit, typename VisitInvalid>
void forEachCodePoint(std::string_view bytes, Visit&& visit, VisitInvalid&& visitInvalid) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t c = 0;
        const std::size_t length = detail::decodeUtf8(bytes, i, c);
        if (length == 0) {
            visitInvalid(bytes[i]);
            ++i;
        } else {
            visit(c);
            i += length;
        }
    }
}

}  // namespace vx::shell
