// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "calc/Calc.h"
#include "files/FileText.h"
#include "files/ResultsFile.h"
#include "platform/files/FileFaults.h"
#include "support/AsNobody.h"
#include "support/FolderTest.h"
#include "support/Golden.h"
#include "support/TestFiles.h"

namespace vx::files {
namespace {

namespace fs = std::filesystem;
using vx::testing::expectGolden;
using vx::testing::FolderTest;
using vx::testing::slurp;
using vx::testing::spit;

Record design(UnitSystem units, std::initializer_list<std::pair<Field, const char*>> entries) {
    Record record;
    for (const auto& [field, text] : entries) record.set(field, *Decimal::fromText(text));
    fullRecalculation(record, units);
    return record;
}

// The first example of the recalculation: F 7.1, CD 2, LD 6 with the usual wire and coil.
Record firstExample() {
    return design(UnitSystem::Imperial, {{Field::F, "7.1"},
                                         {Field::CD, "2"},
                                         {Field::LD, "6"},
                                         {Field::WD, "0.04"},
                                         {Field::SP, "0.04"},
                                         {Field::CCD, "1.5"}});
}

// Splits a line of quoted fields (the tests' own lines hold no commas inside fields).
std::vector<std::string> fieldsOf(std::string line) {
    EXPECT_TRUE(line.ends_with("\r\n"));
    line.resize(line.size() - 2);
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find("\",\"", start);
        const std::string field =
            line.substr(start, comma == std::string::npos ? std::string::npos : comma + 1 - start);
        EXPECT_TRUE(field.size() >= 2 && field.front() == '"' && field.back() == '"') << field;
        fields.push_back(field.substr(1, field.size() - 2));
        if (comma == std::string::npos) break;
        start = comma + 2;
    }
    return fields;
}

std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end + 2 - start));
        start = end + 2;
    }
    return lines;
}

TEST(ResultsLine, QuotesEveryFieldDoublesQuotesAndDropsTrailingBlanks) {
    std::array<std::string, kResultsFieldCount> fields;
    fields[0] = "7.1";
    fields[1] = "a \"b\" c";
    fields[2] = "  lead and trail   ";
    fields[3] = "a,b";
    fields[36] = "Jo Smith K1ABC                          ";
    std::string expected = "\"7.1\",\"a \"\"b\"\" c\",\"  lead and trail\",\"a,b\"";
    for (int i = 4; i < 36; ++i) expected += ",\"\"";
    expected += ",\"Jo Smith K1ABC\"\r\n";
    EXPECT_EQ(resultsLine(fields), expected);
}

TEST(ResultsLine, HeaderHasTheColumnTextsAndAnEmptyField37) {
    const auto fields = fieldsOf(resultsHeaderLine());
    ASSERT_EQ(fields.size(), 37u);
    EXPECT_EQ(fields[0], "Freq");
    EXPECT_EQ(fields[29], "Wire Resistance");
    EXPECT_EQ(resultsColumns()[29].field, Field::WR);
    EXPECT_EQ(fields[31], "Sc Turns");
    EXPECT_EQ(fields[35], "Sc Wire Length");
    EXPECT_EQ(fields[36], "");
    EXPECT_TRUE(resultsHeaderLine().ends_with(",\"Sc Wire Length\",\"\"\r\n"));
}

TEST(ResultsLine, FirstExampleOfTheRecalculation) {
    const Record record = firstExample();
    const auto fields = fieldsOf(resultsDesignLine(record, "Jo"));
    ASSERT_EQ(fields.size(), 37u);
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 6),
              (std::vector<std::string>{"7.1", "120", "2", "6", "10.67", "2100.86"}));
    EXPECT_EQ(fields[31], "5.07");
    EXPECT_EQ(fields[32], "0.2");
    EXPECT_EQ(fields[10], "0");      // V, exactly zero
    EXPECT_EQ(fields[30], "-0.03");  // DBL, a negative loss
    EXPECT_EQ(fields[29], plainText(record[Field::WR]));
    EXPECT_EQ(fields[36], "Jo");
}

using ResultsFileTest = FolderTest;

// The golden file is what two saves write, an Imperial and then a Metric one.
TEST_F(ResultsFileTest, FirstSavesMatchTheGoldenFile) {
    const Record imperial = firstExample();
    const Record metric = design(UnitSystem::Metric, {{Field::F, "7.15"},
                                                      {Field::CD, "50.8"},
                                                      {Field::LD, "6.3"},
                                                      {Field::WD, "1"},
                                                      {Field::SP, "1"},
                                                      {Field::CCD, "38"}});
    const std::string designer = "Jo \"Sparks\" Smith K1ABC" + std::string(17, ' ');
    ASSERT_TRUE(appendResults(folder_, imperial, designer));
    const auto afterFirst = linesOf(slurp(folder_ / "vx.csv"));
    ASSERT_EQ(afterFirst.size(), 2u);
    EXPECT_EQ(afterFirst[0], resultsHeaderLine());
    ASSERT_TRUE(appendResults(folder_, metric, designer));
    const std::string bytes = slurp(folder_ / "vx.csv");
    const auto lines = linesOf(bytes);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], resultsDesignLine(metric, designer));
    EXPECT_TRUE(lines[1].ends_with(",\"Jo \"\"Sparks\"\" Smith K1ABC\"\r\n"));
    expectGolden(bytes, "files/vx.csv");
}

