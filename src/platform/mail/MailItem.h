// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One mail message as the program composes it: recipients with their types, subject, HTML body,
// importance and attachments. It is handed over whole to a mail program when it is displayed or
// sent, so every property is set before Display/Send.

#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/Status.h"

namespace vx::platform {

class MailProgram;

enum class RecipientType : int { To = 1, Copy = 2, BlindCopy = 3 };

enum class MailImportance : int { Low = 0, Normal = 1, High = 2 };

// The pieces of an address list between the separators that stand outside double quotes, as
// they are (blanks and empty pieces kept): a display name may hold a comma, as in
// "Doe, Jane" <jane@x>. Inside quotes a backslash keeps the next character from ending them.
std::vector<std::string> splitAddressList(std::string_view list, std::string_view separators);

class MailRecipient {
public:
    explicit MailRecipient(std::string address) : address_(std::move(address)) {}
    const std::string& address() const { return address_; }
    RecipientType type() const { return type_; }
    void setType(RecipientType type) { type_ = type; }

private:
    std::string address_;
    RecipientType type_ = RecipientType::To;
};

struct MailAttachment {
    std::filesystem::path source;  // the file whose copy is attached
    int type = 1;                  // 1: attach a copy (the only kind there is)
    int position = 1;
    std::string displayName;  // the file name the receiver sees
};

class MailItem {
public:
    // Items come from MailProgram::createItem, which binds them to the program that hands them over.
    explicit MailItem(MailProgram& program) : program_(&program) {}

    // Recipients.Add: the new recipient is of type To until its type is set. Addresses are kept as
    // given, empty ones too; the hand-off leaves out the empty ones.
    MailRecipient& addRecipient(std::string address);
    // To: replaces the To recipients with the addresses of `addresses`, separated by ';' or ','
    // outside quotes; blank pieces are left out.
    void setTo(const std::string& addresses);
    // Attachments.Add(source, type, position, display name); attachments keep the order of the calls.
    void addAttachment(std::filesystem::path source, int type, int position, std::string displayName);
    void setSubject(std::string subject) { subject_ = std::move(subject); }
    void setHtmlBody(std::string html) { htmlBody_ = std::move(html); }
    void setImportance(MailImportance importance) { importance_ = importance; }

    const std::deque<MailRecipient>& recipients() const { return recipients_; }
    const std::vector<MailAttachment>& attachments() const { return attachments_; }
    const std::string& subject() const { return subject_; }
    const std::string& htmlBody() const { return htmlBody_; }
    MailImportance importance() const { return importance_; }

    // The addresses of one type as they go to the mail program: blanks around them removed,
    // empty ones left out.
    std::vector<std::string> handOffAddresses(RecipientType type) const;
    // The attachments whose source file does not exist; the hand-off leaves them out.
    std::vector<MailAttachment> missingAttachments() const;

    // Display(modal): the mail program shows the message for the user to complete and send.
    // Modal or not, the call returns when the mail program has taken the message.
    Status display(bool modal);
    // Send: the message goes out at once.
    Status send();

private:
    MailProgram* program_;
    std::deque<MailRecipient> recipients_;  // a deque keeps the references Recipients.Add returns
    std::vector<MailAttachment> attachments_;
    std::string subject_;
    std::string htmlBody_;
    MailImportance importance_ = MailImportance::Normal;
};

}  // namespace vx::platform
