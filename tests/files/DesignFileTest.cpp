// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "calc/Calc.h"
#include "files/DesignFile.h"
#include "files/FileText.h"
#include "platform/files/FileFaults.h"
#include "platform/files/ProfileFile.h"
#include "support/AsNobody.h"
#include "support/FolderTest.h"
#include "support/Golden.h"
#include "support/RowNames.h"
#include "support/TestFiles.h"

namespace vx::files {
namespace {

namespace fs = std::filesystem;
using vx::testing::expectGolden;
using vx::testing::FolderTest;
using vx::testing::slurp;
using vx::testing::spit;

// The design of the edge cases: 7.15 MHz, 2.5, 6.3 with the usual wire and coil, recalculated once.
Record design(UnitSystem units, const char* cylinderDiameter = "2.5") {
    Record record;
    record.set(Field::F, *Decimal::fromText("7.15"));
    record.set(Field::CD, *Decimal::fromText(cylinderDiameter));
    record.set(Field::LD, *Decimal::fromText("6.3"));
    const char* wire = units == UnitSystem::Metric ? "1" : "0.04";
    record.set(Field::WD, *Decimal::fromText(wire));
    record.set(Field::SP, *Decimal::fromText(wire));
    record.set(Field::CCD, *Decimal::fromText(units == UnitSystem::Metric ? "38" : "1.5"));
    fullRecalculation(record, units);
    return record;
}

fs::path nameIn(const fs::path& folder, const Record& record, UnitSystem units) {
    return folder / designFileName(record[Field::F], record[Field::CD], record[Field::LD], units);
}

// Every key a save writes, in order, as KEY=VALUE CR LF lines.
std::string keyLines(const Record& record, bool withMrr = true) {
    std::string lines;
    for (Field field : kDesignFileFields) {
        if (field == Field::MRR && !withMrr) continue;
        lines += std::string(fieldDef(field).key) + "=" + plainText(record[field]) + "\r\n";
    }
    return lines;
}

using DesignFileTest = FolderTest;

// The golden files are what the save and the working copy write (VX_REGENERATE_GOLDEN=1 rewrites
// them); the command-line tests hold vxcalc save and vxcalc working-copy to the same files.
TEST_F(DesignFileTest, NewImperialFileMatchesTheGoldenFile) {
    const Record record = design(UnitSystem::Imperial);
    const fs::path file = nameIn(folder_, record, UnitSystem::Imperial);
    EXPECT_EQ(file.filename(), "726.ini");
    ASSERT_TRUE(saveDesign(file, record, 0));
    const std::string bytes = slurp(file);
    expectGolden(bytes, "files/726.ini");
    EXPECT_TRUE(bytes.starts_with("[VX]\r\nF=7.15\r\n"));
    EXPECT_TRUE(bytes.ends_with("\r\nDPS=" + plainText(record[Field::DPS]) + "\r\nMetric=0\r\n"));
    EXPECT_EQ(bytes, "[VX]\r\n" + keyLines(record) + "Metric=0\r\n");
}

TEST_F(DesignFileTest, MetricSavesCarryMetricOne) {
    struct Case {
        const char* cylinderDiameter;
        const char* name;
    };
    for (const Case c : {Case{"2.5", "M726.ini"}, Case{"50.8", "M7506.ini"}}) {
        SCOPED_TRACE(c.name);
        const Record record = design(UnitSystem::Metric, c.cylinderDiameter);
        const fs::path file = nameIn(folder_, record, UnitSystem::Metric);
        EXPECT_EQ(file.filename(), c.name);
        ASSERT_TRUE(saveDesign(file, record, 1));
        EXPECT_TRUE(slurp(file).ends_with("\r\nMetric=1\r\n"));
        Record loaded;
        EXPECT_EQ(loadDesign(file, loaded), 1);
    }
}

TEST_F(DesignFileTest, LoadReadsEveryKeyButPcwd) {
    Record record = design(UnitSystem::Imperial);
    const fs::path file = folder_ / "726.ini";
    ASSERT_TRUE(saveDesign(file, record, 0));
    Record loaded;
    loaded.set(Field::PCWD, *Decimal::fromText("9"));
    loaded.set(Field::WR, *Decimal::fromText("8"));
    EXPECT_EQ(loadDesign(file, loaded), 0);
    for (Field field : kDesignFileFields) {
        SCOPED_TRACE(fieldDef(field).key);
        if (field == Field::PCWD) {
            EXPECT_EQ(plainText(loaded[field]), "9");
        } else {
            EXPECT_EQ(plainText(loaded[field]), plainText(record[field]));
        }
    }
    EXPECT_EQ(plainText(loaded[Field::WR]), "8");
}

TEST_F(DesignFileTest, EmptyPathChangesNothing) {
    Record record = design(UnitSystem::Imperial);
    const Record before = record;
    EXPECT_EQ(loadDesign(fs::path(), record), std::nullopt);
    EXPECT_EQ(record, before);
}

TEST_F(DesignFileTest, MissingOrUnreadableFileLoadsZeros) {
    for (const fs::path& file : {folder_ / "missing.ini", folder_}) {
        SCOPED_TRACE(file.string());
        Record record = design(UnitSystem::Imperial);
        EXPECT_EQ(loadDesign(file, record), 0);
        EXPECT_EQ(plainText(record[Field::F]), "0");
        EXPECT_EQ(plainText(record[Field::DPS]), "0");
    }
}

// A value's text as a file gives it, and the value the load takes from it.
struct ValueText {
    const char* name;
    std::string text;
    std::string fac;  // FAC with its two places
};
void PrintTo(const ValueText& row, std::ostream* out) {
    *out << row.name;
}
const auto& valueTexts() {
    const Decimal largest = fieldDef(Field::FAC).shape.largest();
    static const ValueText rows[] = {
        {"CommaIsThePoint", "1,5", "1.50"},
        {"RoundedToThePlaces", "2.345", "2.35"},
        {"NoNumber", "abc", "0.00"},
        {"Exponent", "1E2", "100.00"},
        {"NumberBeforeLetters", "12abc", "12.00"},
        {"BlanksBeforeAMinus", "  -3.5", "-3.50"},
        {"Empty", "", "0.00"},
        {"Quoted", "\"4.5\"", "4.50"},
        {"HugeExponentSaturates", "1E999999999", largest.toFixed(2)},
        {"HugeNegativeExponentSaturates", "-1e999999999", (-largest).toFixed(2)},
        {"TinyExponentIsZero", "1E-999999999", "0.00"},
        {"HundredThousandDigitsSaturate", std::string(100000, '9'), largest.toFixed(2)},
    };
    return rows;
}

class LoadedValueText : public DesignFileTest, public ::testing::WithParamInterface<ValueText> {};

TEST_P(LoadedValueText, IsConvertedAsTheFieldTakesIt) {
    spit(folder_ / "a.ini", "[VX]\r\nFAC=" + GetParam().text + "\r\n");
    Record record;
    EXPECT_EQ(loadDesign(folder_ / "a.ini", record), 0);
    EXPECT_EQ(record[Field::FAC].toFixed(2), GetParam().fac);
}

INSTANTIATE_TEST_SUITE_P(Loads, LoadedValueText, ::testing::ValuesIn(valueTexts()),
                         vx::testing::rowNames(valueTexts(), &ValueText::name));

// The bytes of a design file and the unit key a load reads from them.
struct UnitKeyText {
    const char* name;
    std::string bytes;
    int unitKey;
};
void PrintTo(const UnitKeyText& row, std::ostream* out) {
    *out << row.name;
}
const UnitKeyText kUnitKeyTexts[] = {
    {"LowerCaseNames", "[vx]\r\nmetric=1\r\n", 1},
    {"UpperCaseNamesBlanksAndDecimalsTruncated", "[VX]\nMETRIC = 1.9\n", 1},
    {"MixedCaseSection", "[Vx]\r\nMetric=0\r\n", 0},
    {"NegativeTruncated", "[VX]\r\nMetric=-1.5\r\n", -1},
    {"Two", "[VX]\r\nMetric=2\r\n", 2},
    {"NoNumber", "[VX]\r\nMetric=yes\r\n", 0},
    {"Missing", "[VX]\r\nF=1\r\n", 0},
    {"HugeSaturates", "[VX]\r\nMetric=1E999999999\r\n", std::numeric_limits<int>::max()},
};

class UnitKey : public DesignFileTest, public ::testing::WithParamInterface<UnitKeyText> {};

TEST_P(UnitKey, IsReadUnderAnySpellingAndTruncated) {
    spit(folder_ / "a.ini", GetParam().bytes);
    Record record;
    EXPECT_EQ(loadDesign(folder_ / "a.ini", record), GetParam().unitKey);
}

INSTANTIATE_TEST_SUITE_P(Loads, UnitKey, ::testing::ValuesIn(kUnitKeyTexts),
                         vx::testing::rowNames(kUnitKeyTexts, &UnitKeyText::name));

TEST_F(DesignFileTest, SavingOverAHandWrittenFileKeepsEverythingElse) {
    const Record record = design(UnitSystem::Imperial);
    const std::string head =
        "\xEF\xBB\xBF; written by hand\r\n[Other]\r\nF=99\r\n\r\n[vx] ; mine\nmetric=1\nld = 1\n"
        "f=2\n";
    const std::string comment = "; keep me\n";
    const std::string tail = "\n[Tail]\r\nX=1";
    spit(folder_ / "726.ini", head + comment + tail);
    ASSERT_TRUE(saveDesign(folder_ / "726.ini", record, 0));

    std::string appended;
    for (Field field : kDesignFileFields) {
        if (field == Field::LD || field == Field::F) continue;
        appended += std::string(fieldDef(field).key) + "=" + plainText(record[field]) + "\r\n";
    }
    const std::string expected =
        "\xEF\xBB\xBF; written by hand\r\n[Other]\r\nF=99\r\n\r\n[vx] ; mine\nmetric=0\nld=6.3\nf=7.15\n" +
        comment + appended + tail;
    EXPECT_EQ(slurp(folder_ / "726.ini"), expected);

    Record loaded;
    EXPECT_EQ(loadDesign(folder_ / "726.ini", loaded), 0);
    EXPECT_EQ(plainText(loaded[Field::SCWL]), plainText(record[Field::SCWL]));
    EXPECT_EQ(platform::ProfileFile(slurp(folder_ / "726.ini")).get("Other", "F"), "99");
}

TEST_F(DesignFileTest, SavingTheSameDesignAgainLeavesTheFileAlone) {
    const Record record = design(UnitSystem::Imperial);
    const fs::path file = folder_ / "726.ini";
    ASSERT_TRUE(saveDesign(file, record, 0));
    platform::FileFaults::reset();
    ASSERT_TRUE(saveDesign(file, record, 0));
    EXPECT_EQ(platform::FileFaults::steps(), 0);
    expectGolden(slurp(file), "files/726.ini");
}

// Every save, of an unchanged design too, removes the temporary files that killed saves of
// design files and of the working copy left once they are a minute old; nothing else is touched.
TEST_F(DesignFileTest, EverySaveRemovesWhatKilledSavesLeft) {
    const Record record = design(UnitSystem::Imperial);
    const fs::path file = folder_ / "726.ini";
    ASSERT_TRUE(saveDesign(file, record, 0));
    const struct {
        const char* name;
        bool old;
        bool removed;
    } cases[] = {
        {".726.ini.k3x9a0qz.tmp", true, true},    {".M14756.ini.abcdefgh.tmp", true, true},
        {".vx.ini.00000000.tmp", true, true},     {".726.ini.00000000.tmp", true, true},
        {".M726.ini.abcdefgh.tmp", false, false},  // a save going on
        {".notes.txt.abcdefgh.tmp", true, false},  // another program's
        {".726.txt.abcdefgh.tmp", true, false},   {".vx.csv.abcdefgh.tmp", true, false},
    };
    for (const auto& c : cases) {
        spit(folder_ / c.name, "left");
        if (c.old)
            fs::last_write_time(folder_ / c.name, fs::file_time_type::clock::now() - std::chrono::minutes(2));
    }
    ASSERT_TRUE(saveDesign(file, record, 0));  // unchanged: the file itself is left alone
    for (const auto& c : cases) EXPECT_EQ(fs::exists(folder_ / c.name), !c.removed) << c.name;
    expectGolden(slurp(file), "files/726.ini");
}

TEST_F(DesignFileTest, ASecondDesignOfTheSameNameOverwritesKeyByKey) {
    const Record first = design(UnitSystem::Imperial);
    Record second;
    second.set(Field::F, *Decimal::fromText("7.9"));
    second.set(Field::CD, *Decimal::fromText("2.5"));
    second.set(Field::LD, *Decimal::fromText("6.3"));
    fullRecalculation(second, UnitSystem::Imperial);
    EXPECT_EQ(nameIn(folder_, second, UnitSystem::Imperial), nameIn(folder_, first, UnitSystem::Imperial));
    const fs::path file = folder_ / "726.ini";
    ASSERT_TRUE(saveDesign(file, first, 0));
    ASSERT_TRUE(saveDesign(file, second, 1));
    EXPECT_EQ(slurp(file), "[VX]\r\n" + keyLines(second) + "Metric=1\r\n");
}

TEST_F(DesignFileTest, FailedSaveNamesTheReasonAndKeepsTheEarlierFile) {
    const Record record = design(UnitSystem::Imperial);
    const Status missingFolder = saveDesign(folder_ / "missing" / "726.ini", record, 0);
    ASSERT_FALSE(missingFolder);
    EXPECT_NE(missingFolder.reason().find("726.ini"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder_ / "missing"));

    const fs::path file = folder_ / "726.ini";
    spit(file, "[VX]\r\nF=1\r\n; mine\r\n");
    platform::FileFaults::failAt(1);
    const Status full = saveDesign(file, record, 0);
    ASSERT_FALSE(full);
    EXPECT_NE(full.reason().find("No space left on device"), std::string::npos);
    EXPECT_EQ(slurp(file), "[VX]\r\nF=1\r\n; mine\r\n");

    fs::create_directory(folder_ / "dir.ini");
    EXPECT_FALSE(saveDesign(folder_ / "dir.ini", record, 0));
}

TEST_F(DesignFileTest, ReadOnlyFolderOrFileFailsAndKeepsTheEarlierFile) {
    if (vx::testing::ranAsNobody()) return;
    const Record record = design(UnitSystem::Imperial);
    const fs::path file = folder_ / "726.ini";
    spit(file, "[VX]\r\nF=1\r\n");
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::remove);
    fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::remove);
    const Status status = saveDesign(file, record, 0);
    ASSERT_FALSE(status);
    EXPECT_NE(status.reason().find("Permission denied"), std::string::npos);
    EXPECT_EQ(slurp(file), "[VX]\r\nF=1\r\n");
    // A file that cannot be read is not rewritten from nothing.
    fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(file, fs::perms::owner_read, fs::perm_options::remove);
    EXPECT_FALSE(saveDesign(file, record, 0));
}

