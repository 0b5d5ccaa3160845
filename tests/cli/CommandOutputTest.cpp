// SPDX-License-Identifier: GPL-3.0-or-later
// Where vxcalc's output goes, run as a program: a pipe, a device and standard output are written
// straight through and never replaced; every write that fails, on standard output too, ends the
// command with exit status 1 and the system's reason.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "SavedDesignTest.h"
#include "support/ProgramRun.h"
#include "support/SmallDisk.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace vx::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const std::vector<std::string> kFirstDesign = {"F=7.1", "CD=2", "LD=6", "WD=0.04", "SP=0.04", "CCD=1.5"};

std::vector<std::string> plus(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A pipe made at `path`, and everything a reader of it gets, read on a thread of its own. A
// second name of the pipe, elsewhere, lets the reader go when no program opened the pipe
// (one that replaced it instead).
class PipeReader {
public:
    explicit PipeReader(const fs::path& path) : keep_(keepFolder_ / "pipe") {
        if (::mkfifo(keep_.c_str(), 0600) != 0) return;
        fs::remove(path);
        fs::create_hard_link(keep_, path);
        thread_ = std::thread([this] {
            const int fd = ::open(keep_.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) return;
            char buffer[65536];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                got_.append(buffer, static_cast<std::size_t>(n));
            ::close(fd);
        });
    }
    // What the reader got, once the writer is done.
    const std::string& got() {
        release();
        return got_;
    }
    ~PipeReader() { release(); }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

private:
    void release() {
        if (!thread_.joinable()) return;
        // A reader that has not opened the pipe yet is waited for.
        for (int tries = 0; tries < 100; ++tries) {
            const int fd = ::open(keep_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        thread_.join();
    }
    TempFolder keepFolder_;
    fs::path keep_;
    std::string got_;
    std::thread thread_;
};

// The commands that write what an option names, each with how its output begins.
class OutputsTest : public SavedDesignTest {
protected:
    void SetUp() override {
        SavedDesignTest::SetUp();
        addDesigners({"Alice Smith"});
        spit(folder() / "in.csv", "F,CD,LD,WD,SP,CCD\n7.1,2,6,0.04,0.04,1.5\n");
    }
    struct Output {
        const char* name;
        std::function<std::vector<std::string>(const std::string& target)> args;
        std::string begins;  // the first bytes of what it writes
        bool printsPath;     // the path of what it wrote goes to standard output
    };
    std::vector<Output> outputs() const {
        return {
            {"draw --svg",
             [](const std::string& t) {
                 return plus(plus({"draw"}, kFirstDesign), {"--svg", t});
             },
             "<?xml", true},
            {"draw --png",
             [](const std::string& t) {
                 return plus(plus({"draw"}, kFirstDesign), {"--png", t});
             },
             "\x89PNG", true},
            {"report --pdf",
             [this](const std::string& t) {
                 return std::vector<std::string>{"report", "--dir", dir(), design_, "--pdf", t};
             },
             "%PDF", true},
            {"buildsheet --pdf",
             [](const std::string& t) {
                 return plus(plus({"buildsheet"}, kFirstDesign), {"--pdf", t});
             },
             "%PDF", true},
            {"batch --out",
             [this](const std::string& t) {
                 return std::vector<std::string>{"batch", path("in.csv"), "--out", t};
             },
             "row,", false},
        };
    }
    // A device node of the given kind in the test's folder, as /dev/null (1, 3) or /dev/full
    // (1, 7) are; false where this user may make none.
    bool device(const fs::path& at, unsigned minor) const {
        return ::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
    }
};

TEST_F(OutputsTest, APipeIsWrittenStraightThroughAndStaysAPipe) {
    for (const Output& output : outputs()) {
        SCOPED_TRACE(output.name);
        const fs::path pipe = folder() / "pipe";
        PipeReader reader(pipe);
        ASSERT_TRUE(fs::is_fifo(pipe));
        const ProgramRun run = runVxcalc(output.args(pipe.string()));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(reader.got().starts_with(output.begins)) << reader.got().substr(0, 20);
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
        EXPECT_EQ(run.out, output.printsPath ? pipe.string() + "\n" : "");
    }
}

TEST_F(OutputsTest, MinusIsTheStandardOutput) {
    for (const Output& output : outputs()) {
        SCOPED_TRACE(output.name);
        const ProgramRun run = runVxcalc(output.args("-"));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out.starts_with(output.begins)) << run.out.substr(0, 20);
        EXPECT_FALSE(fs::exists(folder() / "-"));
    }
    const ProgramRun both = runVxcalc(plus(plus({"draw"}, kFirstDesign), {"--svg", "-", "--png", "-"}));
    EXPECT_EQ(both.status, 2);
    EXPECT_THAT(both.err, HasSubstr("only one of them can go to the standard output"));
}

// A device is written, never replaced: one that takes everything, and one that is always full,
// whose failed write fails the command.
TEST_F(OutputsTest, ADeviceIsWrittenStraightThroughAndAFailedWriteFailsTheCommand) {
    const fs::path null = folder() / "null";
    const fs::path full = folder() / "full";
    if (!device(null, 3) || !device(full, 7)) GTEST_SKIP() << "no device nodes can be made here";
    for (const Output& output : outputs()) {
        SCOPED_TRACE(output.name);
        const ProgramRun taken = runVxcalc(output.args(null.string()));
        EXPECT_EQ(taken.status, 0) << taken.err;
        const ProgramRun refused = runVxcalc(output.args(full.string()));
        EXPECT_EQ(refused.status, 1);
        EXPECT_THAT(refused.err,
                    HasSubstr("Cannot write \"" + full.string() + "\": No space left on device"));
        for (const fs::path& node : {null, full})
            EXPECT_TRUE(fs::is_character_file(fs::symlink_status(node)));
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder())) left.push_back(entry.path().filename());
    std::ranges::sort(left);
    EXPECT_EQ(left, (std::vector<std::string>{"726.ini", "VX1.db", "full", "in.csv", "null", "vx.csv"}));
}

// Standard output on a device that is always full: every command says so and ends with 1.
TEST_F(OutputsTest, AStandardOutputThatTakesNothingEndsEveryCommandWithOne) {
    const std::string users = "users";
    const std::vector<std::vector<std::string>> commands = {
        plus({"calc"}, kFirstDesign),
        plus({"coil"}, kFirstDesign),
        plus({"calibrate", "--turns", "28.5"}, kFirstDesign),
        plus({"sweep"}, kFirstDesign),
        plus({"sweep", "--edges"}, kFirstDesign),
        {"load", design_},
        {"users", "--dir", dir(), "list"},
        {"batch", path("in.csv")},
        plus({"draw", "--svg", "-"}, kFirstDesign),
        {"report", "--dir", dir(), design_, "--pdf", "-"},
        {"calc", "--help"},
        {"--help"},
        {"--version"},
    };
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    for (const auto& args : commands) {
        const std::string name = args.front().starts_with("--") ? "vxcalc" : "vxcalc " + args.front();
        SCOPED_TRACE(::testing::PrintToString(args));
        const ProgramRun run = runVxcalc(args, {}, full);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr(name + ": "));
        EXPECT_THAT(run.err, ::testing::MatchesRegex(".*annot write to the standard output: No space left on "
                                                     "device\n"));
    }
    ::close(full);
}

