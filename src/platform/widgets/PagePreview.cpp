// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/PagePreview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "platform/page/PageLayout.h"
#include "platform/page/PagePainter.h"
#include "platform/page/PdfExport.h"
#include "platform/widgets/Accessible.h"

namespace vx::platform {

namespace {

std::optional<QString> askForPdfFile(QWidget* parent, const QString& name) {
    QString path =
        QFileDialog::getSaveFileName(parent, QStringLiteral("Save as PDF"), QDir::current().filePath(name),
                                     QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty()) return std::nullopt;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    return path;
}

void showSaveError(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, QStringLiteral("VX Error Message"), text);
}

// The page at its true size from the paper's corner when it fits or must stay true, else scaled
// to fit.
QRectF targetOn(QPrinter& printer, const Page& page, bool trueSize) {
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const double dpi = printer.resolution();
    QSizeF size(pageExtent(page.width) * dpi / 1000.0, pageExtent(page.height) * dpi / 1000.0);
    if (!trueSize && (size.width() > paper.width() || size.height() > paper.height())) {
        size.scale(paper.size(), Qt::KeepAspectRatio);
    }
    return QRectF(QPointF(0, 0), size);
}

// Paper of the page's own size: A4 or Letter by name where it is one of them, so the printer
// takes it from the right tray.
QPageSize pageSizeOf(const Page& page) {
    for (QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::Letter}) {
        const QSizeF inches = QPageSize(id).size(QPageSize::Inch);
        if (std::abs(inches.width() * 1000 - page.width) < 5 &&
            std::abs(inches.height() * 1000 - page.height) < 5)
            return QPageSize(id);
    }
    return QPageSize(QSizeF(pageExtent(page.width) / 1000.0, pageExtent(page.height) / 1000.0),
                     QPageSize::Inch, QString(), QPageSize::ExactMatch);
}

}  // namespace

PagePreview::PagePreview(std::vector<Page> pages, const QString& title, QWidget* parent,
                         PreviewPrompts prompts, PreviewPaper paperOptions)
    : QPrintPreviewDialog(parent),
      pages_(std::move(pages)),
      prompts_(std::move(prompts)),
      paperOptions_(std::move(paperOptions)) {
    if (!prompts_.choosePdfFile) {
        prompts_.choosePdfFile = [name = paperOptions_.pdfName](QWidget* p) {
            return askForPdfFile(p, name);
        };
    }
    if (!prompts_.showError) prompts_.showError = showSaveError;
    setWindowTitle(title);
    resize(900, 1000);

    QPrinter* paper = printer();
    const QPageSize size =
        paperOptions_.trueSize && !pages_.empty() ? pageSizeOf(pages_.front()) : QPageSize(QPageSize::A4);
    paper->setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    paper->setFullPage(true);
    paper->setDocName(title);
    connect(this, &QPrintPreviewDialog::paintRequested, this, &PagePreview::printPages);

    preview_ = findChild<QPrintPreviewWidget*>();
    // The page view and the page number entry are named for a screen reader; a tool button that
    // has the focus is framed, so that it looks unlike one that is checked.
    if (preview_ != nullptr) preview_->setAccessibleName(QStringLiteral("Page view"));
    for (QLineEdit* entry : findChildren<QLineEdit*>()) {
        if (entry->accessibleName().isEmpty()) entry->setAccessibleName(QStringLiteral("Page number"));
    }
    setStyleSheet(
        QStringLiteral("QToolButton:focus { border: 2px solid palette(highlight); border-radius: 2px; }"));
    if (auto* bar = findChild<QToolBar*>()) {
        bar->addSeparator();
        savePdf_ =
            bar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save as PDF"));
        savePdf_->setObjectName(QStringLiteral("savePdfAction"));
        connect(savePdf_, &QAction::triggered, this, &PagePreview::saveAsPdf);
        QAction* leave =
            bar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Close"));
        leave->setObjectName(QStringLiteral("closeAction"));
        connect(leave, &QAction::triggered, this, &QDialog::reject);
        setUpKeys(bar);
    }
    // Start at "Page Width" through the dialog's own action, so its toolbar shows it too.
    if (auto* fitWidth = findChild<QAction*>(QStringLiteral("fitWidthAction"))) {
        fitWidth->trigger();
    } else if (preview_ != nullptr) {
        preview_->fitToWidth();
    }
}

