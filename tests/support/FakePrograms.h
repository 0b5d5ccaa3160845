// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Outside programs of the test's own (a browser, a spreadsheet, a mail program), as small shell
// scripts in a temporary folder put first on PATH. Each records the arguments it was given
// (NUL-separated) and, if asked, its standard input, writes what exitWith gave it to standard
// error and ends with that status.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace vx::testing {

class FakePrograms {
public:
    // A program left to run on the test's own input must not read it: that may be a terminal.
    enum class Input { LeftUnread, Recorded };

    FakePrograms() : path_("PATH", folder_.path().string() + ":" + currentPath()) {}

    // A recording program called name, ending with status. Its arguments appear whole, as its
    // last step before it ends: once ran() says so the program touches none of its files again.
    void add(const std::string& name, int status = 0, Input input = Input::LeftUnread) const {
        addRecording(name, status, input, false);
    }
    // A recording program that first waits until the test releases it (or twenty seconds have
    // passed), as a mail program does that waits for its user.
    void addWaiting(const std::string& name, int status = 0, Input input = Input::LeftUnread) const {
        addRecording(name, status, input, true);
    }
    bool waiting(const std::string& name) const { return std::filesystem::exists(record(name, ".waiting")); }
    void release(const std::string& name) const { spit(record(name, ".release"), ""); }

    // A program called name that runs the given shell script.
    void addScript(const std::string& name, const std::string& script) const {
        spit(path(name), script);
        std::filesystem::permissions(path(name), std::filesystem::perms::owner_all);
    }
    // A file called name on PATH that cannot be run.
    void addNotExecutable(const std::string& name) const {
        spit(path(name), "#!/bin/sh\n");
        std::filesystem::permissions(path(name), std::filesystem::perms::owner_read);
    }
    // From now on the recording program called name ends with status, saying said on standard error.
    void exitWith(const std::string& name, int status, const std::string& said = {}) const {
        spit(record(name, ".exit"), std::to_string(status));
        spit(record(name, ".stderr"), said);
    }

    bool ran(const std::string& name) const { return std::filesystem::exists(record(name, ".args")); }
    // The arguments the program was given, or nothing when it did not run.
    std::vector<std::string> arguments(const std::string& name) const {
        std::vector<std::string> result;
        const std::string all = slurp(record(name, ".args"));
        for (std::size_t start = 0, end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
            result.push_back(all.substr(start, end - start));
        return result;
    }
    std::string input(const std::string& name) const { return slurp(record(name, ".stdin")); }

    // The folder also serves the test as a temporary folder of its own.
    const std::filesystem::path& folder() const { return folder_.path(); }
    std::filesystem::path path(const std::string& name) const { return folder_ / name; }

private:
    void addRecording(const std::string& name, int status, Input input, bool waits) const {
        const std::string at = "\"$d/" + name;
        std::string script = "#!/bin/sh\nd='" + folder_.path().string() + "'\n";
        if (waits) {
            script += "touch " + at + ".waiting\"; i=0\nwhile [ ! -f " + at +
                      ".release\" ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n";
        }
        script += "status=$(cat " + at + ".exit\"); said=$(cat " + at + ".stderr\")\n" +
                  "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > " + at + ".args.part\"\n";
        if (input == Input::Recorded) script += "cat > " + at + ".stdin\"\n";
        script += "mv " + at + ".args.part\" " + at + ".args\"\n" +
                  "[ -n \"$said\" ] && printf '%s' \"$said\" >&2\n" + "exit \"$status\"\n";
        addScript(name, script);
        exitWith(name, status);
    }
    static std::string currentPath() {
        const char* path = std::getenv("PATH");
        return path ? path : "/usr/bin:/bin";
    }
    std::filesystem::path record(const std::string& name, const char* extension) const {
        return folder_ / (name + extension);
    }

    TempFolder folder_;
    ScopedEnv path_;
};

// The two mail programs the mail hand-off uses, xdg-email and sendmail, both reading the message
// they are given.
class FakeMailPrograms : public FakePrograms {
public:
    FakeMailPrograms() {
        for (const char* name : {"xdg-email", "sendmail"}) add(name, 0, Input::Recorded);
    }
    std::string sendmailPath() const { return path("sendmail").string(); }
};

}  // namespace vx::testing
