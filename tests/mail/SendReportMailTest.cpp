// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "mail/SendReportMail.h"
#include "support/MailRecorder.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace vx::mail {
namespace {

using platform::RecipientType;
using vx::testing::MailRecorder;
using vx::testing::spit;

// The "Send email" window as a list of what happened to it.
class RecordingView : public SendEmailView {
public:
    explicit RecordingView(std::vector<std::string>& log) : log_(log) {}
    void show() override { log_.push_back("show"); }
    void showProblem(const std::string& text) override { log_.push_back("problem: " + text); }
    void close() override { log_.push_back("close"); }

private:
    std::vector<std::string>& log_;
};

// A mail program that notes in the window's log when it takes the message.
class LoggingRecorder : public MailRecorder {
public:
    explicit LoggingRecorder(std::vector<std::string>& log) : log_(log) {}
    Status display(const platform::MailItem& item, bool modal) override {
        log_.push_back(modal ? "display modal" : "display");
        return MailRecorder::display(item, modal);
    }
    Status send(const platform::MailItem& item) override {
        log_.push_back("send");
        return MailRecorder::send(item);
    }

private:
    std::vector<std::string>& log_;
};

class SendReportMailTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(documents);
        spit(documents / "Report.RTF", "{\\rtf1}");
        body = write("dq47.html", "<HTML>  \r\n\r\n<BODY>\r\n</HTML>\r\n");
    }

    std::string write(const std::string& name, const std::string& text) const {
        spit(dir / name, text);
        return (dir / name).string();
    }

    // The values the report documents step passes.
    ReportMailRequest reportRequest() const {
        ReportMailRequest r;
        r.subject = "My completed VX Antenna";
        r.bodyFile = body;
        r.attachmentName = "Report";
        r.attachmentFolder = std::string(200, ' ');
        r.deliveryMode = 1;
        r.attachmentKind = 4;
        return r;
    }

    ReportMailResult run(const ReportMailRequest& request) {
        RecordingView view(log);
        return SendReportMail(request, ReportMailContext{*program, documents, &view});
    }

    const platform::MailItem& handed() const { return program->handOffs().at(0).item; }

    std::vector<std::pair<std::string, RecipientType>> recipients() const {
        std::vector<std::pair<std::string, RecipientType>> out;
        for (const auto& r : handed().recipients()) out.emplace_back(r.address(), r.type());
        return out;
    }

    vx::testing::TempFolder temp;
    const std::filesystem::path dir = temp.path();
    const std::filesystem::path documents = dir / "DQ";
    std::string body;
    std::vector<std::string> log;
    std::unique_ptr<LoggingRecorder> program = std::make_unique<LoggingRecorder>(log);
};

TEST_F(SendReportMailTest, TheReportMailIsShownModallyWithTheDocumentAttached) {
    EXPECT_EQ(run(reportRequest()), ReportMailResult::Done);
    EXPECT_EQ(log, (std::vector<std::string>{"show", "display modal", "close"}));
    EXPECT_EQ(program->itemsCreated(), 1);
    ASSERT_EQ(program->handOffs().size(), 1u);
    EXPECT_EQ(recipients(),
              (std::vector<std::pair<std::string, RecipientType>>{
                  {"", RecipientType::To}, {"", RecipientType::Copy}, {"", RecipientType::BlindCopy}}));
    EXPECT_EQ(handed().subject(), "My completed VX Antenna");
    EXPECT_EQ(handed().htmlBody(), "<HTML><BODY></HTML>");
    ASSERT_EQ(handed().attachments().size(), 1u);
    EXPECT_EQ(handed().attachments()[0].source, documents / "Report.RTF");
    EXPECT_EQ(handed().attachments()[0].displayName, "Report.rtf");
    EXPECT_EQ(handed().attachments()[0].type, 1);
    EXPECT_EQ(handed().attachments()[0].position, 1);
}

TEST_F(SendReportMailTest, RecipientListsAreSplitAtEveryCommaOutsideQuotes) {
    using List = std::vector<std::pair<std::string, RecipientType>>;
    const auto To = RecipientType::To, Cc = RecipientType::Copy, Bcc = RecipientType::BlindCopy;
    const struct {
        const char* to;
        const char* cc;
        const char* bcc;
        List expected;
    } cases[] = {
        {"A,B", "C", "", {{"A", To}, {"B", To}, {"C", Cc}, {"", Bcc}}},
        {"A,,B,", "", "", {{"A", To}, {"", To}, {"B", To}, {"", To}, {"", Cc}, {"", Bcc}}},
        {"A, B  ", "x,y", "z, ", {{"A", To}, {" B", To}, {"x", Cc}, {"y", Cc}, {"z", Bcc}, {"", Bcc}}},
        {"  A  ", ",", "", {{"  A  ", To}, {"", Cc}, {"", Cc}, {"", Bcc}}},
        // A comma inside a quoted display name is part of the name.
        {"\"Doe, J\" <j@x>,B",
         "\"C, D\" <c@x>",
         "",
         {{"\"Doe, J\" <j@x>", To}, {"B", To}, {"\"C, D\" <c@x>", Cc}, {"", Bcc}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.to) + " | " + c.cc + " | " + c.bcc);
        program = std::make_unique<LoggingRecorder>(log);
        ReportMailRequest request = reportRequest();
        request.to = c.to;
        request.cc = c.cc;
        request.bcc = c.bcc;
        run(request);
        EXPECT_EQ(recipients(), c.expected);
    }
}