void PagePreview::setUpKeys(QToolBar* bar) {
    // The usual keys of a viewer, each named in its button's tip and told to a screen reader. The
    // dialog's own actions are known by their text (the program carries no translation of Qt's).
    // Its zoom acts on a click of the button rather than on the action: those keys click it.
    struct Key {
        const char* text;
        const char* name;
        QList<QKeySequence> keys;
        bool clicksTheButton;
    };
    const Key keys[] = {
        {"Print", "printAction", {QKeySequence(QKeySequence::Print)}, false},
        {"Save as PDF", "savePdfAction", {QKeySequence(QKeySequence::Save)}, false},
        {"Previous page", "prevPageAction", {QKeySequence(Qt::Key_PageUp)}, false},
        {"Next page", "nextPageAction", {QKeySequence(Qt::Key_PageDown)}, false},
        {"First page", "firstPageAction", {QKeySequence(Qt::CTRL | Qt::Key_Home)}, false},
        {"Last page", "lastPageAction", {QKeySequence(Qt::CTRL | Qt::Key_End)}, false},
        // Ctrl+= too, where + needs the shift key.
        {"Zoom in",
         "zoomInAction",
         {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         true},
        {"Zoom out", "zoomOutAction", {QKeySequence(QKeySequence::ZoomOut)}, true},
        {"Close", "closeAction", {QKeySequence(Qt::Key_Escape)}, false},
    };
    for (QAction* action : bar->actions()) {
        if (action->isSeparator()) continue;
        for (const Key& key : keys) {
            if (action->text() != QLatin1String(key.text)) continue;
            if (action->objectName().isEmpty()) action->setObjectName(QLatin1String(key.name));
            action->setToolTip(tipWithKey(action->iconText(), key.keys.front()));
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            if (key.clicksTheButton && button != nullptr) {
                for (const QKeySequence& sequence : key.keys) {
                    auto* shortcut = new QShortcut(sequence, this);
                    connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
                }
            } else {
                action->setShortcuts(key.keys);
                action->setShortcutContext(Qt::WindowShortcut);
            }
            if (button != nullptr) setAccessibleKeys(button, key.keys);
        }
    }
    // Every control of the tool bar takes the focus from Tab, in the order it shows them, and
    // the page view after them.
    QWidget* previous = nullptr;
    for (QAction* action : bar->actions()) {
        QWidget* widget = bar->widgetForAction(action);
        if (widget == nullptr || action->isSeparator()) continue;
        if (auto* button = qobject_cast<QToolButton*>(widget)) button->setFocusPolicy(Qt::StrongFocus);
        if (previous != nullptr) setTabOrder(previous, widget);
        previous = widget;
    }
    if (previous != nullptr && preview_ != nullptr) setTabOrder(previous, preview_);
}

void PagePreview::printPages(QPrinter* printer) {
    const int count = pageCount();
    std::vector<int> chosen;  // zero-based page indexes
    switch (printer->printRange()) {
        case QPrinter::PageRange: {
            const QPageRanges ranges = printer->pageRanges();
            for (int i = 1; i <= count; ++i) {
                if (ranges.isEmpty() ? (i >= printer->fromPage() && i <= printer->toPage())
                                     : ranges.contains(i)) {
                    chosen.push_back(i - 1);
                }
            }
            break;
        }
        case QPrinter::CurrentPage:
            if (preview_ != nullptr && count > 0)
                chosen.push_back(std::clamp(preview_->currentPage(), 1, count) - 1);
            break;
        case QPrinter::AllPages:
        case QPrinter::Selection:
            for (int i = 0; i < count; ++i) chosen.push_back(i);
            break;
    }
    if (chosen.empty()) return;
    QPainter painter;
    if (!painter.begin(printer)) return;
    for (std::size_t n = 0; n < chosen.size(); ++n) {
        if (n > 0) printer->newPage();
        const Page& page = pages_[static_cast<std::size_t>(chosen[n])];
        paintPage(painter, page, targetOn(*printer, page, paperOptions_.trueSize));
    }
    painter.end();
}

bool PagePreview::saveAsPdf() {
    const std::optional<QString> path = prompts_.choosePdfFile(this);
    if (!path) return false;
    const Status written = writePdf(pages_, std::filesystem::path(QFile::encodeName(*path).toStdString()));
    if (!written) {
        prompts_.showError(this, QString::fromStdString(written.reason()));
        return false;
    }
    return true;
}

namespace {
PreviewWatcher* watcher = nullptr;
}  // namespace

PreviewWatcher::PreviewWatcher(std::function<void(PagePreview&)> shown)
    : shown_(std::move(shown)), previous_(watcher) {
    watcher = this;
}

PreviewWatcher::~PreviewWatcher() {
    watcher = previous_;
}

PreviewWatcher* PreviewWatcher::current() {
    return watcher;
}

void previewPages(QWidget* parent, const std::vector<Page>& pages, const QString& title,
                  const PreviewPrompts& prompts, const std::function<void(PagePreview&)>& shownHere,
                  const PreviewPaper& paper) {
    PagePreview dialog(pages, title, parent, prompts, paper);
    std::function<void(PagePreview&)> shown = shownHere;
    if (!shown && watcher != nullptr) {
        ++watcher->opened_;
        shown = watcher->shown_;
    }
    if (shown) {
        // Queued now, run by the dialog's own event loop once it is showing.
        QTimer::singleShot(0, &dialog, [&dialog, &shown] { shown(dialog); });
    }
    dialog.exec();
}

}  // namespace vx::platform
