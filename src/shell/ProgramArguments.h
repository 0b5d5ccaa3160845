// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop program's command line, read before the window toolkit starts (so that --help
// and --version need no display): its own options, and the toolkit's, which are passed on.

#include <string>
#include <string_view>
#include <vector>

namespace vx::shell {

// The option that the desktop entry gives: the working folder is VX in the user's documents
// folder instead of the current one.
inline constexpr std::string_view kDocumentsFolderOption = "--documents-folder";

struct ProgramArguments {
    enum class Action { Run, Help, Version, Wrong };
    Action action = Action::Run;
    bool documentsFolder = false;
    std::string wrong;                 // Wrong: the argument at fault, in words
    std::vector<std::string> toolkit;  // the program's name, then the toolkit's own options
};

// `args` holds the program's name first, as argv does.
ProgramArguments readProgramArguments(const std::vector<std::string>& args);

// What vx --help and vx --version print.
std::string programHelp();
std::string programVersion();

}  // namespace vx::shell