TEST_F(ResultsFileTest, ExistingFileIsNeverEmptiedNorGivenASecondHeader) {
    const std::string earlier = "\"hand\",\"made\"\r\n\"second\",\"line\"\r\n";
    spit(folder_ / "vx.csv", earlier);
    ASSERT_TRUE(appendResults(folder_, firstExample(), ""));
    EXPECT_EQ(slurp(folder_ / "vx.csv"), earlier + resultsDesignLine(firstExample(), ""));
}

// A file whose last line has no line end (edited by hand or by a spreadsheet) gets one before the
// design line, which is a line of its own; a failed append leaves the file as it was.
TEST_F(ResultsFileTest, DesignLineStartsOnALineOfItsOwn) {
    struct Case {
        const char* earlier;
        const char* between;
    } cases[] = {
        {"\"hand\",\"made\"", "\r\n"},
        {"\"hand\",\"made\"\r\n", ""},
        {"\"hand\",\"made\"\n", ""},
        {"\"hand\",\"made\"\r", ""},
        {"x", "\r\n"},
    };
    const std::string line = resultsDesignLine(firstExample(), "Jo");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.earlier);
        spit(folder_ / "vx.csv", c.earlier);
        platform::FileFaults::failAt(1);
        EXPECT_FALSE(appendResults(folder_, firstExample(), "Jo"));
        EXPECT_EQ(slurp(folder_ / "vx.csv"), c.earlier);
        ASSERT_TRUE(appendResults(folder_, firstExample(), "Jo"));
        EXPECT_EQ(slurp(folder_ / "vx.csv"), std::string(c.earlier) + c.between + line);
    }
}

// A name with a line break, as another program may have put into the user file, stays on the line.
TEST(ResultsLine, DesignerWithControlCharactersStaysOnOneLine) {
    const auto fields = fieldsOf(resultsDesignLine(firstExample(), "Jo\r\nSmith\tK1ABC"));
    ASSERT_EQ(fields.size(), 37u);
    EXPECT_EQ(fields[36], "Jo  Smith K1ABC");
}

TEST_F(ResultsFileTest, EmptyFileGetsTheHeaderLine) {
    spit(folder_ / "vx.csv", "");
    ASSERT_TRUE(appendResults(folder_, firstExample(), ""));
    EXPECT_EQ(slurp(folder_ / "vx.csv"), resultsHeaderLine() + resultsDesignLine(firstExample(), ""));
}

TEST_F(ResultsFileTest, FailedAppendIsReportedAndLeavesOnlyWholeLines) {
    ASSERT_TRUE(appendResults(folder_, firstExample(), ""));
    const std::string earlier = slurp(folder_ / "vx.csv");
    for (std::int64_t n = 1; n <= 3; ++n) {  // write, sync, close
        SCOPED_TRACE(n);
        platform::FileFaults::failAt(n);
        const Status status = appendResults(folder_, firstExample(), "");
        ASSERT_FALSE(status);
        EXPECT_NE(status.reason().find("vx.csv"), std::string::npos);
        EXPECT_NE(status.reason().find("No space left on device"), std::string::npos);
        EXPECT_EQ(slurp(folder_ / "vx.csv"), earlier);
    }
}

TEST_F(ResultsFileTest, MissingFolderFullDeviceAndFolderInItsPlaceAreReported) {
    EXPECT_FALSE(appendResults(folder_ / "missing", firstExample(), ""));
    EXPECT_FALSE(fs::exists(folder_ / "missing"));

    fs::create_directory(folder_ / "full");
    fs::create_symlink("/dev/full", folder_ / "full" / "vx.csv");
    const Status full = appendResults(folder_ / "full", firstExample(), "");
    ASSERT_FALSE(full);
    EXPECT_NE(full.reason().find("No space left on device"), std::string::npos);

    fs::create_directories(folder_ / "dir" / "vx.csv");
    EXPECT_FALSE(appendResults(folder_ / "dir", firstExample(), ""));
}

TEST_F(ResultsFileTest, ReadOnlyFileIsReportedAndKept) {
    if (vx::testing::ranAsNobody()) return;
    ASSERT_TRUE(appendResults(folder_, firstExample(), ""));
    const std::string earlier = slurp(folder_ / "vx.csv");
    fs::permissions(folder_ / "vx.csv", fs::perms::owner_write, fs::perm_options::remove);
    const Status status = appendResults(folder_, firstExample(), "");
    ASSERT_FALSE(status);
    EXPECT_NE(status.reason().find("Permission denied"), std::string::npos);
    EXPECT_EQ(slurp(folder_ / "vx.csv"), earlier);
}

TEST_F(ResultsFileTest, AnotherWriterHoldingTheLockMakesTheAppendFail) {
    ASSERT_TRUE(appendResults(folder_, firstExample(), ""));
    const std::string earlier = slurp(folder_ / "vx.csv");
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    // A copy of this program rather than an outside one: no tool at hand holds an fcntl lock.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another program: holds a write lock on the whole file until told to let go.
        int fd = ::open((folder_ / "vx.csv").c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const char ok = (fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0) ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        char c;
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    const Status status = appendResults(folder_, firstExample(), "");
    (void)!::write(release[1], "x", 1);
    int childStatus = 0;
    ::waitpid(child, &childStatus, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
    ASSERT_FALSE(status);
    EXPECT_NE(status.reason().find("another program is writing it"), std::string::npos);
    EXPECT_EQ(slurp(folder_ / "vx.csv"), earlier);
    EXPECT_TRUE(appendResults(folder_, firstExample(), ""));
}

}  // namespace
}  // namespace vx::files
