// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The inputs of the report mail, in the order its callers give them.

#include <cstdint>
#include <functional>
#include <string>

namespace vx::mail {

struct ReportMailRequest {
    std::string to;  // addresses separated by commas, used unchanged
    std::string cc;
    std::string bcc;
    std::string subject;
    std::string bodyFile;             // HTML file whose lines make up the body
    std::string alternativeBodyFile;  // used instead of bodyFile when not empty
    std::string attachmentName;       // RTF document to attach, without extension
    std::string attachmentFolder;     // blank: the documents folder
    std::uint8_t deliveryMode = 1;    // 1 show the message modally; anything else sends at once
    std::uint8_t attachmentKind = 4;  // 7 leaves the RTF document out
};

// How the report output step reaches the report mail; returns 0 done, 1 body file unreadable.
// What the report mail returns, by its documented numbers.
enum class ReportMailResult : std::uint8_t { Done = 0, NoBody = 1 };

using SendReportMailFn = std::function<ReportMailResult(const ReportMailRequest&)>;

}  // namespace vx::mail
