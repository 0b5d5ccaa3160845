// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/launch/LinkLauncher.h"
#include "platform/launch/WaitForOutcome.h"
#include "support/FakePrograms.h"

namespace vx::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kForum = "https://forum.vx-antenna.example/index.php?board=1&topic='vx';$(id)";

LaunchOutcome openLink(LinkLauncher& link, const std::string& address) {
    return vx::testing::waitForOutcome([&](LaunchHandler handler) { link.open(address, handler); });
}

TEST(LinkLauncherTest, OpensTheAddressWithTheBrowserProgram) {
    vx::testing::FakePrograms fakes;
    fakes.add("xdg-open");
    LinkLauncher link("xdg-open");
    auto outcome = openLink(link, kForum);
    EXPECT_TRUE(outcome.ok()) << outcome.reason;
    EXPECT_THAT(fakes.arguments("xdg-open"), ElementsAre(kForum));
}

TEST(LinkLauncherTest, FailureGivesTheNumberAndTheReason) {
    vx::testing::FakePrograms fakes;
    fakes.add("xdg-open", 3);
    struct Case {
        std::string browser;
        int errorNumber;
        int exitStatus;
        std::string reason;
    } cases[] = {
        {"xdg-open", 0, 3, "A required tool could not be found."},
        {"vx-no-browser", 2, 0, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.browser);
        LinkLauncher link(c.browser);
        auto outcome = openLink(link, kForum);
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.errorNumber, c.errorNumber);
        EXPECT_EQ(outcome.exitStatus, c.exitStatus);
        EXPECT_THAT(outcome.reason, HasSubstr(c.reason));
    }
}

// A window can put a recording launcher behind the link.
TEST(LinkLauncherTest, StartsThroughTheLauncherItIsGiven) {
    struct Recording : ProgramLauncher {
        void start(const std::string& program, const std::vector<std::string>& arguments,
                   LaunchHandler handler) override {
            calls.push_back({program, arguments, true, 0, 0, {}});
            handler(calls.back());
        }
        std::vector<LaunchOutcome> calls;
    } recording;
    LinkLauncher link("my-browser", recording);
    bool reported = false;
    link.open(kForum, [&](const LaunchOutcome& outcome) { reported = outcome.ok(); });
    ASSERT_EQ(recording.calls.size(), 1u);
    EXPECT_EQ(recording.calls[0].program, "my-browser");
    EXPECT_THAT(recording.calls[0].arguments, ElementsAre(kForum));
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace vx::platform
