// SPDX-License-Identifier: GPL-3.0-or-later
// The folding and order of designer names, held against Qt's own folding for every code point.

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "shell/CaseFold.h"
#include "support/ProgramRun.h"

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

// The hexadecimal code points of one field of NormalizationTest.txt as UTF-8.
std::string fromCodePoints(const std::string& field) {
    std::string text;
    std::size_t at = 0;
    while (at < field.size()) {
        std::size_t end = field.find(' ', at);
        if (end == std::string::npos) end = field.size();
        if (end > at)
            appendUtf8(text, static_cast<char32_t>(std::stoul(field.substr(at, end - at), nullptr, 16)));
        at = end + 1;
    }
    return text;
}

// Every line of the Unicode Character Database's own conformance test of normalization: for
// the source c1, its NFC c2 and NFD c3, NFC(c1) = NFC(c2) = NFC(c3) = c2; for the NFKD c5 and
// its NFKC c4, NFC(c4) = NFC(c5) = c4.
TEST(CaseFoldTest, NormalizationFormCIsTheStandardsOwnOnEveryLineOfItsTest) {
    const char* data = "/usr/share/unicode/NormalizationTest.txt.bz2";
    if (!std::filesystem::exists(data)) GTEST_SKIP() << data << " is not installed (unicode-data)";
    const vx::testing::ProgramRun text = vx::testing::runTool("bzcat", {data});
    ASSERT_EQ(text.status, 0) << text.err;
    std::istringstream lines(text.out);
    std::string line;
    int checked = 0;
    int wrong = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#' || line[0] == '@') continue;
        std::vector<std::string> c;
        std::istringstream fields(line);
        for (std::string field; c.size() < 5 && std::getline(fields, field, ';');)
            c.push_back(fromCodePoints(field));
        ASSERT_EQ(c.size(), 5u) << line;
        const bool right = toNfc(c[0]) == c[1] && toNfc(c[1]) == c[1] && toNfc(c[2]) == c[1] &&
                           toNfc(c[3]) == c[3] && toNfc(c[4]) == c[3];
        if (!right && ++wrong <= 10) ADD_FAILURE() << line;
        ++checked;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(checked, 19000);
}

TEST(CaseFoldTest, NamesAreComparedWithoutInvisibleCodePointsOrBlanksAtTheEnds) {
    const struct {
        const char* text;
        const char* trimmed;
        const char* comparable;
    } cases[] = {
        {"Jos\u00E9", "Jos\u00E9", "jos\u00E9"},
        {"JOSE\u0301", "JOSE\u0301", "jos\u00E9"},               // composed after folding
        {" \u00A0\u2003Anna\u3000\t", "Anna", "anna"},           // blanks of every kind
        {"\u200B\uFEFFAnna\u200D", "Anna", "anna"},              // zero-width space, BOM, joiner
        {"An\u200Bna\u00AD", "An\u200Bna", "anna"},              // inside: kept, not compared
        {"Anna\u00A0K2", "Anna\u00A0K2", "anna\u00A0k2"},        // a blank inside stays
        {"a\u0323\u0307", "a\u0323\u0307", "\u1EA1\u0307"},      // marks in canonical order
        {"\u1100\u1161\u11A8", "\u1100\u1161\u11A8", "\uAC01"},  // Hangul jamo compose
        {"\u00A0\u200B", "", ""},
        {"ab\xFF", "ab\xFF", "ab\xFF"},  // not UTF-8: kept as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(trimmedName(c.text), c.trimmed);
        EXPECT_EQ(comparableName(c.text), c.comparable);
    }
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