TEST_F(SendReportMailTest, WhereTheDocumentIsTakenFrom) {
    const struct {
        std::string folder;
        std::string name;
        std::filesystem::path source;
    } cases[] = {
        {"/out", "Report", "/out/Report.RTF"},     {"/out/", "Report", "/out/Report.RTF"},
        {"/out  ", "Report  ", "/out/Report.RTF"}, {"D:\\out\\", "Report", "D:\\out\\Report.RTF"},
        {"", "Report", documents / "Report.RTF"},  {"   ", "Plan", documents / "Plan.RTF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.folder + "'");
        program = std::make_unique<LoggingRecorder>(log);
        ReportMailRequest request = reportRequest();
        request.attachmentFolder = c.folder;
        request.attachmentName = c.name;
        run(request);
        ASSERT_EQ(handed().attachments().size(), 1u);
        EXPECT_EQ(handed().attachments()[0].source.string(), c.source.string());
        EXPECT_EQ(handed().attachments()[0].displayName, (c.name == "Plan" ? "Plan.rtf" : "Report.rtf"));
    }
}

TEST_F(SendReportMailTest, DeliveryModeAndAttachmentKind) {
    const struct {
        std::uint8_t mode;
        std::uint8_t kind;
        const char* handOff;
        bool attached;
    } cases[] = {
        {1, 4, "display modal", true}, {2, 4, "send", true},           {3, 4, "send", false},
        {0, 4, "send", false},         {1, 7, "display modal", false}, {2, 7, "send", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " kind " + std::to_string(c.kind));
        log.clear();
        program = std::make_unique<LoggingRecorder>(log);
        ReportMailRequest request = reportRequest();
        request.deliveryMode = c.mode;
        request.attachmentKind = c.kind;
        EXPECT_EQ(run(request), ReportMailResult::Done);
        EXPECT_EQ(log, (std::vector<std::string>{"show", c.handOff, "close"}));
        EXPECT_EQ(handed().attachments().size(), c.attached ? 1u : 0u);
    }
}

TEST_F(SendReportMailTest, TheBodyIsTheFilesLinesRunTogether) {
    const struct {
        const char* file;
        const char* body;
    } cases[] = {
        {"x  \ny\nz\n", "xyz"},
        {"x  \r\ny\r\nz", "xyz"},
        {"  lead\r\n\r\n  \r\nend  ", "  leadend"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        program = std::make_unique<LoggingRecorder>(log);
        ReportMailRequest request = reportRequest();
        request.bodyFile = write("body.html", c.file);
        run(request);
        EXPECT_EQ(handed().htmlBody(), c.body);
    }
}

TEST_F(SendReportMailTest, TheAlternativeBodyFileWinsWhenGiven) {
    ReportMailRequest request = reportRequest();
    request.alternativeBodyFile = write("other.html", "other\n") + "   ";
    run(request);
    EXPECT_EQ(handed().htmlBody(), "other");

    program = std::make_unique<LoggingRecorder>(log);
    request.alternativeBodyFile = "   ";
    request.subject = "My completed VX Antenna    ";
    run(request);
    EXPECT_EQ(handed().htmlBody(), "<HTML><BODY></HTML>");
    EXPECT_EQ(handed().subject(), "My completed VX Antenna");
}

TEST_F(SendReportMailTest, AnUnreadableBodyFileEndsWithOneBeforeAnythingIsShown) {
    for (const std::string& file : {(dir / "missing.html").string(), dir.string(), std::string()}) {
        SCOPED_TRACE(file);
        log.clear();
        ReportMailRequest request = reportRequest();
        request.bodyFile = file;
        EXPECT_EQ(run(request), ReportMailResult::NoBody);
        EXPECT_EQ(log, std::vector<std::string>{"close"});
        EXPECT_EQ(program->itemsCreated(), 0);
        EXPECT_TRUE(program->handOffs().empty());
    }
}

TEST_F(SendReportMailTest, TheWindowTellsWhatDidNotGoThrough) {
    std::filesystem::remove(documents / "Report.RTF");  // a report without pages made none
    run(reportRequest());
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1], "display modal");
    EXPECT_EQ(log[2], "problem: The mail was handed over without these files, which do not exist:|" +
                          (documents / "Report.RTF").string());
    EXPECT_EQ(log[3], "close");

    log.clear();
    program = std::make_unique<LoggingRecorder>(log);
    program->failWith("xdg-email was not found");
    EXPECT_EQ(run(reportRequest()), ReportMailResult::Done);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "show", "display modal",
                       "problem: The mail could not be handed to the mail program:|xdg-email was not found.||"
                       "These files would have been left out, as they do not exist:|" +
                           (documents / "Report.RTF").string(),
                       "close"}));
}

// Without a documents folder of its own the mail takes DQ under the current folder.
TEST_F(SendReportMailTest, NoDocumentsFolderMeansDQInTheCurrentFolder) {
    MailRecorder recorder;
    {
        const vx::testing::CurrentFolder inDir(dir);
        EXPECT_EQ(SendReportMail(reportRequest(), ReportMailContext{recorder, {}}), ReportMailResult::Done);
    }
    ASSERT_EQ(recorder.handOffs().size(), 1u);
    EXPECT_EQ(recorder.handOffs()[0].item.attachments().at(0).source,
              std::filesystem::path(dir) / "DQ" / "Report.RTF");
}

}  // namespace
}  // namespace vx::mail
