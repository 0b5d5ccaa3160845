// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/SendReportMail.h"

#include <fstream>
#include <system_error>

#include "mail/MailOutcome.h"

namespace vx::mail {

namespace {

using platform::RecipientType;

std::string clipped(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool endsWithSeparator(const std::string& folder) {
    return !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
}

// The body: every line with its trailing blanks removed, nothing between the lines.
bool readBody(const std::string& path, std::string& body) {
    std::error_code ec;
    if (path.empty() || std::filesystem::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        body += clipped(std::move(line));
    }
    return in.eof();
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

std::string afterLastSeparator(const std::string& path) {
    const auto last = path.find_last_of("/\\");
    return last == std::string::npos ? path : path.substr(last + 1);
}

}  // namespace

std::vector<std::string>& extraMailAttachments() {
    static std::vector<std::string> list;
    return list;
}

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
    for (const auto& extra : extraMailAttachments()) {
        const std::string path = clipped(extra);
        item.addAttachment(path, 1, 1, afterLastSeparator(path));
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
