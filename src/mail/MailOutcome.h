// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What became of a mail hand-off, and what the user is told about it.

#include <filesystem>
#include <string>
#include <vector>

#include "base/Status.h"

namespace vx::mail {

struct MailOutcome {
    Status handOff = Status::ok();
    std::vector<std::filesystem::path> missingAttachments;  // left out because they do not exist
};

// The message for the user ('|' starts a new line), or "" when everything went through.
std::string mailProblemText(const MailOutcome& outcome);

}  // namespace vx::mail
