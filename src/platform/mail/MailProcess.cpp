// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/MailProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "base/Process.h"
#include "base/Text.h"

namespace vx::platform {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::size_t kLongestLine = 300;

std::string shortened(std::string line) {
    if (line.size() > kLongestLine) line = line.substr(0, kLongestLine) + "...";
    return line;
}

// The first non-empty line of what the program wrote to standard error, shortened: where the
// freedesktop tools say what went wrong, before their usage text.
std::string firstLine(std::FILE* f) {
    std::rewind(f);
    std::string line;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c == '\n' || c == '\r') {
                if (!rtrim(line).empty()) return shortened(std::string(rtrim(line)));
                line.clear();
            } else if (line.size() <= kLongestLine) {
                line += c;
            }
        }
    }
    return shortened(std::string(rtrim(line)));
}

std::string errnoText(int error) {
    return std::strerror(error);
}

}  // namespace

Status runMailProcess(const MailProcessRun& run, int* exitStatus) {
    // Input and error output go through unnamed temporary files: no pipe to block on, and a
    // program that leaves its input unread cannot hurt us.
    File input(std::tmpfile());
    File errors(std::tmpfile());
    if (!input || !errors)
        return Status::failure("No temporary file for " + run.program + ": " + errnoText(errno));
    if (run.input) {
        if (std::fwrite(run.input->data(), 1, run.input->size(), input.get()) != run.input->size() ||
            std::fflush(input.get()) != 0) {
            return Status::failure("The message for " + run.program +
                                   " could not be written: " + errnoText(errno));
        }
    }
    const int inFd = fileno(input.get());
    const int errFd = fileno(errors.get());
    if (lseek(inFd, 0, SEEK_SET) != 0)
        return Status::failure("The message for " + run.program + " could not be read back");

    const std::string& program = run.program;
    ProcessOptions options;
    options.input = inFd;
    // What it writes for the user goes where our own messages go, never among our output.
    options.output = STDERR_FILENO;
    options.errors = errFd;
    // A program that may have to be stopped gets a group of its own, so that its children go too.
    options.ownGroup = run.timeout.has_value();
    const Result<pid_t> started = startProcess(program, run.arguments, options);
    if (!started) return started.status();
    const pid_t pid = *started;

    int status = 0;
    if (run.timeout || run.handOverWait) {
        const auto limit = run.handOverWait ? *run.handOverWait : std::chrono::milliseconds(*run.timeout);
        const Result<std::optional<int>> ended = pollProcess(pid, program, limit);
        if (!ended) return ended.status();
        if (!*ended && run.handOverWait) {
            // Someone has to collect its exit status when it ends.
            std::thread([pid, program] { (void)waitForProcess(pid, program); }).detach();
            return Status::ok();
        }
        if (!*ended) {
            kill(-pid, SIGKILL);
            (void)waitForProcess(pid, program);
            return Status::failure(program + " did not finish within " +
                                   std::to_string(run.timeout->count()) + " seconds and was stopped");
        }
        status = **ended;
    } else {
        const Result<int> ended = waitForProcess(pid, program);
        if (!ended) return ended.status();
        status = *ended;
    }

    if (WIFEXITED(status) && exitStatus) *exitStatus = WEXITSTATUS(status);
    std::string reason = exitStatusMessage(program, status);
    if (reason.empty()) return Status::ok();
    if (const std::string said = firstLine(errors.get()); !said.empty()) reason += " (" + said + ")";
    return Status::failure(reason);
}

}  // namespace vx::platform
