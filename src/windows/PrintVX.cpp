// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/PrintVX.h"

#include <QApplication>
#include <QDir>
#include <filesystem>
#include <memory>
#include <optional>

#include "base/Text.h"
#include "platform/widgets/PagePreview.h"
#include "report/DesignReport.h"
#include "report/ReportOutput.h"
#include "shell/ProgramState.h"
#include "windows/Dialogs.h"
#include "windows/ReportProgress.h"
#include "windows/WaitCursor.h"

namespace vx::windows {

namespace fs = std::filesystem;

namespace {

const QString kNoRecordsText = QStringLiteral("There are no records available to process.");
const QString kNoRecordsCaption = QStringLiteral("No Records");

fs::path workingFolder() {
    return fs::path(QDir::currentPath().toStdString());
}

void makeDocuments(QWidget* parent, const std::vector<platform::Page>& pages) {
    report::ReportDocumentsSetup setup;
    setup.workingFolder = workingFolder();
    setup.random = reportHooks().random;
    if (const ReportMailHandOff& handOff = reportHooks().sendMail) {
        setup.sendMail = [handOff, parent](const mail::ReportMailRequest& request) {
            return handOff(parent, request);
        };
    }
    auto wait = std::make_shared<std::optional<WaitCursor>>();
    setup.waitCursor = [wait, parent](bool busy) {
        if (busy) {
            wait->emplace(parent);
        } else {
            wait->reset();
        }
    };
    const report::ReportDocumentsResult made = report::makeDocumentsFromPages(pages, setup);
    wait->reset();
    // No pages: the user has heard why (no records, or Cancel). A failure is told here.
    if (!made.documentMade() && !made.problem) {
        showMessage(parent,
                    QString::fromStdString(report::documentsProblemText(
                        report::documentsFolder(setup.workingFolder), made.problem)) +
                        QStringLiteral("|No mail was started."),
                    kErrorCaption);
    }
}

}  // namespace

ReportHooks& reportHooks() {
    static ReportHooks hooks;
    return hooks;
}

void PrintVX(QWidget* parent, const QString& file) {
    // Preparing the values: the design as last saved; this also sets the unit flag.
    const std::string name(rtrim(file.toStdString()));
    const ReportHooks& hooks = reportHooks();
    report::ReportValues values =
        report::prepareReportValues(fs::path(name), hooks.today ? hooks.today() : report::todayShortDate());

    // A user file that cannot be read is told, and the report has no pages.
    Result<std::vector<std::string>> designers = report::readDesigners(workingFolder());
    if (!designers) showUserFileError(parent, designers.status());

    report::DesignReport run(std::move(values),
                             designers ? std::move(designers).value() : std::vector<std::string>());
    bool completed = false;
    if (run.recordCount() == 0) {
        showMessage(parent, kNoRecordsText, kNoRecordsCaption);
    } else {
        ReportProgress progress(parent, run);
        progress.setBatch(hooks.batchRecords, hooks.batchIntervalMs);
        completed = progress.run();
    }

    // The report output step.
    if (shell::programState().reportMode == shell::ReportMode::Mail) {
        // Whatever pages exist, even none or those of a cancelled run, become the documents.
        makeDocuments(parent, run.pages());
    } else if (completed && !run.pages().empty()) {
        platform::previewPages(parent, run.pages(), QStringLiteral("Print from queue"));
    }
}

}  // namespace vx::windows
