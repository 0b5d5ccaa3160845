// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Send email" window of the command line: nothing to show, problems written as text.

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "mail/ReportMailRequest.h"
#include "mail/SendEmailView.h"
#include "platform/mail/MailProgram.h"

namespace vx::cli {

class StreamSendEmailView final : public mail::SendEmailView {
public:
    // Each problem goes to `out` after `prefix`, one line per '|'-separated part; `problemShown`,
    // when given, is set once a problem has been told.
    StreamSendEmailView(std::ostream& out, std::string prefix, bool* problemShown = nullptr)
        : out_(out), prefix_(std::move(prefix)), problemShown_(problemShown) {}
    void show() override {}
    void showProblem(const std::string& text) override;
    void close() override {}

private:
    std::ostream& out_;
    std::string prefix_;
    bool* problemShown_;
};

// The report mail of the command line: problems go to `err` after `prefix`; `*failed` is set
// when the body could not be read or the mail program did not take the mail. A file that was
// left out because it does not exist is told, but is no failure: a report without pages has none.
mail::SendReportMailFn commandLineReportMail(std::shared_ptr<platform::MailProgram> program,
                                             std::filesystem::path documentsFolder, std::ostream& err,
                                             std::string prefix, bool* failed);

}  // namespace vx::cli
