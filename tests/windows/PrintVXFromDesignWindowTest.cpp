// SPDX-License-Identifier: GPL-3.0-or-later
// "Print/View" and "email Report" of the design window run the report on the saved design.

#include "DesignWindowTestSupport.h"
#include "platform/widgets/PagePreview.h"
#include "shell/ProgramState.h"
#include "support/Designers.h"
#include "windows/PrintVX.h"

namespace vx::windows {
namespace {

using ButtonId = vx::windows::ButtonId;

class PrintVXFromDesignWindow : public vx::testing::DesignWindowFixture {
protected:
    void SetUp() override {
        DesignWindowFixture::SetUp();
        reportHooks().random = [](std::int64_t low, std::int64_t) { return low == 11 ? 23 : 1111111111; };
        reportHooks().sendMail = [this](QWidget*,
                                        const mail::ReportMailRequest& r) -> mail::ReportMailResult {
            mails_.push_back(r.subject);
            return mail::ReportMailResult::Done;
        };
        vx::testing::addDesigners(workDir(), {"Zoe", "adam", "Mike"});
    }
    std::vector<std::string> mails_;
};

TEST_F(PrintVXFromDesignWindow, PrintViewOpensThePreviewerWithOnePagePerDesigner) {
    open(UnitSystem::Imperial);
    enterFirstExample();
    press(ButtonId::Save);
    std::vector<std::pair<QString, int>> previews;
    platform::PreviewWatcher watcher([&](platform::PagePreview& preview) {
        previews.emplace_back(preview.windowTitle(), preview.pageCount());
        preview.close();
    });
    // Pressed from the keyboard: the keyboard is back on the button afterwards, though the
    // window was switched off while the report ran.
    button(ButtonId::Print)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button(ButtonId::Print), Qt::Key_Space);
    settle();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(window().focusWidget(), button(ButtonId::Print));
    EXPECT_EQ(previews[0].first, QStringLiteral("Print from queue"));
    EXPECT_EQ(previews[0].second, 3);
    EXPECT_TRUE(mails_.empty());
    EXPECT_TRUE(window().isEnabled());
}

TEST_F(PrintVXFromDesignWindow, EmailReportWritesTheDocumentsAndStartsTheReportMail) {
    open(UnitSystem::Imperial);
    enterFirstExample();
    press(ButtonId::Save);
    press(ButtonId::Mail);
    EXPECT_EQ(mails_, std::vector<std::string>{"My completed VX Antenna"});
    EXPECT_TRUE(std::filesystem::exists(workDir() / "DQ" / "dq23.html"));
    EXPECT_TRUE(std::filesystem::exists(workDir() / "DQ" / "Report.RTF"));
    EXPECT_FALSE(std::filesystem::exists(workDir() / "DQ" / "23.RTF"));
}

}  // namespace
}  // namespace vx::windows
