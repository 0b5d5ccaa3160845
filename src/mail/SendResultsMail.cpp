// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/SendResultsMail.h"

#include <system_error>

namespace vx::mail {

MailOutcome sendResultsMail(platform::MailProgram& program, const std::string& recipient,
                            const std::filesystem::path& workingFolder) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(workingFolder, ec);
    platform::MailItem item = program.createItem();
    item.setTo(recipient);
    item.setSubject(kResultsMailSubject);
    item.setHtmlBody("");
    item.setImportance(platform::MailImportance::High);
    item.addAttachment((ec ? workingFolder : folder) / "vx.csv", 1, 1, "vx.csv");
    item.addAttachment((ec ? workingFolder : folder) / "vx.ini", 1, 1, "vx.ini");

    MailOutcome outcome;
    for (const auto& missing : item.missingAttachments())
        outcome.missingAttachments.push_back(missing.source);
    outcome.handOff = item.display(false);
    return outcome;
}

}  // namespace vx::mail
