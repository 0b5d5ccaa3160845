// SPDX-License-Identifier: GPL-3.0-or-later
// The design report from the design window's side: PrintVX in print and mail mode.

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "platform/widgets/PagePreview.h"
#include "report/ReportDocuments.h"
#include "shell/ProgramState.h"
#include "support/Designers.h"
#include "support/GuiFixture.h"
#include "support/TestFiles.h"
#include "support/Widgets.h"
#include "windows/PrintVX.h"
#include "windows/ReportProgress.h"

namespace vx::windows {
namespace {

namespace fs = std::filesystem;
using vx::testing::named;

QWidget* topLevelTitled(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == title) return w;
    }
    return nullptr;
}

class PrintVXTest : public vx::testing::GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        reportHooks().random = [](std::int64_t low, std::int64_t) { return low == 11 ? 47 : 1234567890; };
        reportHooks().today = [] { return std::string("22/12/26"); };
        reportHooks().sendMail = [this](QWidget*,
                                        const mail::ReportMailRequest& request) -> mail::ReportMailResult {
            mails_.push_back(request);
            return mail::ReportMailResult::Done;
        };
        watcher_ = std::make_unique<platform::PreviewWatcher>([this](platform::PagePreview& previewer) {
            previewTitles_.push_back(previewer.windowTitle());
            previewPages_.push_back(previewer.pageCount());
            previewer.close();
        });
        shell::programState().reportMode = shell::ReportMode::Print;
        shell::programState().unitFlag = 0;
        vx::testing::spit(workDir() / "726.ini",
                          "[VX]\r\nF=7.1\r\nCD=2\r\nC=12345.67\r\nSCD=1.5\r\nSCT=10\r\nMetric=0\r\n");
    }
    void TearDown() override {
        watcher_.reset();
        GuiFixture::TearDown();
    }
    void addDesigners(std::initializer_list<const char*> names) {
        vx::testing::addDesigners(workDir(), names);
    }
    QString design() const { return workPath(QStringLiteral("726.ini")); }
    fs::path dq() const { return workDir() / "DQ"; }

    std::vector<mail::ReportMailRequest> mails_;
    std::vector<QString> previewTitles_;
    std::vector<int> previewPages_;
    std::unique_ptr<platform::PreviewWatcher> watcher_;
};

TEST_F(PrintVXTest, AnEmptyUserFileGivesNoRecordsAndNoPreview) {
    dialogs().answer(Answer::Ok);
    PrintVX(nullptr, design());
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts()[0].text, QStringLiteral("There are no records available to process."));
    EXPECT_EQ(dialogs().prompts()[0].caption, QStringLiteral("No Records"));
    EXPECT_TRUE(previewTitles_.empty());
    EXPECT_FALSE(fs::exists(dq()));
}

TEST_F(PrintVXTest, PrintModeOpensThePreviewerWithThePages) {
    addDesigners({"Bob", "alice"});
    PrintVX(nullptr, design() + QStringLiteral("   "));  // trailing blanks are not part of the name
    ASSERT_EQ(previewTitles_.size(), 1u);
    EXPECT_EQ(previewTitles_[0], QStringLiteral("Print from queue"));
    EXPECT_EQ(previewPages_, std::vector<int>{2});
    EXPECT_TRUE(dialogs().prompts().empty());
    EXPECT_TRUE(mails_.empty());
    EXPECT_FALSE(fs::exists(dq()));
}

TEST_F(PrintVXTest, MailModeWritesTheDocumentsAndStartsTheMail) {
    addDesigners({"Bob", "alice"});
    shell::programState().reportMode = shell::ReportMode::Mail;
    PrintVX(nullptr, design());
    EXPECT_TRUE(previewTitles_.empty());
    ASSERT_EQ(mails_.size(), 1u);
    EXPECT_EQ(mails_[0].subject, "My completed VX Antenna");
    EXPECT_EQ(mails_[0].bodyFile, (dq() / "dq47.html").string());
    EXPECT_TRUE(fs::exists(dq() / "dq47.html"));
    EXPECT_TRUE(fs::exists(dq() / "Report.RTF"));
    EXPECT_FALSE(fs::exists(dq() / "47.RTF"));
    EXPECT_FALSE(fs::exists(dq() / "471.wmf"));
    EXPECT_EQ(report::lastRunNumber(), 47);
}

// An earlier Report.RTF is not this report: without pages no mail is started.
TEST_F(PrintVXTest, MailModeWithoutRecordsWritesTheHtmlPageButStartsNoMail) {
    fs::create_directory(dq());
    vx::testing::spit(dq() / "Report.RTF", "{\\rtf1 an earlier report}");
    shell::programState().reportMode = shell::ReportMode::Mail;
    dialogs().answer(Answer::Ok);
    PrintVX(nullptr, design());
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("There are no records available to process.")});
    EXPECT_TRUE(mails_.empty());
    EXPECT_TRUE(fs::exists(dq() / "dq47.html"));
    EXPECT_EQ(vx::testing::slurp(dq() / "Report.RTF"), "{\\rtf1 an earlier report}");
}

