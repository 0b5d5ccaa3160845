// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands of vxcalc: one table (CommandTable.cpp) of names, each with the function of its
// command file that declares its options and returns what runs on them.

#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {
class FdOutput;
}

namespace vx::cli {

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the work could not be done (a file, the disk)
inline constexpr int kExitUsage = 2;    // the command line was wrong

class CommandLine;

// The work of one command on the options its definition bound; a wrong value found here is
// told on `err` and returns kExitUsage like any other wrong command line.
using Run = std::function<int(std::ostream& out, std::ostream& err)>;

// Commands that draw pages, write PDFs or hand over mail run in vxcalc's companion program, which
// links what they need (Qt Gui, GMime); vxcalc itself links none of it and starts at once.
using Define = Run (*)(CommandLine& line);

struct Command {
    std::string_view name;
    std::string_view summary;   // one line for vxcalc --help
    std::string_view synopsis;  // the usage after "vxcalc ", e.g. "calc [--metric] [--runs N] KEY=VALUE ..."
    Define define;              // none: the companion program runs it
};

// In the order vxcalc --help lists them.
std::span<const Command> commands();

// vxcalc with its arguments (without the program name); returns the exit status. A command of
// the companion replaces this process with the companion program (`companion` is its path),
// or fails when it cannot.
int runVxcalc(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const std::string& companion);

// One command with its arguments (the command's name not among them): its help, a wrong command
// line, or its work.
int runCommand(const Command& command, Define define, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err);

// The end of vxcalc (and of its companion), after the work on its arguments ended with `status`:
// standard output written out and closed. When a write to it failed, a work that ended well
// ends with 1, the reason told on `err` ("vxcalc NAME: cannot write to the standard output:
// REASON"); a work that failed has told its own reason.
int finishStandardOutput(FdOutput& out, const std::vector<std::string>& args, int status, std::ostream& err);

// The companion program with vxcalc's arguments: runs the commands it holds.
int runCompanion(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The companion's own definitions, by command name; none for a command it does not hold.
Define companionDefinition(std::string_view name);

// Where vxcalc finds its companion: beside itself (a build folder), else where the package
// puts it (../libexec/vx/ from the program's folder).
std::string companionPath();

// The definitions, one per command file (the companion's in CompanionTable.cpp).
Run defineCalc(CommandLine& line);
Run defineSave(CommandLine& line);
Run defineLoad(CommandLine& line);
Run defineWorkingCopy(CommandLine& line);
Run defineUsers(CommandLine& line);
Run defineCoil(CommandLine& line);
Run defineCalibrate(CommandLine& line);
Run defineSweep(CommandLine& line);
Run defineBatch(CommandLine& line);
Run defineModel(CommandLine& line);
Run defineLog(CommandLine& line);
Run defineKeys(CommandLine& line);

}  // namespace vx::cli
