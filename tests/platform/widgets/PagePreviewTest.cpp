// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>

#include "platform/widgets/Accessible.h"
#include "platform/widgets/PagePreview.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace vx::platform {
namespace {

std::vector<Page> pagesFor(const std::vector<std::string>& names) {
    std::vector<Page> pages;
    for (const auto& name : names) {
        Page page;
        TextItem t;
        t.x = 500;
        t.y = 1000;
        t.text = "Designed By: " + name;
        page.items.emplace_back(t);
        page.items.emplace_back(BoxItem{400, 900, 4000, 400, 10, kBlack, false, kWhite});
        pages.push_back(page);
    }
    return pages;
}

std::string pdfText(const QString& pdf) {
    return vx::testing::runTool("pdftotext", {pdf.toStdString(), "-"}).out;
}

int pdfPages(const QString& pdf) {
    const std::string info = "\n" + vx::testing::runTool("pdfinfo", {pdf.toStdString()}).out;
    const auto at = info.find("\nPages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 7);
}

QAction* action(PagePreview& dialog, const char* name) {
    return dialog.findChild<QAction*>(QString::fromLatin1(name));
}

class PagePreviewTest : public ::testing::Test {
protected:
    QString file(const char* name) const { return QString::fromStdString((dir_ / name).string()); }
    vx::testing::TempFolder dir_;
};

TEST_F(PagePreviewTest, OpensModallyAtPageWidthAndCloses) {
    int shownCalls = 0;
    previewPages(nullptr, pagesFor({"Alice", "bob", "Carol"}), QStringLiteral("Print from queue"), {},
                 [&](PagePreview& dialog) {
                     ++shownCalls;
                     EXPECT_TRUE(dialog.isVisible());
                     EXPECT_TRUE(dialog.isModal());
                     EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print from queue"));
                     ASSERT_NE(dialog.previewWidget(), nullptr);
                     EXPECT_EQ(dialog.previewWidget()->pageCount(), 3);
                     EXPECT_EQ(dialog.previewWidget()->currentPage(), 1);
                     EXPECT_EQ(dialog.previewWidget()->zoomMode(), QPrintPreviewWidget::FitToWidth);
                     ASSERT_NE(action(dialog, "closeAction"), nullptr);
                     action(dialog, "closeAction")->trigger();
                 });
    EXPECT_EQ(shownCalls, 1);
}

TEST_F(PagePreviewTest, WatcherSeesPreviewersOpenedElsewhere) {
    std::vector<int> pageCounts;
    {
        PreviewWatcher watcher([&](PagePreview& dialog) {
            pageCounts.push_back(dialog.previewWidget()->pageCount());
            dialog.reject();
        });
        EXPECT_EQ(PreviewWatcher::current(), &watcher);
        previewPages(nullptr, pagesFor({"Alice"}), QStringLiteral("Print from queue"));
        previewPages(nullptr, pagesFor({"Alice", "bob"}), QStringLiteral("Print from queue"));
        EXPECT_EQ(watcher.opened(), 2);
    }
    EXPECT_EQ(PreviewWatcher::current(), nullptr);
    EXPECT_EQ(pageCounts, (std::vector<int>{1, 2}));
}

TEST_F(PagePreviewTest, PagesThroughAndZooms) {
    PagePreview dialog(pagesFor({"Alice", "bob", "Carol"}), QStringLiteral("Print from queue"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QPrintPreviewWidget* preview = dialog.previewWidget();
    ASSERT_NE(preview, nullptr);
    preview->setCurrentPage(3);
    EXPECT_EQ(preview->currentPage(), 3);
    const qreal fitted = preview->zoomFactor();
    preview->zoomIn();
    EXPECT_EQ(preview->zoomMode(), QPrintPreviewWidget::CustomZoom);
    EXPECT_GT(preview->zoomFactor(), fitted);
    ASSERT_NE(action(dialog, "fitWidthAction"), nullptr);
    action(dialog, "fitWidthAction")->trigger();
    EXPECT_EQ(preview->zoomMode(), QPrintPreviewWidget::FitToWidth);
    dialog.close();
}

TEST_F(PagePreviewTest, PrintsAllOrSomePages) {
    PagePreview dialog(pagesFor({"Alice", "bob", "Carol"}), QStringLiteral("Print from queue"));
    struct Case {
        const char* name;
        QPrinter::PrintRange range;
        int from, to;
        std::vector<std::string> present, absent;
    };
    const std::vector<Case> cases = {
        {"all", QPrinter::AllPages, 0, 0, {"Alice", "bob", "Carol"}, {}},
        {"page 2", QPrinter::PageRange, 2, 2, {"bob"}, {"Alice", "Carol"}},
        {"pages 2 to 9", QPrinter::PageRange, 2, 9, {"bob", "Carol"}, {"Alice"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = file(c.name) + QStringLiteral(".pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        printer.setPrintRange(c.range);
        if (c.range == QPrinter::PageRange) printer.setFromTo(c.from, c.to);
        dialog.printPages(&printer);
        EXPECT_EQ(pdfPages(out), static_cast<int>(c.present.size()));
        const std::string text = pdfText(out);
        for (const auto& name : c.present)
            EXPECT_NE(text.find("Designed By: " + name), std::string::npos) << name;
        for (const auto& name : c.absent) EXPECT_EQ(text.find(name), std::string::npos) << name;
    }
}

TEST_F(PagePreviewTest, SavesAsPdfWhereTheUserSays) {
    std::vector<QString> errors;
    std::optional<QString> answer = file("saved.pdf");
    PreviewPrompts prompts{[&](QWidget*) { return answer; },
                           [&](QWidget*, const QString& text) { errors.push_back(text); }};
    PagePreview dialog(pagesFor({"Alice", "bob"}), QStringLiteral("Print from queue"), nullptr, prompts);
    ASSERT_NE(dialog.savePdfAction(), nullptr);
    EXPECT_EQ(dialog.savePdfAction()->text(), QStringLiteral("Save as PDF"));

    dialog.savePdfAction()->trigger();
    EXPECT_EQ(pdfPages(file("saved.pdf")), 2);
    EXPECT_NE(pdfText(file("saved.pdf")).find("Designed By: bob"), std::string::npos);
    EXPECT_TRUE(errors.empty());

    answer = std::nullopt;  // cancelled: nothing written, nothing said
    EXPECT_FALSE(dialog.saveAsPdf());
    EXPECT_TRUE(errors.empty());

    answer = file("missing folder/x.pdf");
    EXPECT_FALSE(dialog.saveAsPdf());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("x.pdf"))) << errors[0].toStdString();
    EXPECT_FALSE(std::filesystem::exists(file("missing folder/x.pdf").toStdString()));
}

// The previewer from the keyboard alone: the usual keys, each named in its button's tip and told
// to a screen reader, and Tab going over every control of the tool bar.
TEST_F(PagePreviewTest, EveryToolButtonTakesTheFocusAndHasTheUsualKey) {
    int saved = 0;
    PreviewPrompts prompts{[&](QWidget*) -> std::optional<QString> {
                               ++saved;
                               return std::nullopt;
                           },
                           [](QWidget*, const QString&) {}};
    PagePreview dialog(pagesFor({"Alice", "bob", "Carol"}), QStringLiteral("Print from queue"), nullptr,
                       prompts);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    struct Case {
        const char* action;
        QKeySequence key;
        const char* tip;
    };
    const Case cases[] = {
        {"printAction", QKeySequence(QKeySequence::Print), "Print (Ctrl+P)"},
        {"savePdfAction", QKeySequence(QKeySequence::Save), "Save as PDF (Ctrl+S)"},
        {"prevPageAction", QKeySequence(Qt::Key_PageUp), "Previous page (PgUp)"},
        {"nextPageAction", QKeySequence(Qt::Key_PageDown), "Next page (PgDown)"},
        {"zoomInAction", QKeySequence(Qt::CTRL | Qt::Key_Plus), "Zoom in (Ctrl++)"},
        {"zoomOutAction", QKeySequence(Qt::CTRL | Qt::Key_Minus), "Zoom out (Ctrl+-)"},
        {"closeAction", QKeySequence(Qt::Key_Escape), "Close (Esc)"},
    };
    auto* bar = dialog.findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    // The page view and the page number entry are named for a screen reader.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog.previewWidget())->text(QAccessible::Name),
              "Page view");
    auto* pageNumber = dialog.findChild<QLineEdit*>();
    ASSERT_NE(pageNumber, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(pageNumber)->text(QAccessible::Name), "Page number");
    // A tool button with the focus is framed; a checked one without it is not.
    auto* fit = qobject_cast<QToolButton*>(bar->widgetForAction(action(dialog, "fitWidthAction")));
    ASSERT_NE(fit, nullptr);
    ASSERT_TRUE(fit->isChecked());
    const QImage checked = fit->grab().toImage();
    fit->setFocus(Qt::TabFocusReason);
    const QImage focused = fit->grab().toImage();
    EXPECT_NE(checked, focused);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        QAction* a = action(dialog, c.action);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->toolTip(), c.tip);
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->focusPolicy(), Qt::StrongFocus);
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(told->actionInterface(), nullptr);
        EXPECT_EQ(
            told->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()).value(0),
            c.key.toString(QKeySequence::NativeText));
    }

