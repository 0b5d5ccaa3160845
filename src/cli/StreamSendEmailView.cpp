// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/StreamSendEmailView.h"

#include "mail/SendReportMail.h"

namespace vx::cli {

void StreamSendEmailView::showProblem(const std::string& text) {
    if (problemShown_) *problemShown_ = true;
    std::string line;
    for (char c : text) {
        if (c == '|') {
            out_ << prefix_ << line << "\n";
            line.clear();
        } else {
            line += c;
        }
    }
    out_ << prefix_ << line << "\n";
}

mail::SendReportMailFn commandLineReportMail(std::shared_ptr<platform::MailProgram> program,
                                             std::filesystem::path documentsFolder, std::ostream& err,
                                             std::string prefix, bool* failed) {
    return [program = std::move(program), documentsFolder = std::move(documentsFolder), &err,
            prefix = std::move(prefix), failed](const mail::ReportMailRequest& request) {
        StreamSendEmailView view(err, prefix);
        mail::MailOutcome outcome;
        const mail::ReportMailResult result = mail::SendReportMail(
            request, mail::ReportMailContext{*program, documentsFolder, &view, &outcome});
        if (result == mail::ReportMailResult::NoBody)
            err << prefix << "the mail body " << request.bodyFile << " could not be read\n";
        if (failed && (result == mail::ReportMailResult::NoBody || !outcome.handOff)) *failed = true;
        return result;
    };
}

}  // namespace vx::cli
