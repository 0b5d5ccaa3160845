// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Startup.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "shell/Settings.h"

namespace vx::shell {

namespace {

// Switches full-window drag off for the program's run if it was on, and back on afterwards,
// also when the main menu leaves by an exception.
class DragOffWhileRunning {
public:
    explicit DragOffWhileRunning(FullWindowDrag& drag) : drag_(drag), switched_(drag.isOn()) {
        if (switched_) drag_.set(false);
    }
    ~DragOffWhileRunning() {
        if (switched_) drag_.set(true);
    }
    DragOffWhileRunning(const DragOffWhileRunning&) = delete;
    DragOffWhileRunning& operator=(const DragOffWhileRunning&) = delete;

private:
    FullWindowDrag& drag_;
    bool switched_;
};

}  // namespace

void ignoreFileSizeSignal() {
    ::signal(SIGXFSZ, SIG_IGN);
}

void provideRuntimeFolder() {
    if (const char* set = std::getenv("XDG_RUNTIME_DIR"); set != nullptr && *set != '\0') return;
    const uid_t me = ::geteuid();
    const passwd* user = ::getpwuid(me);
    const std::string name = user != nullptr ? user->pw_name : std::to_string(me);
    const char* temp = std::getenv("TMPDIR");
    std::string folder = temp != nullptr && *temp != '\0' ? temp : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    folder += "/runtime-" + name;
    ::mkdir(folder.c_str(), 0700);
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != me ||
        (info.st_mode & 0777) != 0700)
        return;
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

int runProgram(FullWindowDrag& drag, const std::function<void()>& mainMenu) {
    // Only the settings' bookkeeping is set up here: errors are values that each window shows
    // itself, and each window opens the user file of the working folder of the moment and
    // closes it with itself.
    SettingsManager settings;
    settings.read();
    {
        // Full-window drag is off while the main menu, and every window inside it, runs.
        DragOffWhileRunning dragOff(drag);
        if (mainMenu) mainMenu();
    }
    // The settings' bookkeeping written back; the program ends well without it.
    if (auto written = settings.write(); !written) std::cerr << "vx: " << written.reason() << "\n";
    return 0;
}

}  // namespace vx::shell
