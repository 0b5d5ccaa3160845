// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/files/ProfileFile.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace vx::platform {
namespace {

struct ReadCase {
    const char* name;
    std::string bytes;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

TEST(ProfileFileRead, FollowsTheWindowsRules) {
    const ReadCase cases[] = {
        {"plain", "[VX]\r\nF=7.15\r\n", "VX", "F", "7.15"},
        {"section in other case", "[vx]\r\nmetric=1\r\n", "VX", "Metric", "1"},
        {"key in other case", "[VX]\r\nMETRIC=1\r\n", "vx", "metric", "1"},
        {"missing section", "[Other]\r\nF=1\r\n", "VX", "F", std::nullopt},
        {"missing key", "[VX]\r\nG=1\r\n", "VX", "F", std::nullopt},
        {"empty bytes", "", "VX", "F", std::nullopt},
        {"blanks trimmed", " \t[ VX ] \r\n \v F \f=\t 7.15 \x1A\r\n", "VX", "F", "7.15"},
        {"text after the last bracket", "[VX] ; note\r\nF=1\r\n", "VX", "F", "1"},
        {"semicolon inside value", "[VX]\r\nF=1 ; two\r\n", "VX", "F", "1 ; two"},
        {"first equals splits", "[VX]\r\nK=a=b\r\n", "VX", "K", "a=b"},
        {"LF only", "[VX]\nA=1\nF=2\n", "VX", "F", "2"},
        {"CR only", "[VX]\rF=3\r", "VX", "F", "3"},
        {"mixed line ends", "[VX]\r\n\r\n\nA=1\n\rF=4", "VX", "F", "4"},
        {"first key counts", "[VX]\r\nF=1\r\nF=2\r\n", "VX", "F", "1"},
        {"first section counts", "[VX]\r\nA=1\r\n[VX]\r\nF=2\r\n", "VX", "F", std::nullopt},
        {"first section counts for its keys", "[VX]\r\nF=1\r\n[vx]\r\nF=2\r\n", "VX", "F", "1"},
        {"empty value is text", "[VX]\r\nF=\r\n", "VX", "F", ""},
        {"key without equals is missing", "[VX]\r\nF\r\n", "VX", "F", std::nullopt},
        {"byte order mark", "\xEF\xBB\xBF[VX]\r\nF=5\r\n", "VX", "F", "5"},
        {"quoted value", "[VX]\r\nF=\"a b\"\r\n", "VX", "F", "a b"},
        {"half quoted value", "[VX]\r\nF=\"a b\r\n", "VX", "F", "\"a b"},
        {"unclosed section is no section", "[VX\r\nF=1\r\n", "VX", "F", std::nullopt},
        {"lines before the first section", "F=9\r\n[VX]\r\nG=1\r\n", "VX", "F", std::nullopt},
        {"key in the next section", "[VX]\r\nA=1\r\n[B]\r\nF=1\r\n", "VX", "F", std::nullopt},
        {"comment line", "[VX]\r\n;F=1\r\n", "VX", "F", std::nullopt},
        {"binary bytes", std::string("[VX]\r\nF=\0\xff\x01", 11) + "\r\n", "VX", "F",
         std::string("\0\xff\x01", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProfileFile(c.bytes).value(c.section, c.key), c.expected);
    }
}

TEST(ProfileFileRead, DefaultLosesTrailingBlanksAndEmptyValueIsNoDefault) {
    ProfileFile file("[VX]\r\nE=\r\n");
    EXPECT_EQ(file.get("VX", "missing", "0  \t"), "0");
    EXPECT_EQ(file.get("VX", "E", "zero"), "");
    EXPECT_EQ(ProfileFile().get("VX", "F", " x "), " x");
}

TEST(ProfileFileRead, LongValueReadsWholeAndSurvivesOtherWrites) {
    const std::string longValue(5000, '7');
    ProfileFile file("[VX]\r\nL=" + longValue + "\r\nF=1\r\n");
    EXPECT_TRUE(file.set("VX", "F", "2"));
    EXPECT_EQ(file.value("VX", "L"), longValue);
    EXPECT_EQ(file.bytes(), "[VX]\r\nL=" + longValue + "\r\nF=2\r\n");
}

TEST(ProfileFileRead, MissingOrUnreadableFileIsEmptyAndNotCreated) {
    const vx::testing::TempFolder temp;
    const std::filesystem::path& folder = temp.path();
    std::filesystem::create_directories(folder / "sub");
    EXPECT_EQ(ProfileFile::read(folder / "missing.ini").bytes(), "");
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.ini"));
    EXPECT_EQ(ProfileFile::read(folder / "sub").bytes(), "");
    vx::testing::spit(folder / "a.ini", "[VX]\nF=1");
    EXPECT_EQ(ProfileFile::read(folder / "a.ini").get("VX", "F"), "1");
}

std::string trimmed(std::string text) {
    text.erase(0, text.find_first_not_of(" \t"));
    text.erase(text.find_last_not_of(" \t") + 1);
    return text;
}

struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

TEST(ProfileFileWrite, EditsOnlyTheLineConcerned) {
    const WriteCase cases[] = {
        {"new file", "", "VX", "F", "7.15", "[VX]\r\nF=7.15\r\n"},
        {"in place keeps the file's spelling", "[VX]\r\nMetric=0\r\n", "vx", "metric", "1",
         "[VX]\r\nMetric=1\r\n"},
        {"in place keeps indentation", "[VX]\r\n  Key = old value \r\nG=1\r\n", "VX", "KEY", "new",
         "[VX]\r\n  Key=new\r\nG=1\r\n"},
        {"in place in an LF-only file", "[VX]\nF=1\nG=2\n", "VX", "F", "3", "[VX]\nF=3\nG=2\n"},
        {"missing key after the last line", "[VX]\r\nF=1\r\n[B]\r\nX=1\r\n", "VX", "G", "2",
         "[VX]\r\nF=1\r\nG=2\r\n[B]\r\nX=1\r\n"},
        {"missing key after a comment line", "[VX]\r\nF=1\r\n; note\r\n\r\n[B]\r\n", "VX", "G", "2",
         "[VX]\r\nF=1\r\n; note\r\nG=2\r\n\r\n[B]\r\n"},
        {"missing key in an LF-only file", "[VX]\nF=1\n\n[B]\n", "VX", "G", "2", "[VX]\nF=1\nG=2\r\n\n[B]\n"},
        {"missing key, last line without line end", "[VX]\r\nF=1", "VX", "G", "2", "[VX]\r\nF=1\r\nG=2\r\n"},
        {"missing key in an empty section", "[VX]\r\n[B]\r\n", "VX", "G", "2", "[VX]\r\nG=2\r\n[B]\r\n"},
        {"missing key, header at the end", "[VX]", "VX", "G", "2", "[VX]\r\nG=2\r\n"},
        {"missing section at the end", "; top\r\n[B]\r\nX=1\r\n", "VX", "F", "1",
         "; top\r\n[B]\r\nX=1\r\n[VX]\r\nF=1\r\n"},
        {"missing section, last line without line end", "[B]\nX=1", "VX", "F", "1",
         "[B]\nX=1\r\n[VX]\r\nF=1\r\n"},
        {"missing section after blank lines", "[B]\r\n\r\n\r\n", "VX", "F", "1",
         "[B]\r\n\r\n\r\n[VX]\r\nF=1\r\n"},
        {"caller's spelling for a new section", "", "vx", "Metric", "0", "[vx]\r\nMetric=0\r\n"},
        {"written value loses leading blanks", "", "VX", "F", " \t1 ", "[VX]\r\nF=1 \r\n"},
        {"byte order mark kept", "\xEF\xBB\xBF[VX]\r\nF=1\r\n", "VX", "F", "2",
         "\xEF\xBB\xBF[VX]\r\nF=2\r\n"},
        {"byte order mark alone", "\xEF\xBB\xBF", "VX", "F", "2", "\xEF\xBB\xBF[VX]\r\nF=2\r\n"},
        {"unclosed section gets a real one", "[VX\r\nF=1\r\n", "VX", "F", "2",
         "[VX\r\nF=1\r\n[VX]\r\nF=2\r\n"},
        {"first of two sections", "[VX]\r\nA=1\r\n[vx]\r\nF=1\r\n", "VX", "F", "2",
         "[VX]\r\nA=1\r\nF=2\r\n[vx]\r\nF=1\r\n"},
        {"first of two keys", "[VX]\r\nF=1\r\nF=1\r\n", "VX", "F", "2", "[VX]\r\nF=2\r\nF=1\r\n"},
        {"key without equals is no key", "[VX]\r\nF\r\n", "VX", "F", "2", "[VX]\r\nF\r\nF=2\r\n"},
        {"empty value over a value", "[VX]\r\nF=1\r\n", "VX", "F", "", "[VX]\r\nF=\r\n"},
        {"lines before the first section stay", "x=1\r\n[VX]\r\n", "VX", "x", "2", "x=1\r\n[VX]\r\nx=2\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileFile file(c.before);
        EXPECT_TRUE(file.set(c.section, c.key, c.value));
        EXPECT_EQ(file.bytes(), c.after);
        EXPECT_EQ(file.value(c.section, c.key), trimmed(c.value));
    }
}

TEST(ProfileFileWrite, SameValueChangesNothing) {
    const std::string before = "[vx]\n  f = 7.15  \n";
    ProfileFile file(before);
    EXPECT_FALSE(file.set("VX", "F", "7.15"));
    EXPECT_EQ(file.bytes(), before);
}

TEST(ProfileFileWrite, NewFileHoldsOneLinePerWriteInWriteOrder) {
    ProfileFile file;
    EXPECT_TRUE(file.set("VX", "F", "7.15"));
    EXPECT_TRUE(file.set("VX", "RFR", "0"));
    EXPECT_TRUE(file.set("vx", "DPS", "45"));
    EXPECT_TRUE(file.set("VX", "Metric", "0"));
    EXPECT_EQ(file.bytes(), "[VX]\r\nF=7.15\r\nRFR=0\r\nDPS=45\r\nMetric=0\r\n");
}

TEST(ProfileFileRead, ThousandsOfSectionsAndAHugeLine) {
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += "[S" + std::to_string(i) + "]\r\nF=" + std::to_string(i) + "\r\n";
    bytes += "[VX]\r\nF=" + std::string(10'000'000, '9') + "\r\nG=1\r\n";
    ProfileFile file(std::move(bytes));
    EXPECT_EQ(file.value("VX", "F")->size(), 10'000'000u);
    EXPECT_EQ(file.value("VX", "G"), "1");
    EXPECT_EQ(file.value("S4999", "F"), "4999");
    EXPECT_TRUE(file.set("VX", "G", "2"));
    EXPECT_EQ(file.value("VX", "G"), "2");
}

}  // namespace
}  // namespace vx::platform
