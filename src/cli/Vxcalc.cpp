// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc: the command named first, its command line, the help and the version.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>

#include "base/FdOutput.h"
#include "base/Version.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"

namespace vx::cli {

namespace {

constexpr const char* kCompanionName = "vxcalc-documents";

// Laid out for help2man too: the usage lines, a description, then sections.
std::string overview() {
    std::string text = "Usage: vxcalc COMMAND [OPTION]... [ARGUMENT]...\n";
    for (const Command& command : commands()) text += usageLines(command.name, command.synopsis, true);
    text += "  or:  vxcalc --help | --version\n";
    text += "The VX antenna design calculator on the command line, for scripts and batch use.\n\nCommands:\n";
    std::size_t width = 0;
    for (const Command& command : commands()) width = std::max(width, command.name.size() + 4);
    for (const Command& command : commands()) helpRow(text, command.name, command.summary, width);
    text += "\nOptions:\n";
    helpRow(text, "-h, --help", "print this help (vxcalc COMMAND --help: that command's)", width);
    helpRow(text, "--version", "print the version", width);
    text += "\n" +
            fitted(
                "An option's value follows it as a word of its own or after '=' (--dir DIR or "
                "--dir=DIR); the words after '--' are never options. vxcalc keys lists the "
                "design keys.") +
            "\nExit status:\n";
    helpRow(text, "0", "done", 5);
    helpRow(text, "1", "the work failed (the message is on standard error; nothing saved earlier is lost)",
            5);
    helpRow(text, "2", "the command line was wrong (the message names the argument at fault)", 5);
    return text;
}

// Replaces this process with the companion, which then runs the command; returns only on failure.
int handOver(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const std::string& companion) {
    // What is written so far goes first; when it cannot be written, main says why.
    out.flush();
    if (!out) return kExitFailure;
    std::vector<std::string> words{"vxcalc"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(companion.c_str(), argv.data());
    err << "vxcalc " << args.front() << ": its program " << companion
        << " cannot be started: " << std::strerror(errno) << "\n";
    return kExitFailure;
}

}  // namespace

int runCommand(const Command& command, Define define, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err) {
    CommandLine line(command);
    const Run run = define(line);
    if (CommandLine::asksForHelp(args)) {
        out << line.help();
        return kExitOk;
    }
    if (const Status read = line.read(args); !read) {
        err << "vxcalc " << command.name << ": " << read.reason() << '\n' << line.usage() << '\n';
        return kExitUsage;
    }
    const int status = run(out, err);
    if (status == kExitUsage) err << line.usage() << '\n';
    return status;
}

int runVxcalc(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const std::string& companion) {
    if (args.empty()) {
        err << overview();
        return kExitUsage;
    }
    const std::string& first = args.front();
    if (first == "--help" || first == "-h" || first == "help") {
        out << overview();
        return kExitOk;
    }
    if (first == "--version") {
        out << "vxcalc " << kVersion << '\n';
        return kExitOk;
    }
    const auto found = std::ranges::find(commands(), first, &Command::name);
    if (found == commands().end()) {
        err << "vxcalc: unknown " << (first.starts_with('-') ? "option" : "command") << " '" << first
            << "' (see vxcalc --help)\n";
        return kExitUsage;
    }
    if (found->define == nullptr) return handOver(args, out, err, companion);
    return runCommand(*found, found->define, std::vector<std::string>(args.begin() + 1, args.end()), out,
                      err);
}

int finishStandardOutput(FdOutput& out, const std::vector<std::string>& args, int status, std::ostream& err) {
    const bool command =
        !args.empty() && std::ranges::find(commands(), args.front(), &Command::name) != commands().end();
    const Status finished = out.finish("the standard output");
    // A command that failed has told why already (batch: its output too).
    if (finished || status != kExitOk) return status;
    err << (command ? "vxcalc " + args.front() : std::string("vxcalc")) << ": " << finished.reason() << '\n';
    return kExitFailure;
}

std::string companionPath() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path folder = ec ? std::filesystem::path(".") : self.parent_path();
    for (const auto& candidate :
         {folder / kCompanionName, folder / ".." / "libexec" / "vx" / kCompanionName}) {
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.lexically_normal().string();
    }
    return (folder / ".." / "libexec" / "vx" / kCompanionName).lexically_normal().string();
}

}  // namespace vx::cli
