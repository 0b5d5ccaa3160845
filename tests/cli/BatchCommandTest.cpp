// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc batch run as a program: rows equal to vxcalc calc and in input order on any number of
// threads, every kind of bad row told by its number, and the same memory for any input length.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/Process.h"
#include "calc/Calc.h"
#include "calc/Record.h"
#include "cli/DesignLines.h"
#include "support/CsvText.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace {

using vx::testing::ProgramRun;
using vx::testing::runVxcalc;
using vx::testing::slurp;
using vx::testing::spit;

constexpr const char* kNotANumber =
    "' is not a decimal number (digits, an optional '-' and '.', at most 32 places)\n";

std::vector<std::string> plus(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The lines of a batch's output: the header's names, then each row as key -> value.
struct Output {
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;
};

Output parseOutput(const std::string& text) {
    const auto parsed = vx::testing::parseCsv(text);
    EXPECT_TRUE(parsed.problems.empty());
    Output out;
    if (parsed.records.empty()) return out;
    out.header = parsed.records.front();
    for (std::size_t i = 1; i < parsed.records.size(); ++i) {
        const auto& fields = parsed.records[i];
        EXPECT_EQ(fields.size(), out.header.size()) << "line " << i + 1;
        std::map<std::string, std::string> row;
        for (std::size_t c = 0; c < fields.size() && c < out.header.size(); ++c)
            row[out.header[c]] = fields[c];
        out.rows.push_back(std::move(row));
    }
    return out;
}

// What calc prints for the entries, as key -> value, with the row's number added.
std::map<std::string, std::string> calcRow(const std::vector<std::string>& entries, const std::string& row,
                                           bool metric = false) {
    const ProgramRun run = runVxcalc(plus(
        metric ? std::vector<std::string>{"calc", "--metric"} : std::vector<std::string>{"calc"}, entries));
    EXPECT_EQ(run.status, 0) << run.err;
    std::map<std::string, std::string> values = run.values;
    values["row"] = row;
    return values;
}

std::vector<std::string> calcHeader() {
    const ProgramRun run = runVxcalc({"calc"});
    return plus({"row"}, run.keys);
}

class BatchCommandTest : public ::testing::Test {
protected:
    vx::testing::TempFolder folder_;
    std::string file(const std::string& name, const std::string& bytes) {
        spit(folder_ / name, bytes);
        return (folder_ / name).string();
    }
};

TEST_F(BatchCommandTest, BadRowsAreToldByNumberAndTheGoodOnesEqualCalc) {
    // A byte order mark, keys in any letter case, CR LF and LF, quoted values and a quoted
    // comma, short and long rows, a blank line, blanks around a value, an empty cell.
    const std::string input =
        "\xEF\xBB\xBF"
        "f,Cd,ld,WD,sp,CCD\r\n"
        "7.1,2,6,0.04,0.04,1.5\r\n"
        "\"14.2\",\"2\",6,0.04,0.04,1.5\n"
        "7.1,\"2,5\",6,0.04,0.04,1.5\n"
        "7.1,2,6\n"
        "\n"
        "7.1,abc,6,0.04,0.04,1.5\r\n"
        "7.1,2,6,0.04,0.04,1.5,9\n"
        "21.2, 2 ,6,,0.04,1.5\n"
        "7.1,2\"x,6,0.04,0.04,1.5\n"
        "3.6,2,6,0.04,0.04,1.5";
    const std::string path = file("in.csv", input);
    const std::string expectedErr = std::string("vxcalc batch: row 3: CD '2,5") + kNotANumber +
                                    "vxcalc batch: row 4: 3 fields where the header has 6\n"
                                    "vxcalc batch: row 6: CD 'abc" +
                                    kNotANumber +
                                    "vxcalc batch: row 7: 7 fields where the header has 6\n"
                                    "vxcalc batch: row 9: a double quote inside a field that does not start "
                                    "with one\n"
                                    "vxcalc batch: 5 of 9 rows were bad\n";
    const std::vector<std::map<std::string, std::string>> expected = {
        calcRow({"F=7.1", "CD=2", "LD=6", "WD=0.04", "SP=0.04", "CCD=1.5"}, "1"),
        calcRow({"F=14.2", "CD=2", "LD=6", "WD=0.04", "SP=0.04", "CCD=1.5"}, "2"),
        calcRow({"F=21.2", "CD=2", "LD=6", "SP=0.04", "CCD=1.5"}, "8"),
        calcRow({"F=3.6", "CD=2", "LD=6", "WD=0.04", "SP=0.04", "CCD=1.5"}, "10"),
    };
    const std::vector<std::vector<std::string>> ways = {
        {"batch", path}, {"batch", "--jobs", "3", path}, {"batch", "--jobs=2", "--", path}};
    for (const auto& args : ways) {
        SCOPED_TRACE(args.size());
        const ProgramRun run = runVxcalc(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, expectedErr);
        const Output out = parseOutput(run.out);
        EXPECT_EQ(out.header, calcHeader());
        EXPECT_EQ(out.rows, expected);
    }
    // The same from standard input, named or not.
    for (const char* dash : {"-", ""}) {
        const std::string command = std::string(VXCALC) + " batch " + dash + " < " + path;
        const ProgramRun run = vx::testing::runTool("sh", {"-c", command});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, expectedErr);
        EXPECT_EQ(parseOutput(run.out).rows, expected);
    }
}

