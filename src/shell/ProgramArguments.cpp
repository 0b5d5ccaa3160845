// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ProgramArguments.h"

#include <algorithm>
#include <array>

#include "base/Version.h"

namespace vx::shell {

namespace {

// The window toolkit's own options (its X11 and Wayland ones among them), with one dash or two;
// the first group takes a value.
constexpr std::array<std::string_view, 12> kToolkitValues{"platform",        "platformpluginpath",
                                                          "platformtheme",   "plugin",
                                                          "qwindowgeometry", "qwindowicon",
                                                          "qwindowtitle",    "display",
                                                          "geometry",        "style",
                                                          "stylesheet",      "session"};
constexpr std::array<std::string_view, 4> kToolkitFlags{"reverse", "widgetcount", "nograb", "dograb"};

std::string_view toolkitName(std::string_view arg) {
    if (arg.starts_with("--")) return arg.substr(2);
    if (arg.starts_with("-")) return arg.substr(1);
    return {};
}

}  // namespace

ProgramArguments readProgramArguments(const std::vector<std::string>& args) {
    ProgramArguments read;
    read.toolkit.push_back(args.empty() ? std::string("vx") : args.front());
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            read.action = ProgramArguments::Action::Help;
            return read;
        }
        if (arg == "--version") {
            read.action = ProgramArguments::Action::Version;
            return read;
        }
        if (arg == kDocumentsFolderOption) {
            read.documentsFolder = true;
            continue;
        }
        const std::string_view name = toolkitName(arg);
        const std::string_view bare = name.substr(0, name.find('='));
        if (std::ranges::find(kToolkitFlags, name) != kToolkitFlags.end()) {
            read.toolkit.push_back(arg);
            continue;
        }
        if (std::ranges::find(kToolkitValues, bare) != kToolkitValues.end()) {
            read.toolkit.push_back(arg);
            if (bare.size() == name.size()) {  // the value is the next word
                if (i + 1 == args.size()) {
                    read.action = ProgramArguments::Action::Wrong;
                    read.wrong = arg + " needs a value";
                    return read;
                }
                read.toolkit.push_back(args[++i]);
            }
            continue;
        }
        read.action = ProgramArguments::Action::Wrong;
        read.wrong = (arg.starts_with("-") ? "unknown option '" : "unexpected argument '") + arg + "'";
        return read;
    }
    return read;
}

std::string programHelp() {
    return "Usage: vx [--documents-folder] [TOOLKIT OPTION]...\n"
           "  or:  vx --help | --version\n"
           "VX Antenna Designer: the design calculator for the VX antenna, in windows.\n"
           "\n"
           "Options:\n"
           "  --documents-folder  work in the folder VX of your documents folder (made\n"
           "                      when missing), as the desktop's menu starts it; without\n"
           "                      it, in the current folder\n"
           "  -h, --help          print this help\n"
           "  --version           print the version\n"
           "\n"
           "The window toolkit's own options (-platform NAME, -display DISPLAY,\n"
           "-style NAME, ...) are passed on to it.\n"
           "\n"
           "Design files, vx.csv, VX1.db and DQ/ go into the working folder. F1 in any\n"
           "window opens the user guide; vxcalc does the same work from scripts\n"
           "(vxcalc --help).\n";
}

std::string programVersion() {
    return std::string("vx ") + std::string(kVersion) + "\n";
}

}  // namespace vx::shell
