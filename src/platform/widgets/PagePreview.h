// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report previewer: shows the pages at "Page Width", pages through them, zooms, prints
// all or some of them, saves them as a PDF. Every tool button takes the focus and has the usual
// key: Ctrl+P print, Ctrl+S save as PDF, Page Up and Page Down, Ctrl++ and Ctrl+- zoom, Escape.

#include <QPrintPreviewDialog>
#include <functional>
#include <optional>
#include <vector>

#include "platform/page/Page.h"

class QAction;
class QPrinter;
class QPrintPreviewWidget;
class QToolBar;

namespace vx::platform {

// The previewer's own prompts, replaceable so that a test can answer them.
struct PreviewPrompts {
    // Where to save the PDF; nullopt when the user cancels. Default: the save-file dialog.
    std::function<std::optional<QString>(QWidget* parent)> choosePdfFile;
    // Tells the user that saving failed. Default: a message box.
    std::function<void(QWidget* parent, const QString& text)> showError;
};

// How the pages go to paper.
struct PreviewPaper {
    // Each page on paper of its own size, never scaled: what is drawn at a true size (a template,
    // a ruler) prints at it. Otherwise the pages go on A4, scaled down where they are larger.
    bool trueSize = false;
    QString pdfName = QStringLiteral("Report.pdf");  // proposed when saving as PDF
};

class PagePreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    PagePreview(std::vector<Page> pages, const QString& title, QWidget* parent = nullptr,
                PreviewPrompts prompts = {}, PreviewPaper paper = {});

    const PreviewPaper& paper() const { return paperOptions_; }

    int pageCount() const { return static_cast<int>(pages_.size()); }
    const std::vector<Page>& pages() const { return pages_; }
    QPrintPreviewWidget* previewWidget() const { return preview_; }
    QAction* savePdfAction() const { return savePdf_; }

    // Paints the pages the printer's print range asks for: all, a range or the current one.
    void printPages(QPrinter* printer);

public slots:
    // Asks for a file and writes every page to it; false when cancelled or failed.
    bool saveAsPdf();

private:
    void setUpKeys(QToolBar* bar);

    std::vector<Page> pages_;
    PreviewPrompts prompts_;
    PreviewPaper paperOptions_;
    QPrintPreviewWidget* preview_ = nullptr;
    QAction* savePdf_ = nullptr;
};

// Opens the previewer modally and returns when the user leaves it. `shown` runs once the
// window is on the screen (a test drives and closes it from there).
void previewPages(QWidget* parent, const std::vector<Page>& pages, const QString& title,
                  const PreviewPrompts& prompts = {}, const std::function<void(PagePreview&)>& shown = {},
                  const PreviewPaper& paper = {});

// Test seam for callers that open the previewer themselves: while a watcher exists, every
// previewer opened without its own `shown` runs the watcher's once it is on the screen
// (look at it, then close it, or the test waits for a person).
class PreviewWatcher {
public:
    explicit PreviewWatcher(std::function<void(PagePreview&)> shown);
    ~PreviewWatcher();
    PreviewWatcher(const PreviewWatcher&) = delete;
    PreviewWatcher& operator=(const PreviewWatcher&) = delete;

    int opened() const { return opened_; }  // previewers shown while watching
    static PreviewWatcher* current();

private:
    friend void previewPages(QWidget*, const std::vector<Page>&, const QString&, const PreviewPrompts&,
                             const std::function<void(PagePreview&)>&, const PreviewPaper&);
    std::function<void(PagePreview&)> shown_;
    int opened_ = 0;
    PreviewWatcher* previous_ = nullptr;
};

}  // namespace vx::platform
