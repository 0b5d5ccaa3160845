// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/MailOutcome.h"

namespace vx::mail {

std::string mailProblemText(const MailOutcome& outcome) {
    std::string text;
    if (!outcome.handOff) {
        text = "The mail could not be handed to the mail program:|" + outcome.handOff.reason() + ".";
    }
    if (!outcome.missingAttachments.empty()) {
        if (!text.empty()) text += "||";
        text += outcome.handOff ? "The mail was handed over without these files, which do not exist:"
                                : "These files would have been left out, as they do not exist:";
        for (const auto& path : outcome.missingAttachments) text += "|" + path.string();
    }
    return text;
}

}  // namespace vx::mail
