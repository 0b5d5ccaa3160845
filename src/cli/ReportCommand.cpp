// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc report: the design report of a saved design file, as a PDF or as the mail documents.

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/GuiApplication.h"
#include "cli/StreamSendEmailView.h"
#include "platform/mail/MailHandOff.h"
#include "platform/page/PdfExport.h"
#include "report/DesignReport.h"
#include "report/ReportOutput.h"
#include "report/ReportValues.h"
#include "shell/Settings.h"

namespace vx::cli {

namespace {

namespace fs = std::filesystem;

enum class Output { None, Pdf, Documents, Mail };

struct ReportOptions {
    std::string dir = ".";
    std::string file;
    std::string pdf;
    bool documents = false;
    bool mail = false;
};

// The one output asked for; more than one, or none, is a wrong command line.
Output chosenOutput(const ReportOptions& options, std::ostream& err) {
    std::vector<std::string_view> given;
    if (!options.pdf.empty()) given.push_back("--pdf");
    if (options.documents) given.push_back("--documents");
    if (options.mail) given.push_back("--mail");
    if (given.size() == 1)
        return !options.pdf.empty() ? Output::Pdf : options.documents ? Output::Documents : Output::Mail;
    err << "vxcalc report: ";
    for (std::size_t i = 0; i < given.size(); ++i)
        err << (i == 0 ? "" : i + 1 == given.size() ? " and " : ", ") << given[i];
    err << (given.empty() ? "give one of" : ": give only one of") << " --pdf OUT, --documents and --mail\n";
    return Output::None;
}

int runReport(const ReportOptions& options, std::ostream& out, std::ostream& err) {
    const Output output = chosenOutput(options, err);
    if (output == Output::None) return kExitUsage;
    const fs::path folder = options.dir;
    const fs::path file = options.file;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        err << "vxcalc report: " << folder.string() << " is not a folder\n";
        return kExitFailure;
    }
    // A missing design file prints zeros, as the report does; say so, as nothing else will.
    if (!fs::exists(file, error))
        err << "vxcalc report: warning: " << file.string() << " not found, values are 0\n";

    const auto app = guiApplication();
    Result<std::vector<std::string>> read = report::readDesigners(folder);
    if (!read) {
        err << "vxcalc report: " << read.reason() << "\n";
        return kExitFailure;
    }
    std::vector<std::string> designers = std::move(*read);
    if (designers.empty()) {
        // The report has a page for each designer profile: say how to add the first one.
        const std::string dir = options.dir == "." ? "" : "--dir " + options.dir + " ";
        err << "vxcalc report: there are no designer profiles in " << folder.string()
            << ", and the report has a page for each\n"
            << "vxcalc report: add yours with: vxcalc users " << dir << "add \"YOUR NAME AND CALL\"\n";
    }
    report::DesignReport run(report::prepareReportValues(file, report::todayShortDate()),
                             std::move(designers));
    run.processNext(run.recordCount());

    if (output == Output::Pdf) {
        if (run.pages().empty()) return kExitFailure;  // print mode shows nothing without pages
        const Result<std::string> document = platform::pdfDocument(run.pages(), options.pdf);
        const Status written = document ? writeCommandOutput(options.pdf, *document, out) : document.status();
        if (!written) {
            err << "vxcalc report: " << written.reason() << "\n";
            return kExitFailure;
        }
        out << writtenLine(options.pdf);
        return kExitOk;
    }
    report::ReportDocumentsSetup setup;
    setup.workingFolder = fs::absolute(folder).lexically_normal();
    // --mail: the documents, then the report mail as the desktop program hands it over.
    bool mailFailed = false;
    if (output == Output::Mail) {
        setup.sendMail = commandLineReportMail(
            std::make_shared<platform::MailHandOff>(platform::MailHandOffSettings{
                shell::setting(shell::Setting::MailProgram), shell::setting(shell::Setting::Sendmail)}),
            report::documentsFolder(setup.workingFolder), err, "vxcalc report: ", &mailFailed);
    }
    const auto result = report::makeDocumentsFromPages(run.pages(), setup);
    if (result.htmlResult == report::HtmlResult::Done) out << result.htmlPage.string() << "\n";
    if (!result.documentMade()) {
        // Without a document of this run nothing is mailed: an earlier one is not this report.
        StreamSendEmailView problems(err, "vxcalc report: ");
        if (!result.problem) {
            problems.showProblem(
                report::documentsProblemText(report::documentsFolder(setup.workingFolder), result.problem));
        } else {
            problems.showProblem("there are no pages, so no report document was made");
        }
        if (output == Output::Mail) problems.showProblem("no mail was started");
        return kExitFailure;
    }
    out << result.namedDocument.string() << "\n";
    if (!result.mailedDocument.empty()) out << result.mailedDocument.string() << "\n";
    return mailFailed ? kExitFailure : kExitOk;
}

}  // namespace

Run defineReport(CommandLine& line) {
    auto options = std::make_shared<ReportOptions>();
    line.describe(
        "The design report of the design file FILE, one page per designer profile of the user\n"
        "file in DIR. Prints the paths written.");
    line.value("--dir", options->dir, "DIR", "a folder",
               "the folder of the user file and of DQ (default: the current one)");
    line.value("--pdf", options->pdf, "OUT", "a path",
               "write the pages as the PDF file OUT (- for standard output; a pipe or\n"
               "a device is written straight through)");
    line.flag("--documents", options->documents,
              "write the report documents into DIR/DQ (the HTML mail body dqNN.html\n"
              "and Report.RTF) without mailing them");
    line.flag("--mail", options->mail,
              "write them and hand the report mail to the mail program\n"
              "(VX_MAIL_PROGRAM, default xdg-email) for you to address and send; the mail\n"
              "attaches a copy of its own, DIR/DQ/.vx-mail-.../Report.RTF, which no later\n"
              "run replaces");
    line.word("FILE", options->file, "the design file");
    return [options](std::ostream& out, std::ostream& err) { return runReport(*options, out, err); };
}

}  // namespace vx::cli
