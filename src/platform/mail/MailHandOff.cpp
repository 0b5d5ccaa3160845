// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/MailHandOff.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/mail/MailMime.h"
#include "platform/mail/MailProcess.h"
#include "platform/mail/MailText.h"

namespace vx::platform {

namespace {

// xdg-email's own exit statuses, in words.
const char* xdgEmailMeaning(int exitStatus) {
    switch (exitStatus) {
        case 1:
            return "it refused its command line";
        case 2:
            return "a file to attach does not exist";
        case 3:
            return "no mail program is set up on this desktop";
        case 4:
            return "the mail program could not take the message";
        case 5:
            return "a file to attach may not be read";
        default:
            return nullptr;
    }
}

}  // namespace

Result<std::vector<std::string>> MailHandOff::displayArguments(const MailItem& item) {
    std::vector<std::string> arguments = {"--utf8"};
    for (const auto& address : item.handOffAddresses(RecipientType::Copy)) {
        arguments.insert(arguments.end(), {"--cc", ensureUtf8(address)});
    }
    for (const auto& address : item.handOffAddresses(RecipientType::BlindCopy)) {
        arguments.insert(arguments.end(), {"--bcc", ensureUtf8(address)});
    }
    if (!item.subject().empty()) arguments.insert(arguments.end(), {"--subject", ensureUtf8(item.subject())});
    if (const std::string body = htmlToPlainText(ensureUtf8(item.htmlBody())); !body.empty()) {
        arguments.insert(arguments.end(), {"--body", body});
    }
    for (const auto& attachment : item.attachments()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(attachment.source, ec)) continue;
        std::filesystem::path full = std::filesystem::absolute(attachment.source, ec);
        arguments.insert(arguments.end(), {"--attach", (ec ? attachment.source : full).string()});
    }
    // The To addresses come last, where an option is not expected.
    for (const auto& address : item.handOffAddresses(RecipientType::To)) {
        if (address.front() == '-')
            return Status::failure(StatusKind::Invalid, "\"" + address + "\" is not a mail address");
        arguments.push_back(ensureUtf8(address));
    }
    return arguments;
}

Status MailHandOff::display(const MailItem& item, bool modal) {
    // xdg-email returns once the mail program has the message. When the mail program was not
    // running yet, xdg-email may stay until the user closes it: a modal display waits for that,
    // any other goes on after a few seconds, when a failure to start would have shown.
    MailProcessRun run{settings_.mailProgram, {}, std::nullopt, std::nullopt, std::nullopt};
    if (!modal) run.handOverWait = std::chrono::seconds(5);
    Result<std::vector<std::string>> arguments = displayArguments(item);
    if (!arguments) return arguments.status();
    run.arguments = std::move(*arguments);
    int exitStatus = -1;
    Status status = runMailProcess(run, &exitStatus);
    const char* meaning = xdgEmailMeaning(exitStatus);
    if (!status && meaning && std::filesystem::path(settings_.mailProgram).filename() == "xdg-email") {
        return Status::failure(status.reason() + ": " + meaning);
    }
    return status;
}

Status MailHandOff::send(const MailItem& item) {
    if (item.handOffAddresses(RecipientType::To).empty() &&
        item.handOffAddresses(RecipientType::Copy).empty() &&
        item.handOffAddresses(RecipientType::BlindCopy).empty()) {
        return Status::failure(StatusKind::Invalid, "the mail has no recipient, so it cannot be sent");
    }
    Result<std::string> message = buildMimeMessage(item);
    if (!message) return message.status();
    // The transport normally queues the message at once; a stuck one is stopped.
    return runMailProcess(MailProcessRun{
        settings_.sendmail, {"-t", "-i"}, std::move(*message), std::chrono::seconds(120), std::nullopt});
}

}  // namespace vx::platform