TEST_F(DesignFileTest, WorkingCopyMatchesTheGoldenFileWithoutMrrOrUnitKey) {
    const Record record = design(UnitSystem::Imperial);
    ASSERT_TRUE(writeWorkingCopy(folder_, record));
    const std::string bytes = slurp(folder_ / "vx.ini");
    expectGolden(bytes, "files/vx.ini");
    EXPECT_EQ(bytes, "[VX]\r\n" + keyLines(record, false));
    EXPECT_EQ(bytes.find("MRR="), std::string::npos);
    EXPECT_EQ(bytes.find("Metric="), std::string::npos);
}

TEST_F(DesignFileTest, WorkingCopyReplacesAnEarlierOneKeyByKey) {
    spit(folder_ / "vx.ini", "[vx]\r\nDPS=1\r\nF=2\r\nMetric=1\r\n[Mail]\r\nTo=me\r\n");
    const Record record = design(UnitSystem::Imperial);
    ASSERT_TRUE(writeWorkingCopy(folder_, record));
    const std::string bytes = slurp(folder_ / "vx.ini");
    EXPECT_TRUE(bytes.starts_with("[vx]\r\nDPS=" + plainText(record[Field::DPS]) +
                                  "\r\nF=7.15\r\nMetric=1\r\nRFR=0\r\n"));
    EXPECT_TRUE(bytes.ends_with("\r\nXSC=" + plainText(record[Field::XSC]) + "\r\n[Mail]\r\nTo=me\r\n"));

    removeWorkingCopy(folder_);
    EXPECT_FALSE(fs::exists(folder_ / "vx.ini"));
    removeWorkingCopy(folder_);  // not there: nothing to do
    removeWorkingCopy(folder_ / "missing");
}

