#pragma once
// The "Email Results" mail: the results file and the working copy to the results recipient.

#include <filesystem>

class QWidget;

namespace vx::windows {

// False until a mail program can be reached; the design window then disables its button.
bool resultsMailAvailable();

// Composes the results mail with vx.csv and vx.ini of `workingFolder` attached (the caller
// has written the working copy). Shows a clear message when the mail cannot be handed over.
void sendResultsMail(QWidget* parent, const std::filesystem::path& workingFolder);

}  // namespace vx::windows
