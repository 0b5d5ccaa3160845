// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace vx {

namespace {

// posix_spawn's file actions and attributes, released however the start ends.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

}  // namespace

Result<pid_t> startProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const ProcessOptions& options) {
    if (program.empty()) return Status::failure(StatusKind::NotFound, "No program is set");
    SpawnSetup setup;
    const int descriptors[] = {options.input, options.output, options.errors};
    for (int target = 0; target < 3; ++target) {
        if (descriptors[target] >= 0)
            posix_spawn_file_actions_adddup2(&setup.actions_, descriptors[target], target);
    }
    for (int target = 0; target < 3; ++target) {
        const int fd = descriptors[target];
        bool usedAgain = false;
        for (int other = 0; other < 3; ++other)
            usedAgain = usedAgain || (other != target && descriptors[other] == fd);
        if (fd > 2 && !usedAgain) posix_spawn_file_actions_addclose(&setup.actions_, fd);
    }
    const std::string folder = options.workingFolder.string();
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions_, folder.c_str());

    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&setup.attributes_, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&setup.attributes_, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (options.ownGroup) {
        posix_spawnattr_setpgroup(&setup.attributes_, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&setup.attributes_, flags);

    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int error =
        posix_spawnp(&pid, program.c_str(), &setup.actions_, &setup.attributes_, argv.data(), environ);
    if (error == ENOENT) return Status::systemFailure(error, program + " was not found");
    if (error != 0)
        return Status::systemFailure(error, program + " could not be started: " + std::strerror(error));
    return pid;
}

Result<int> waitForProcess(pid_t pid, const std::string& program) {
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (done < 0)
        return Status::systemFailure(errno, program + " could not be waited for: " + std::strerror(errno));
    return status;
}

Result<std::optional<int>> pollProcess(pid_t pid, const std::string& program,
                                       std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return std::optional<int>(status);
        if (done < 0 && errno != EINTR)
            return Status::systemFailure(errno,
                                         program + " could not be waited for: " + std::strerror(errno));
        if (std::chrono::steady_clock::now() >= deadline) return std::optional<int>();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string exitStatusMessage(const std::string& program, int waitStatus) {
    if (WIFEXITED(waitStatus)) {
        if (WEXITSTATUS(waitStatus) == 0) return {};
        return program + " ended with exit status " + std::to_string(WEXITSTATUS(waitStatus));
    }
    if (WIFSIGNALED(waitStatus))
        return program + " was ended by signal " + std::to_string(WTERMSIG(waitStatus));
    return program + " ended in an unknown way";
}

int exitCodeOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

}  // namespace vx
