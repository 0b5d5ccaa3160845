// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Nec2c.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/Process.h"
#include "base/Text.h"

namespace vx::model {

namespace {

constexpr auto kPollStep = std::chrono::milliseconds(20);
constexpr double kSecondsPerSegmentFrequency = 0.05;
constexpr auto kShortestLimit = std::chrono::seconds(60);
// A folder of the old form (without the process number) is left a day before it is taken for
// abandoned.
constexpr auto kOldFolderAge = std::chrono::hours(24);

// A descriptor closed however the run ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// nec2c tells a refused deck in its output ("... CARD ... ERROR", the reason on the next line)
// and a file it cannot open on standard error. Both are read a line at a time.
std::string nec2cComplaint(const std::filesystem::path& errors, const std::filesystem::path& output) {
    constexpr std::string_view blanks = " \t\r\n";
    std::string said;
    (void)forEachLine(errors, [&](std::string_view line) {
        said = std::string(trim(line, blanks));
        return said.empty();
    });
    if (!said.empty()) return said;
    std::string complaint;
    bool next = false;
    (void)forEachLine(output, [&](std::string_view line) {
        const std::string_view text = trim(line, blanks);
        if (next) {
            if (!text.empty()) complaint += " " + std::string(text);
            return false;
        }
        if (line.find("ERROR") == std::string_view::npos) return true;
        complaint = std::string(text);
        next = true;
        return true;
    });
    return complaint;
}

// Stops the whole group, then collects the child.
void stopGroup(pid_t pid, const std::string& program) {
    ::kill(-pid, SIGKILL);
    (void)waitForProcess(pid, program);
}

void removeFile(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

// The names in the folder `fd` (not "." and ".."), read from a descriptor of their own.
std::vector<std::string> namesIn(int fd) {
    std::vector<std::string> names;
    const int copy = ::dup(fd);
    DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (dir == nullptr) {
        if (copy >= 0) ::close(copy);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

// Removes the plain entries of the folder `fd` (a link goes, not what it points to).
void clearFolder(int fd) {
    for (const std::string& name : namesIn(fd)) ::unlinkat(fd, name.c_str(), 0);
}

// The process number in a folder's name, "vx-model-<pid>-XXXXXX"; none in the old form.
std::optional<pid_t> ownerOf(std::string_view name) {
    name.remove_prefix(kFolderPrefix.size());
    const auto dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0) return std::nullopt;
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
    if (error != std::errc() || end != name.data() + dash || pid <= 0) return std::nullopt;
    return pid;
}

// A run's folder is abandoned when no run holds its lock and the run that made it is gone (or,
// in the old form without the process number, it is a day old).
void removeIfAbandoned(int temporaryFd, const std::string& name) {
    struct stat info {};
    if (::fstatat(temporaryFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid())
        return;
    if (const std::optional<pid_t> owner = ownerOf(name)) {
        if (::kill(*owner, 0) == 0 || errno != ESRCH) return;
    } else {
        const auto age =
            std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(info.st_mtime);
        if (age < kOldFolderAge) return;
    }
    const int fd = ::openat(temporaryFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        clearFolder(fd);
        ::unlinkat(temporaryFd, name.c_str(), AT_REMOVEDIR);
    }
    ::close(fd);
}

void removeAbandonedFolders(const std::filesystem::path& temporary) {
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    for (const std::string& name : namesIn(fd)) {
        if (name.starts_with(kFolderPrefix)) removeIfAbandoned(fd, name);
    }
    ::close(fd);
}

}  // namespace

std::string nec2cMissingText() {
    return "nec2c, the NEC-2 engine the model runs, was not found on PATH. Install it with "
           "\"sudo apt install nec2c\" and run the model again.";
}

std::chrono::seconds nec2cTimeLimit(int segments, std::size_t frequencies) {
    const double work =
        std::max(0, segments) * static_cast<double>(frequencies) * kSecondsPerSegmentFrequency;
    if (!(work < 1e9)) return std::chrono::seconds(1'000'000'000);
    return std::max(kShortestLimit, std::chrono::seconds(static_cast<long long>(std::ceil(work))));
}

std::optional<std::chrono::milliseconds> processorTime(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    // The command's name may hold blanks and brackets: the fields are counted after its last ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    // State is field 3; user time 14 and system time 15, in clock ticks.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14 || number == 15) {
            unsigned long long ticks = 0;
            const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), ticks);
            if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
            (number == 14 ? user : system) = ticks;
        }
    }
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (perSecond <= 0) return std::nullopt;
    return std::chrono::milliseconds(
        static_cast<long long>((user + system) * 1000ULL / static_cast<unsigned long long>(perSecond)));
}

Nec2c::Nec2c(const std::atomic<bool>& cancelled, std::string program,
             std::optional<std::chrono::seconds> timeLimit)
    : cancelled_(cancelled), program_(std::move(program)), timeLimit_(timeLimit) {}

Nec2c::~Nec2c() {
    if (folderFd_ < 0) return;
    clearFolder(folderFd_);
    ::rmdir(folder_.c_str());
    ::close(folderFd_);
}

Status Nec2c::ensureFolder() {
    const std::lock_guard lock(folderMutex_);
    if (!folder_.empty()) return Status::ok();
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error)
        return Status::systemFailure(error.value(), "No temporary folder for the model: " + error.message());
    removeAbandonedFolders(temporary);
    // The process number in the name tells a later run whose folder it is; the lock, that the
    // run still lives.
    std::string pattern =
        (temporary / (std::string(kFolderPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        return Status::systemFailure(
            errno, "The model's temporary folder could not be made: " + std::string(std::strerror(errno)));
    const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int failed = errno;
        ::rmdir(pattern.c_str());
        return Status::systemFailure(failed, "The model's temporary folder could not be opened: " +
                                                 std::string(std::strerror(failed)));
    }
    ::flock(fd, LOCK_EX);
    folder_ = pattern;
    folderFd_ = fd;
    return Status::ok();
}

Result<std::vector<InputImpedance>> Nec2c::solve(std::string_view deck, int segments,
                                                 std::size_t frequencies) {
    if (cancelled_) return Status::failure(kCancelledText);
    if (Status made = ensureFolder(); !made) return made;
    const std::string name = "run-" + std::to_string(++runs_);
    const std::filesystem::path input = folder_ / (name + ".nec"), output = folder_ / (name + ".out"),
                                log = folder_ / (name + ".log"), errors = folder_ / (name + ".err");
    struct Cleanup {
        std::vector<std::filesystem::path> files;
        ~Cleanup() {
            for (const auto& file : files) removeFile(file);
        }
    } cleanup{{input, output, log, errors}};
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out << deck;
        out.close();
        if (!out)
            return Status::failure(StatusKind::Io,
                                   "The model's deck could not be written to the temporary folder.");
    }

    const Descriptor nothing(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const Descriptor logged(::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    const Descriptor said(::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (nothing.get() < 0 || logged.get() < 0 || said.get() < 0)
        return Status::systemFailure(errno, "nec2c's files in the temporary folder could not be opened: " +
                                                std::string(std::strerror(errno)));
    ProcessOptions options;
    options.input = nothing.get();
    options.output = logged.get();
    options.errors = said.get();
    options.workingFolder = folder_;
    options.ownGroup = true;
    options.dieWithParent = true;
    const Result<pid_t> started = startProcess(program_, {"-i", name + ".nec", "-o", name + ".out"}, options);
    if (!started) {
        if (started.kind() == StatusKind::NotFound)
            return Status::failure(StatusKind::NotFound, nec2cMissingText());
        return started.status();
    }
    const pid_t pid = *started;
    const std::chrono::seconds limit = timeLimit_.value_or(nec2cTimeLimit(segments, frequencies));
    const bool onTheClock = timeLimit_.has_value();
    const auto deadline =
        std::chrono::steady_clock::now() + (onTheClock ? limit : kWaitingLimitFactor * limit);
    int waitStatus = 0;
    for (;;) {
        const auto polled = pollProcess(pid, program_, kPollStep);
        if (!polled) {
            stopGroup(pid, program_);
            return polled.status();
        }
        if (*polled) {
            waitStatus = **polled;
            break;
        }
        if (cancelled_) {
            stopGroup(pid, program_);
            return Status::failure(kCancelledText);
        }
        if (!onTheClock) {
            if (const auto used = processorTime(pid); used && *used >= limit) {
                stopGroup(pid, program_);
                return Status::failure(program_ + " used " + std::to_string(limit.count()) +
                                       " s of processor time without finishing and was stopped.");
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            stopGroup(pid, program_);
            const auto waited = onTheClock ? limit : kWaitingLimitFactor * limit;
            return Status::failure(program_ + " did not finish within " + std::to_string(waited.count()) +
                                   " s and was stopped.");
        }
    }
    if (const std::string ended = exitStatusMessage(program_, waitStatus); !ended.empty()) {
        const std::string complaint = nec2cComplaint(errors, output);
        return Status::failure(complaint.empty() ? ended : ended + ": " + complaint);
    }
    // No output at all is an output of no frequencies; the caller counts them.
    if (::access(output.c_str(), F_OK) != 0) return std::vector<InputImpedance>();
    return readInputImpedanceFile(output, frequencies);
}

}  // namespace vx::model
