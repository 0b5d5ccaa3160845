// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/MailItem.h"

#include <algorithm>
#include <system_error>

#include "base/Text.h"
#include "platform/mail/MailProgram.h"

namespace vx::platform {

namespace {
std::string trimmed(std::string_view text) {
    return std::string(trim(text, " \t\r\n"));
}
}  // namespace

MailRecipient& MailItem::addRecipient(std::string address) {
    return recipients_.emplace_back(std::move(address));
}

std::vector<std::string> splitAddressList(std::string_view list, std::string_view separators) {
    std::vector<std::string> pieces(1);
    bool quoted = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const char c = list[i];
        if (!quoted && separators.find(c) != std::string_view::npos) {
            pieces.emplace_back();
            continue;
        }
        pieces.back() += c;
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && quoted && i + 1 < list.size()) {
            pieces.back() += list[++i];
        }
    }
    return pieces;
}

void MailItem::setTo(const std::string& addresses) {
    std::erase_if(recipients_, [](const MailRecipient& r) { return r.type() == RecipientType::To; });
    for (const std::string& piece : splitAddressList(addresses, ";,")) {
        if (std::string address = trimmed(piece); !address.empty()) addRecipient(address);
    }
}

void MailItem::addAttachment(std::filesystem::path source, int type, int position, std::string displayName) {
    attachments_.push_back(MailAttachment{std::move(source), type, position, std::move(displayName)});
}

std::vector<std::string> MailItem::handOffAddresses(RecipientType type) const {
    std::vector<std::string> out;
    for (const auto& r : recipients_) {
        if (r.type() != type) continue;
        if (std::string address = trimmed(r.address()); !address.empty()) out.push_back(address);
    }
    return out;
}

std::vector<MailAttachment> MailItem::missingAttachments() const {
    std::vector<MailAttachment> out;
    for (const auto& a : attachments_) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(a.source, ec)) out.push_back(a);
    }
    return out;
}

Status MailItem::display(bool modal) {
    return program_->display(*this, modal);
}

Status MailItem::send() {
    return program_->send(*this);
}

}  // namespace vx::platform
