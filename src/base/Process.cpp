// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

std::vector<char*> argumentVector(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

Status startFailure(const std::string& program, int error) {
    if (error == ENOENT) return Status::systemFailure(error, program + " was not found");
    return Status::systemFailure(error, program + " could not be started: " + std::strerror(error));
}

// The file exec would run for `program`: itself when it holds a slash, else the first
// executable of that name on PATH (as execvp looks, with its errors), found before the fork so
// that the child calls nothing but what is safe there.
Result<std::string> executableOf(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    int error = ENOENT;
    for (std::size_t start = 0;;) {
        const std::size_t end = folders.find(':', start);
        const std::string folder = folders.substr(start, end == std::string::npos ? end : end - start);
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
            error = EACCES;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return startFailure(program, error);
}

// The child's failure before exec: its error number to the parent, and the end.
[[noreturn]] void failChild(int report) {
    const int error = errno;
    (void)!::write(report, &error, sizeof error);
    ::_exit(127);
}

// In the child between fork and exec: only async-signal-safe calls. A failure is written to
// `report` as the error number, then the child ends.
[[noreturn]] void becomeChild(const char* executable, char* const* argv, const ProcessOptions& options,
                              const char* folder, pid_t parent, int report) {
    const auto fail = [report] { failChild(report); };
    if (options.ownGroup && ::setpgid(0, 0) != 0) fail();
    if (options.dieWithParent) {
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail();
        // The parent may have gone before the request took hold.
        if (::getppid() != parent) ::_exit(127);
    }
    const int descriptors[] = {options.input, options.output, options.errors};
    for (int target = 0; target < 3; ++target) {
        const int fd = descriptors[target];
        if (fd < 0) continue;
        if (fd == target) {
            if (::fcntl(fd, F_SETFD, 0) != 0) fail();  // keep it open across exec
        } else if (::dup2(fd, target) < 0) {
            fail();
        }
    }
    for (const int fd : descriptors) {
        if (fd > 2) ::close(fd);  // a second close of one used twice fails harmlessly
    }
    if (folder[0] != '\0' && ::chdir(folder) != 0) fail();
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int signal : {SIGPIPE, SIGCHLD, SIGXFSZ}) ::sigaction(signal, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(executable, argv, environ);
    failChild(report);
}

Result<pid_t> forkProcess(const std::string& program, const std::vector<std::string>& arguments,
                          const ProcessOptions& options) {
    const Result<std::string> executable = executableOf(program);
    if (!executable) return executable.status();
    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    const std::vector<char*> argv = argumentVector(words);
    const std::string folder = options.workingFolder.string();
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return startFailure(program, errno);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return startFailure(program, error);
    }
    if (pid == 0) becomeChild(executable->c_str(), argv.data(), options, folder.c_str(), parent, report[1]);
    ::close(report[1]);
    // Either way, so that a stop of the group never misses a child not yet in it.
    if (options.ownGroup) ::setpgid(pid, pid);
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got == sizeof error) {
        (void)waitForProcess(pid, program);
        return startFailure(program, error);
    }
    return pid;
}

}  // namespace

Result<pid_t> startProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const ProcessOptions& options) {
    if (program.empty()) return Status::failure(StatusKind::NotFound, "No program is set");
    if (options.dieWithParent) return forkProcess(program, arguments, options);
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
    const std::vector<char*> argv = argumentVector(words);

    pid_t pid = 0;
    const int error =
        posix_spawnp(&pid, program.c_str(), &setup.actions_, &setup.attributes_, argv.data(), environ);
    if (error != 0) return startFailure(program, error);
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
