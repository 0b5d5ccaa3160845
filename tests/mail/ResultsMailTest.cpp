// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "mail/SendResultsMail.h"
#include "platform/mail/MailHandOff.h"
#include "support/FakePrograms.h"
#include "support/MailRecorder.h"
#include "support/TempFolder.h"

namespace vx::mail {
namespace {

using vx::testing::MailRecorder;
using vx::testing::spit;

class ResultsMailTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(work);
        spit(work / "vx.ini", "[VX]\n");
    }
    testing::FakeMailPrograms fakes;
    const std::filesystem::path work = fakes.folder() / "work";
};

TEST_F(ResultsMailTest, ComposesTheResultsMail) {
    spit(work / "vx.csv", "\"F\"\n");
    MailRecorder program;
    const MailOutcome outcome = sendResultsMail(program, "results@example.org", work);
    EXPECT_TRUE(outcome.handOff.isOk());
    EXPECT_TRUE(outcome.missingAttachments.empty());
    EXPECT_EQ(mailProblemText(outcome), "");
    ASSERT_EQ(program.handOffs().size(), 1u);
    const auto& handed = program.handOffs()[0];
    EXPECT_EQ(handed.kind, MailRecorder::HandOff::Kind::Display);
    EXPECT_FALSE(handed.modal);
    EXPECT_EQ(handed.item.handOffAddresses(platform::RecipientType::To),
              std::vector<std::string>{"results@example.org"});
    EXPECT_EQ(handed.item.subject(), "My Finished VX Results");
    EXPECT_EQ(handed.item.htmlBody(), "");
    EXPECT_EQ(handed.item.importance(), platform::MailImportance::High);
    ASSERT_EQ(handed.item.attachments().size(), 2u);
    EXPECT_EQ(handed.item.attachments()[0].source, work / "vx.csv");
    EXPECT_EQ(handed.item.attachments()[0].displayName, "vx.csv");
    EXPECT_EQ(handed.item.attachments()[1].source, work / "vx.ini");
    EXPECT_EQ(handed.item.attachments()[1].displayName, "vx.ini");
}

TEST_F(ResultsMailTest, BeforeAnySaveTheResultsFileIsMissing) {
    MailRecorder program;
    const MailOutcome outcome = [&] {
        const testing::CurrentFolder inWork(work);
        return sendResultsMail(program, "", ".");
    }();
    ASSERT_EQ(outcome.missingAttachments.size(), 1u);
    EXPECT_EQ(outcome.missingAttachments[0].filename(), "vx.csv");
    EXPECT_TRUE(outcome.missingAttachments[0].is_absolute());
    EXPECT_EQ(mailProblemText(outcome), "The mail was handed over without these files, which do not exist:|" +
                                            outcome.missingAttachments[0].string());
    EXPECT_TRUE(program.handOffs().at(0).item.recipients().empty());
}

TEST_F(ResultsMailTest, ReachesXdgEmail) {
    spit(work / "vx.csv", "\"F\"\n");
    platform::MailHandOff program({"xdg-email", fakes.sendmailPath()});
    const MailOutcome outcome = sendResultsMail(program, "results@example.org", work);
    EXPECT_TRUE(outcome.handOff.isOk()) << outcome.handOff.reason();
    EXPECT_EQ(fakes.arguments("xdg-email"),
              (std::vector<std::string>{"--utf8", "--subject", "My Finished VX Results", "--attach",
                                        (work / "vx.csv").string(), "--attach", (work / "vx.ini").string(),
                                        "results@example.org"}));
}

}  // namespace
}  // namespace vx::mail