    // The keys, pressed where the focus is.
    QPrintPreviewWidget* preview = dialog.previewWidget();
    const auto press = [&](QKeySequence key) {
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, key);
        QCoreApplication::processEvents();
    };
    preview->setFocus();
    press(QKeySequence(Qt::Key_PageDown));
    EXPECT_EQ(preview->currentPage(), 2);
    press(QKeySequence(Qt::Key_PageDown));
    press(QKeySequence(Qt::Key_PageDown));
    EXPECT_EQ(preview->currentPage(), 3);
    press(QKeySequence(Qt::Key_PageUp));
    EXPECT_EQ(preview->currentPage(), 2);
    const qreal fitted = preview->zoomFactor();
    press(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    EXPECT_GT(preview->zoomFactor(), fitted);
    press(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    press(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    EXPECT_LT(preview->zoomFactor(), fitted);
    const qreal smaller = preview->zoomFactor();
    press(QKeySequence(Qt::CTRL | Qt::Key_Equal));
    EXPECT_GT(preview->zoomFactor(), smaller);
    press(QKeySequence(QKeySequence::Save));
    EXPECT_EQ(saved, 1);

    // Tab goes from the page view over every control of the tool bar and back to the view.
    QList<QWidget*> controls;
    for (QAction* a : bar->actions()) {
        QWidget* w = bar->widgetForAction(a);
        if (w != nullptr && !a->isSeparator() && w->isVisible()) controls << w;
    }
    const auto where = [&](QWidget* focus) -> qsizetype {
        for (qsizetype i = 0; i < controls.size(); ++i) {
            if (focus == controls[i] || controls[i]->isAncestorOf(focus)) return i;
        }
        return preview->isAncestorOf(focus) || focus == preview ? -1 : -2;
    };
    controls.back()->setFocus(Qt::TabFocusReason);
    QList<qsizetype> stops;
    for (int i = 0; i < controls.size() + 1; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops << where(QApplication::focusWidget());
    }
    QList<qsizetype> expected{-1};
    for (qsizetype i = 0; i < controls.size(); ++i) expected << i;
    EXPECT_EQ(stops, expected);
    // Space presses the focused button: here "Close".
    bar->widgetForAction(action(dialog, "closeAction"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 2000));
}

}  // namespace
}  // namespace vx::platform
