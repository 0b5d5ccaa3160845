// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of the companion program: those of the table that draw pages, write PDFs or
// hand over mail.

#include <algorithm>
#include <ostream>

#include "cli/Command.h"

namespace vx::cli {

Run defineReport(CommandLine& line);
Run defineDraw(CommandLine& line);
Run defineBuildSheet(CommandLine& line);
Run defineCompletion(CommandLine& line);

Define companionDefinition(std::string_view name) {
    if (name == "report") return defineReport;
    if (name == "draw") return defineDraw;
    if (name == "buildsheet") return defineBuildSheet;
    // The completion needs the declarations of every command, these among them.
    if (name == "completion") return defineCompletion;
    return nullptr;
}

int runCompanion(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto found =
        args.empty() ? commands().end() : std::ranges::find(commands(), args.front(), &Command::name);
    const Define define = found == commands().end() ? nullptr : companionDefinition(found->name);
    if (define == nullptr) {
        err << "vxcalc: this program runs the commands that vxcalc hands to it; run vxcalc (see vxcalc "
               "--help)\n";
        return kExitUsage;
    }
    return runCommand(*found, define, std::vector<std::string>(args.begin() + 1, args.end()), out, err);
}

}  // namespace vx::cli
