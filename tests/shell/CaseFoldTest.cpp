// SPDX-License-Identifier: GPL-3.0-or-later
// The folding and order of designer names, held against Qt's own folding for every code point.

#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "shell/CaseFold.h"

namespace vx::shell {
namespace {

// Qt folds as QString does; a lone U+FEFF would be taken for a byte order mark, so each code
// point follows a letter.
char32_t qtFold(char32_t c) {
    const char32_t text[] = {U'a', c};
    const std::u32string folded = QString::fromUcs4(text, 2).toCaseFolded().toStdU32String();
    return folded.size() == 2 ? folded[1] : 0;
}

TEST(CaseFoldTest, FoldsEveryCodePointAsQtDoes) {
    int differences = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const char32_t ours = foldCase(c);
        if (ours != qtFold(c) && ++differences <= 10) {
            ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << ": ours U+"
                          << static_cast<unsigned>(ours) << ", Qt's U+" << static_cast<unsigned>(qtFold(c));
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST(CaseFoldTest, FoldsTextAndKeepsWhatIsNotUtf8) {
    struct Case {
        std::string text, folded;
    } cases[] = {
        {"J\u00DCRGEN DL1ABC", "j\u00FCrgen dl1abc"},
        {"\u00C9mile F1EM", "\u00E9mile f1em"},
        {"\u039F\u0394\u03A5\u03A3\u03A3\u0395\u0391\u03A3",
         "\u03BF\u03B4\u03C5\u03C3\u03C3\u03B5\u03B1\u03C3"},
        {"\u03BF\u03B4\u03C5\u03C3\u03C3\u03B5\u03B1\u03C2",
         "\u03BF\u03B4\u03C5\u03C3\u03C3\u03B5\u03B1\u03C3"},
        {"STRA\u1E9EE", "stra\u00DFe"},  // capital sharp s; simple folding keeps the sharp s
        {"\U00010400", "\U00010428"},    // beyond the first plane
        {"ab\xFF\xC3", "ab\xFF\xC3"},    // bytes that are not UTF-8 stay as they are
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(foldCase(c.text), c.folded);
    }
}

TEST(CaseFoldTest, AccentedLettersSortBesideTheirBaseLetters) {
    EXPECT_EQ(sortKey("\u00C9mile"), "emile");
    EXPECT_EQ(sortKey("e\u0301mile"), "emile");  // decomposed: the mark is left out
    EXPECT_EQ(sortKey("\u01D7"), "u");           // Ǘ, decomposed all the way down
    EXPECT_EQ(sortKey("\u0386\u03BD\u03BD\u03B1"), "\u03B1\u03BD\u03BD\u03B1");
    EXPECT_LT(sortKey("\u00C9mile"), sortKey("eve"));
    EXPECT_LT(sortKey("\u00C9mile"), sortKey("zoe"));
    EXPECT_EQ(sortKey("\u00DF"), "\u00DF");
}

TEST(CaseFoldTest, TellsWellFormedUtf8) {
    struct Case {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"plain", true},
        {"J\u00FCrgen", true},
        {"\U0010FFFF", true},
        {"\xC3", false},
        {"\xC0\xAF", false},
        {"\xED\xA0\x80", false},      // an overlong slash; a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\x80", false},
        {"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
    }
}

}  // namespace
}  // namespace vx::shell
