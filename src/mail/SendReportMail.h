// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report mail: the HTML page as body and the RTF document attached, shown for the user to
// address and send, or sent at once.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mail/MailOutcome.h"
#include "mail/ReportMailRequest.h"
#include "mail/SendEmailView.h"
#include "platform/mail/MailProgram.h"

namespace vx::mail {

struct ReportMailContext {
    platform::MailProgram& program;
    // Where a blank attachment folder points; empty: the folder DQ under the current folder.
    std::filesystem::path documentsFolder;
    SendEmailView* window = nullptr;  // prepared by the caller, not yet shown; may be none
    MailOutcome* outcome = nullptr;   // when given, receives what became of the hand-off
};

// The report mail composed and ready to hand over.
struct ComposedReportMail {
    platform::MailItem item;
    bool display = true;  // delivery mode 1 shows it for the user; any other sends it at once
};

// The mail item of the request: body, attachments, recipients and subject. Nothing when the
// body file cannot be read. Quick: it reads only the body file.
std::optional<ComposedReportMail> composeReportMail(const ReportMailRequest& request,
                                                    platform::MailProgram& program,
                                                    const std::filesystem::path& documentsFolder);

// Hands the composed mail over: shown, the call returns when the mail program has taken it
// (which may be when the user closes it); sent, when the transport has it.
MailOutcome handOverReportMail(ComposedReportMail& mail);

// Returns Done, or NoBody when the body file cannot be read; then nothing
// is shown and no mail item is created. A hand-off that fails, or an attachment that does not
// exist, is told through the window.
ReportMailResult SendReportMail(const ReportMailRequest& request, const ReportMailContext& context);

}  // namespace vx::mail