TEST_F(PrintVXTest, MailModeTellsWhyTheDocumentCouldNotBeMadeAndStartsNoMail) {
    addDesigners({"alice"});
    vx::testing::spit(dq(), "a file where the folder should be");
    shell::programState().reportMode = shell::ReportMode::Mail;
    dialogs().answer(Answer::Ok);
    PrintVX(nullptr, design());
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts()[0].caption, QStringLiteral("VX Error Message"));
    EXPECT_EQ(dialogs().prompts()[0].text.toStdString(), "The report document could not be written in " +
                                                             dq().string() +
                                                             ":\nNot a directory.\nNo mail was started.");
    EXPECT_TRUE(mails_.empty());
}

TEST_F(PrintVXTest, CancelEndsTheReportAsCancelled) {
    addDesigners({"Bob", "alice", "Carol"});
    reportHooks().batchIntervalMs = 60 * 60 * 1000;  // no batch runs before Cancel is pressed
    for (auto mode : {shell::ReportMode::Print, shell::ReportMode::Mail}) {
        SCOPED_TRACE(static_cast<int>(mode));
        shell::programState().reportMode = mode;
        QTimer::singleShot(0, [&] {
            QWidget* progress = topLevelTitled(QStringLiteral("Process..."));
            ASSERT_NE(progress, nullptr);
            auto* bar = progress->findChild<QProgressBar*>();
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->value(), 0);
            for (auto* button : progress->findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("Cancel")) button->click();
            }
        });
        PrintVX(nullptr, design());
    }
    EXPECT_TRUE(previewTitles_.empty());
    EXPECT_TRUE(mails_.empty());  // mail mode goes on with the pages finished: none, so no document
    EXPECT_FALSE(fs::exists(dq() / "Report.RTF"));
    EXPECT_TRUE(fs::exists(dq() / "dq47.html"));
    EXPECT_TRUE(dialogs().prompts().empty());
}

TEST_F(PrintVXTest, AMetricDesignLeavesTheUnitFlagAtOne) {
    addDesigners({"alice"});
    vx::testing::spit(workDir() / "M726.ini", "[VX]\r\nF=7.1\r\nmetric=1\r\n");
    PrintVX(nullptr, workPath(QStringLiteral("M726.ini")));
    EXPECT_EQ(shell::programState().unitFlag, 1);
    PrintVX(nullptr, design());
    EXPECT_EQ(shell::programState().unitFlag, 0);
}

TEST(ReportProgressTest, ShowsTheProgressOfTheRecordsAndFinishes) {
    report::ReportValues values;
    report::DesignReport run(values, {"a", "b", "c", "d"});
    ReportProgress progress(nullptr, run);
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("Process..."));
    EXPECT_EQ(named<QPushButton>(&progress, QStringLiteral("cancel"))->text(), QStringLiteral("Cancel"));
    EXPECT_GT(progress.width(), progress.height());
    progress.processBatch();
    EXPECT_EQ(named<QProgressBar>(&progress, QStringLiteral("progressBar"))->value(), 25);
    EXPECT_EQ(named<QLabel>(&progress, QStringLiteral("percent"))->text(), QStringLiteral("25%"));
    progress.setBatch(2, 0);
    EXPECT_TRUE(progress.run());
    EXPECT_EQ(run.pages().size(), 4u);
    EXPECT_EQ(named<QProgressBar>(&progress, QStringLiteral("progressBar"))->value(), 100);
    EXPECT_EQ(named<QLabel>(&progress, QStringLiteral("percent"))->text(), QStringLiteral("100%"));
    EXPECT_FALSE(progress.isVisible());
}

TEST(ReportProgressTest, TheCallersWindowTakesNoInputMeanwhile) {
    QWidget caller;
    caller.show();
    report::DesignReport run(report::ReportValues{}, {"a", "b"});
    ReportProgress progress(&caller, run);
    progress.setBatch(1, 60 * 60 * 1000);
    bool callerWasEnabled = true;
    bool progressWasEnabled = false;
    QTimer::singleShot(0, [&] {
        callerWasEnabled = caller.isEnabled();
        progressWasEnabled =
            progress.isEnabled() && named<QPushButton>(&progress, QStringLiteral("cancel"))->isEnabled();
        named<QPushButton>(&progress, QStringLiteral("cancel"))->click();
    });
    EXPECT_FALSE(progress.run());
    EXPECT_TRUE(progress.cancelled());
    EXPECT_FALSE(callerWasEnabled);
    EXPECT_TRUE(progressWasEnabled);
    EXPECT_TRUE(caller.isEnabled());
    EXPECT_EQ(run.pages().size(), 0u);
}

}  // namespace
}  // namespace vx::windows