// A disk that fills up under the output: the command ends with 1 and the system's reason, and a
// file it was to replace is not left half-written.
TEST(CommandOutput, AFullDiskEndsTheCommandWithTheSystemsReason) {
    SmallDisk disk(4096);
    if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted here: " << disk.why();
    // The band edges are twice the 4096 bytes the disk holds.
    const int out = ::open((disk / "edges.csv").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(out, 0);
    const ProgramRun sweep = runVxcalc(plus({"sweep", "--edges"}, kFirstDesign), {}, out);
    ::close(out);
    EXPECT_EQ(sweep.status, 1);
    EXPECT_TRUE(
        sweep.err.ends_with("vxcalc sweep: cannot write to the standard output: No space left on device\n"))
        << sweep.err;
    EXPECT_LE(fs::file_size(disk / "edges.csv"), 4096u);
    fs::remove(disk / "edges.csv");

    const fs::path png = disk / "vx.png";
    const ProgramRun draw = runVxcalc(plus(plus({"draw"}, kFirstDesign), {"--png", png.string()}));
    EXPECT_EQ(draw.status, 1);
    EXPECT_EQ(draw.err, "vxcalc draw: Cannot write \"" + png.string() + "\": No space left on device\n");
    EXPECT_EQ(draw.out, "");
    EXPECT_TRUE(fs::is_empty(disk.path()));
}

}  // namespace
}  // namespace vx::testing