TEST_F(BatchCommandTest, AHeaderThatCannotBeReadStopsBeforeAnyRow) {
    struct Case {
        std::string input;
        const char* message;
    };
    const Case cases[] = {
        {"F,XYZ\n7.1,1\n", "the header: unknown key 'XYZ' in column 2 (see vxcalc batch --help)"},
        {"F,Metric\n7.1,1\n", "unknown key 'Metric' in column 2"},
        {"F,CD,f\n7.1,2,7\n", "the header names F twice (column 3)"},
        {"F,,CD\n", "the header: column 2 has no key"},
        {"F,\"CD\"x\n", "the header: text after the closing double quote"},
        {"", "the input is empty: its first line names the design keys"},
        {"\nF\n7.1\n", "the first line (the header) is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string path = file("in.csv", c.input);
        spit(folder_ / "out.csv", "earlier");
        const ProgramRun run = runVxcalc({"batch", path, "--out", (folder_ / "out.csv").string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("vxcalc batch: ")) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(slurp(folder_ / "out.csv"), "earlier");  // an --out file is replaced only by a whole batch
    }
}

// Design number j of a varied set, on the HF bands so that no field saturates: the columns are
// those of kDesignsHeader.
constexpr const char* kDesignsHeader = "ccd,F,Ld,cd,WD,SP,MBW,fac,dps\n";
std::string designLine(int j) {
    const int f = 1800 + (j * 7919) % 28200;  // kHz
    char line[160];
    std::snprintf(line, sizeof line, "%d.%d,%d.%03d,%d,%d.%d,%s,%s,%s,%s,%s\n", 1 + j % 3, j % 10, f / 1000,
                  f % 1000, 4 + j % 7, 1 + j % 4, (j / 4) % 10, j % 2 ? "0.04" : "0.032",
                  j % 2 ? "0.05" : "0.03", j % 5 == 0 ? "150" : "", j % 11 == 0 ? "0.5" : "2.5",
                  j % 13 == 0 ? "9" : "");
    return line;
}

// `rows` designs, the one at `badRow` (if any) bad. With `distinct`, the rows take turns over that
// many designs, no two rows in a row the same.
std::string designs(int rows, int badRow = 0, int distinct = 0) {
    std::string text = kDesignsHeader;
    for (int i = 1; i <= rows; ++i) {
        text += i == badRow ? "1.5,7.1,6,2,0.04,0.04,0,2,six\n"
                            : designLine(distinct ? (i * 7919) % distinct : i);
    }
    return text;
}

// The entries of one generated row, as calc takes them.
std::vector<std::string> entriesOf(const std::string& line) {
    static const std::vector<std::string> keys = {"CCD", "F", "LD", "CD", "WD", "SP", "MBW", "FAC", "DPS"};
    std::vector<std::string> entries;
    std::size_t start = 0;
    for (const std::string& key : keys) {
        std::size_t end = line.find(',', start);
        if (end == std::string::npos) end = line.size();
        if (end > start) entries.push_back(key + "=" + line.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

TEST_F(BatchCommandTest, TwoHundredThousandRowsInOrderEqualToCalc) {
    constexpr int kRows = 200000;
    constexpr int kDistinct = 2000;
    // Each distinct design's values as calc's own code prints them, in its order.
    std::map<std::string, std::string> printed;
    for (int j = 0; j < kDistinct; ++j) {
        const std::string line = designLine(j);
        vx::Record record;
        std::ostringstream ignored;
        ASSERT_TRUE(
            vx::cli::storeEntries("calc", entriesOf(line.substr(0, line.size() - 1)), record, ignored));
        vx::fullRecalculation(record, vx::UnitSystem::Imperial);
        std::ostringstream text;
        vx::cli::printDesign(record, 0, vx::UnitSystem::Imperial, text);
        std::istringstream keys(text.str());
        std::string& values = printed[line];
        for (std::string key; std::getline(keys, key);) values += "," + key.substr(key.find('=') + 1);
    }

    const std::string input = designs(kRows, 0, kDistinct);
    const std::string in = file("in.csv", input);
    const std::string out = (folder_ / "out.csv").string();
    const ProgramRun run = runVxcalc({"batch", "--jobs", "4", in, "--out", out});
    ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
    EXPECT_EQ(run.err, "");
    // Every line: its row number and the same values as calc, in input order.
    std::istringstream inputLines(input);
    std::istringstream outputLines(slurp(out));
    std::string line;
    std::getline(inputLines, line);
    ASSERT_TRUE(std::getline(outputLines, line));
    std::string header;
    for (const std::string& key : calcHeader()) header += (header.empty() ? "" : ",") + key;
    EXPECT_EQ(line, header);
    int rows = 0;
    for (std::string design; std::getline(inputLines, design);) {
        ++rows;
        ASSERT_TRUE(std::getline(outputLines, line)) << "row " << rows;
        ASSERT_EQ(line, std::to_string(rows) + printed.at(design + "\n")) << "row " << rows;
    }
    EXPECT_EQ(rows, kRows);
    EXPECT_FALSE(std::getline(outputLines, line));

    // A sample against calc run as a program.
    std::vector<std::string> inputs{""};
    std::vector<std::string> outputs;
    std::istringstream inputAgain(input);
    std::getline(inputAgain, line);
    for (std::string each; std::getline(inputAgain, each);) inputs.push_back(each);
    std::istringstream outputAgain(slurp(out));
    for (std::string each; std::getline(outputAgain, each);) outputs.push_back(each);
    for (int i = 1; i <= kRows; i += 19997) {
        SCOPED_TRACE(i);
        const Output one = parseOutput(outputs[0] + "\n" + outputs[static_cast<std::size_t>(i)] + "\n");
        ASSERT_EQ(one.rows.size(), 1u);
        EXPECT_EQ(one.rows[0], calcRow(entriesOf(inputs[static_cast<std::size_t>(i)]), std::to_string(i)));
    }
}

// A row of nothing but empty fields is as long as its commas: past the record limit it is
// refused with its row number, and below it counted as the fields it has.
TEST_F(BatchCommandTest, ARowOfEmptyFieldsIsRefusedByItsLength) {
    const ProgramRun refused =
        runVxcalc({"batch", file("many.csv", "F\n" + std::string(2'000'000, ',') + "\n7.1\n")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "vxcalc batch: row 1: the record is longer than 1 MiB\nvxcalc batch: 1 of 2 rows were bad\n");
    EXPECT_EQ(parseOutput(refused.out).rows.size(), 1u);
    const ProgramRun counted =
        runVxcalc({"batch", file("few.csv", "F\n" + std::string(300'000, ',') + "\n7.1\n")});
    EXPECT_EQ(counted.status, 1);
    EXPECT_EQ(
        counted.err,
        "vxcalc batch: row 1: 300001 fields where the header has 1\nvxcalc batch: 1 of 2 rows were bad\n");
}

TEST_F(BatchCommandTest, OneThreadOrManyWriteTheSameBytes) {
    const std::string in = file("in.csv", designs(20000));
    const ProgramRun single = runVxcalc({"batch", in});
    ASSERT_EQ(single.status, 0) << single.err.substr(0, 2000);
    for (const char* jobs : {"2", "7"}) {
        const ProgramRun many = runVxcalc({"batch", "--jobs", jobs, in});
        EXPECT_EQ(many.status, 0);
        EXPECT_EQ(many.out, single.out) << jobs;
    }
}

TEST_F(BatchCommandTest, StopOnErrorEndsAtTheFirstBadRowOnAnyNumberOfThreads) {
    const std::string in = file("in.csv", designs(10000, 5000));
    const std::string bad = "vxcalc batch: row 5000: DPS 'six" + std::string(kNotANumber);
    for (const char* jobs : {"1", "4"}) {
        SCOPED_TRACE(jobs);
        const ProgramRun stopped = runVxcalc({"batch", "--stop-on-error", "--jobs", jobs, in});
        EXPECT_EQ(stopped.status, 1);
        EXPECT_EQ(stopped.err, bad + "vxcalc batch: stopped at the first bad row (--stop-on-error)\n");
        const Output out = parseOutput(stopped.out);
        ASSERT_EQ(out.rows.size(), 4999u);
        EXPECT_EQ(out.rows.back().at("row"), "4999");

        const ProgramRun going = runVxcalc({"batch", "--jobs", jobs, in});
        EXPECT_EQ(going.status, 1);
        EXPECT_EQ(going.err, bad + "vxcalc batch: 1 of 10000 rows were bad\n");
        const Output all = parseOutput(going.out);
        ASSERT_EQ(all.rows.size(), 9999u);
        EXPECT_EQ(all.rows[4998].at("row"), "4999");
        EXPECT_EQ(all.rows[4999].at("row"), "5001");
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// The peak memory of a batch run that ends with `exitStatus`, in KiB.
long peakMemory(const std::vector<std::string>& args, int exitStatus = 0) {
    vx::ProcessOptions options;
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    options.output = devNull;
    options.errors = devNull;
    const auto pid = vx::startProcess(VXCALC, args, options);
    ::close(devNull);
    if (!pid) return -1;
    int status = 0;
    rusage usage{};
    if (::wait4(*pid, &status, 0, &usage) != *pid || !WIFEXITED(status) || WEXITSTATUS(status) != exitStatus)
        return -1;
    return usage.ru_maxrss;
}

// The batch takes the same memory for a row of 300 thousand empty fields as for one of 32
// million, which it refuses by its length.
TEST_F(BatchCommandTest, ARowOfEmptyFieldsTakesTheSameMemoryWhateverItsLength) {
    const std::string few = file("few.csv", "F\n" + std::string(300'000, ',') + "\n7.1\n");
    const std::string many = file("many.csv", "F\n" + std::string(32'000'000, ',') + "\n7.1\n");
    for (const char* jobs : {"1", "3"}) {
        const long small = peakMemory({"batch", "--jobs", jobs, few}, 1);
        const long large = peakMemory({"batch", "--jobs", jobs, many}, 1);
        ASSERT_GT(small, 0);
        ASSERT_GT(large, 0);
        EXPECT_LT(large - small, 8 * 1024) << jobs << " jobs: " << small << " KiB, then " << large << " KiB";
    }
}

TEST_F(BatchCommandTest, MemoryStaysTheSameForAHundredTimesTheInput) {
    const std::string small = file("small.csv", designs(500));
    const std::string large = file("large.csv", designs(50000));
    for (const char* jobs : {"1", "3"}) {
        const long few = peakMemory({"batch", "--jobs", jobs, small});
        const long many = peakMemory({"batch", "--jobs", jobs, large});
        ASSERT_GT(few, 0);
        ASSERT_GT(many, 0);
        EXPECT_LT(many - few, 8 * 1024) << jobs << " jobs: " << few << " KiB, then " << many << " KiB";
    }
}
#endif

TEST_F(BatchCommandTest, OutputFileUnitsAndCommandLine) {
    const std::string in = file("in.csv", "F,CD,LD,WD,SP,CCD\n7.1,50.8,6,1.016,1.016,38.1\n");
    const std::string out = (folder_ / "out.csv").string();
    spit(out, "earlier");
    const ProgramRun metric = runVxcalc({"batch", "--metric", in, "--out=" + out});
    ASSERT_EQ(metric.status, 0) << metric.err;
    EXPECT_EQ(metric.out, "");
    const Output written = parseOutput(slurp(out));
    ASSERT_EQ(written.rows.size(), 1u);
    EXPECT_EQ(written.rows[0],
              calcRow({"F=7.1", "CD=50.8", "LD=6", "WD=1.016", "SP=1.016", "CCD=38.1"}, "1", true));
    EXPECT_EQ(written.rows[0].at("NAME"), "M7506.ini");
    EXPECT_EQ(runVxcalc({"batch", in, "--out", "/dev/null"}).status, 0);

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{"--jobs", "0", in}, 2, "--jobs '0': give a whole number from 1 to 256"},
        {{"--jobs", "257", in}, 2, "--jobs '257'"},
        {{"--jobs=x", in}, 2, "--jobs 'x'"},
        {{"--jobs"}, 2, "--jobs needs a number of threads"},
        {{in, in}, 2, "unexpected argument"},
        {{"--out"}, 2, "--out needs a file"},
        {{(folder_ / "missing.csv").string()},
         1,
         "cannot read " + (folder_ / "missing.csv").string() + ": No such file or directory"},
        {{folder_.path().string()}, 1, "cannot read " + folder_.path().string() + ": Is a directory"},
        {{in, "--out", (folder_ / "no" / "out.csv").string()}, 1, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ProgramRun run = runVxcalc(plus({"batch"}, c.args));
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace
