// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program: its command line, then the shell runs the main menu.
#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

#include "base/Version.h"
#include "platform/widgets/Accessible.h"
#include "shell/FullWindowDrag.h"
#include "shell/ProgramArguments.h"
#include "shell/Startup.h"
#include "windows/MainMenu.h"
#include "windows/MenuLayout.h"
#include "windows/PrintVX.h"
#include "windows/SendEmailWindow.h"
#include "windows/UserGuide.h"
#include "windows/WorkingFolder.h"

// Reads the command line, answers help, version and wrong arguments on the console, and otherwise
// sets up the toolkit and runs the main menu. Those answers return before the QApplication exists,
// so they need no display. The setup comes before runProgram, whose result becomes the exit code.
int main(int argc, char** argv) {
    using Action = vx::shell::ProgramArguments::Action;
    const auto read = vx::shell::readProgramArguments(std::vector<std::string>(argv, argv + argc));
    switch (read.action) {
        case Action::Help:
            std::cout << vx::shell::programHelp();
            return 0;
        case Action::Version:
            std::cout << vx::shell::programVersion();
            return 0;
        case Action::Wrong:
            std::cerr << "vx: " << read.wrong << " (see vx --help)\n";
            return 2;
        case Action::Run:
            break;
    }
    vx::shell::ignoreFileSizeSignal();
    vx::shell::provideRuntimeFolder();
    // QApplication keeps references to the argument count and the strings, so these three
    // variables are declared before it and outlive it. The strings must not be changed once their
    // pointers are taken.
    std::vector<std::string> toolkit = read.toolkit;
    std::vector<char*> toolkitArgv;
    for (std::string& arg : toolkit) toolkitArgv.push_back(arg.data());
    // The list ends with a null pointer, as argv does; the count below leaves it out.
    toolkitArgv.push_back(nullptr);
    int toolkitArgc = static_cast<int>(toolkit.size());
    QApplication app(toolkitArgc, toolkitArgv.data());
    QApplication::setApplicationName(QStringLiteral("vx"));
    QApplication::setApplicationVersion(QLatin1String(vx::kVersion));
    QApplication::setDesktopFileName(QStringLiteral("vx"));
    QApplication::setWindowIcon(vx::windows::programIcon());
    vx::windows::installFontSubstitutes();
    vx::platform::installAccessibility();
    if (read.documentsFolder) vx::windows::startInDocumentsFolder(nullptr);
    // Lives until main returns, so it is there for the whole run.
    const vx::windows::HelpKey helpKey(&app);  // F1 in every window
    // The report's mail mode hands its documents to the desktop's mail program.
    vx::windows::reportHooks().sendMail = vx::windows::desktopReportMail;
    vx::shell::DesktopFullWindowDrag desktopDrag;
    return vx::shell::runProgram(desktopDrag, [] { vx::windows::Main(); });
}
