// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/SendReportMail.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <system_error>

#include "base/Text.h"
#include "base/WholeFile.h"
#include "mail/MailOutcome.h"

namespace vx::mail {

namespace {

using platform::RecipientType;

std::string clipped(std::string_view text) {
    return std::string(rtrim(text));
}

bool endsWithSeparator(const std::string& folder) {
    return !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
}

// The body: every line with its trailing blanks removed, nothing between the lines.
bool readBody(const std::string& path, std::string& body) {
    if (path.empty()) return false;
    const Result<std::optional<std::string>> read = readWholeFile(path);
    if (!read || !*read) return false;
    const std::string_view text = **read;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        body += rtrim(line);
        start = end + 1;
    }
    return true;
}

// A list is split at every comma outside quotes, pieces untrimmed and empty ones kept; the last
// piece ends at the list's last non-blank character. A list without such a comma is one recipient.
void addRecipients(platform::MailItem& item, const std::string& list, RecipientType type) {
    std::vector<std::string> pieces = platform::splitAddressList(list, ",");
    if (pieces.size() > 1) {
        pieces.back() = clipped(std::move(pieces.back()));
    } else {
        pieces = {list};
    }
    for (auto& piece : pieces) {
        platform::MailRecipient& recipient = item.addRecipient(std::move(piece));
        if (type != RecipientType::To) recipient.setType(type);
    }
}

}  // namespace

std::optional<ComposedReportMail> composeReportMail(const ReportMailRequest& request,
                                                    platform::MailProgram& program,
                                                    const std::filesystem::path& documentsFolder) {
    const std::string alternative = clipped(request.alternativeBodyFile);
    std::string body;
    if (!readBody(alternative.empty() ? clipped(request.bodyFile) : alternative, body)) return std::nullopt;

    ComposedReportMail mail{program.createItem(), request.deliveryMode == 1};
    platform::MailItem& item = mail.item;
    const std::string name = clipped(request.attachmentName);
    if ((request.deliveryMode == 1 || request.deliveryMode == 2) && request.attachmentKind != 7) {
        const std::string folder = clipped(request.attachmentFolder);
        std::filesystem::path source;
        if (folder.empty()) {
            std::error_code ec;
            const std::filesystem::path documents =
                documentsFolder.empty() ? std::filesystem::current_path(ec) / "DQ" : documentsFolder;
            source = documents / (name + ".RTF");
        } else {
            // Either separator counts as the folder's last character; the one added is ours.
            source = folder + (endsWithSeparator(folder) ? "" : "/") + name + ".RTF";
        }
        item.addAttachment(source, 1, 1, name + ".rtf");
    }

    addRecipients(item, request.to, RecipientType::To);
    addRecipients(item, request.cc, RecipientType::Copy);
    addRecipients(item, request.bcc, RecipientType::BlindCopy);
    item.setSubject(clipped(request.subject));
    item.setHtmlBody(clipped(std::move(body)));
    return mail;
}

MailOutcome handOverReportMail(ComposedReportMail& mail) {
    MailOutcome outcome;
    for (const auto& missing : mail.item.missingAttachments())
        outcome.missingAttachments.push_back(missing.source);
    outcome.handOff = mail.display ? mail.item.display(true) : mail.item.send();
    return outcome;
}

ReportMailResult SendReportMail(const ReportMailRequest& request, const ReportMailContext& context) {
    std::optional<ComposedReportMail> mail =
        composeReportMail(request, context.program, context.documentsFolder);
    if (!mail) {
        if (context.window) context.window->close();
        return ReportMailResult::NoBody;
    }
    if (context.window) context.window->show();
    const MailOutcome outcome = handOverReportMail(*mail);
    if (context.outcome) *context.outcome = outcome;
    if (context.window) {
        if (const std::string problem = mailProblemText(outcome); !problem.empty())
            context.window->showProblem(problem);
        context.window->close();
    }
    return ReportMailResult::Done;
}

}  // namespace vx::mail
