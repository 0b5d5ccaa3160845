// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The results mail: the results file and the working copy, to the results recipient.

#include <filesystem>
#include <string>

#include "mail/MailOutcome.h"
#include "platform/mail/MailProgram.h"

namespace vx::mail {

inline constexpr const char* kResultsMailSubject = "My Finished VX Results";

// Composes the mail with vx.csv and vx.ini of `workingFolder` attached (full paths) and shows it
// in the mail program, without waiting for the user to finish it. The caller has written vx.ini.
MailOutcome sendResultsMail(platform::MailProgram& program, const std::string& recipient,
                            const std::filesystem::path& workingFolder);

}  // namespace vx::mail