TEST_F(DesignFileTest, HostileFilesLoadWithDefinedResults) {
    const Decimal largestF = fieldDef(Field::F).shape.largest();
    std::string manySections;
    for (int i = 0; i < 20000; ++i)
        manySections += "[VX" + std::to_string(i) + "]\r\nF=" + std::to_string(i) + "\r\n";
    std::string duplicates;
    for (int i = 0; i < 20000; ++i) duplicates += "[vx]\r\nF=9\r\nmetric=1\r\n";
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 256);
    struct Case {
        const char* name;
        std::string bytes;
        std::string f;
        int unitKey;
    };
    const Case cases[] = {
        {"binary bytes", binary, "0", 0},
        {"binary around the keys", binary + "\r\n[VX]\r\nF=7.1\x01\x02\r\nmetric=1\xff\r\n" + binary, "7.1",
         1},
        {"a 10 MB line", "[VX]\r\nF=" + std::string(10'000'000, '7') + "\r\nmetric=1\r\n",
         plainText(largestF), 1},
        {"a 10 MB line of zeros", "[VX]\r\nF=0." + std::string(10'000'000, '0') + "1\r\n", "0", 0},
        {"a huge exponent", "[VX]\r\nF=1E999999999\r\nmetric=1E999999999\r\n", plainText(largestF),
         std::numeric_limits<int>::max()},
        {"thousands of sections first", manySections + "[vx]\r\nF=3\r\n", "3", 0},
        {"thousands of duplicate sections", "[VX]\r\nF=4\r\n" + duplicates, "4", 0},
        {"nul byte after the section name", std::string("[VX]\0\r\nF=5\r\n", 12), "5", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spit(folder_ / "h.ini", c.bytes);
        Record record;
        EXPECT_EQ(loadDesign(folder_ / "h.ini", record), c.unitKey);
        EXPECT_EQ(plainText(record[Field::F]), c.f);
    }
}

}  // namespace
}  // namespace vx::files
