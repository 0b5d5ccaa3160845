// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Nec2c.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/Process.h"
#include "base/Text.h"

namespace vx::model {

namespace {

constexpr auto kPollStep = std::chrono::milliseconds(20);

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

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// nec2c tells a refused deck in its output ("... CARD ... ERROR", the reason on the next line)
// and a file it cannot open on standard error.
std::string nec2cComplaint(const std::filesystem::path& folder) {
    constexpr std::string_view blanks = " \t\r\n";
    const std::string errors = slurp(folder / "nec2c.err");
    if (const std::string_view said = trim(errors, blanks); !said.empty())
        return std::string(said.substr(0, said.find('\n')));
    std::istringstream output(slurp(folder / "model.out"));
    std::string line;
    while (std::getline(output, line)) {
        if (line.find("ERROR") == std::string::npos) continue;
        std::string complaint(trim(line, blanks));
        if (std::string next; std::getline(output, next) && !trim(next, blanks).empty())
            complaint += " " + std::string(trim(next, blanks));
        return complaint;
    }
    return {};
}

// Stops the whole group, then collects the child.
void stopGroup(pid_t pid, const std::string& program) {
    ::kill(-pid, SIGKILL);
    (void)waitForProcess(pid, program);
}

}  // namespace

std::string nec2cMissingText() {
    return "nec2c, the NEC-2 engine the model runs, was not found on PATH. Install it with "
           "\"sudo apt install nec2c\" and run the model again.";
}

Nec2c::Nec2c(const std::atomic<bool>& cancelled, std::string program, std::chrono::seconds timeLimit)
    : cancelled_(cancelled), program_(std::move(program)), timeLimit_(timeLimit) {}

Nec2c::~Nec2c() {
    if (folder_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

Status Nec2c::ensureFolder() {
    if (!folder_.empty()) return Status::ok();
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error)
        return Status::systemFailure(error.value(), "No temporary folder for the model: " + error.message());
    std::string pattern = (temporary / "vx-model-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return Status::systemFailure(
            errno, "The model's temporary folder could not be made: " + std::string(std::strerror(errno)));
    folder_ = pattern;
    return Status::ok();
}

Result<std::vector<InputImpedance>> Nec2c::solve(std::string_view deck) {
    if (cancelled_) return Status::failure(kCancelledText);
    if (Status made = ensureFolder(); !made) return made;
    {
        std::ofstream out(folder_ / "model.nec", std::ios::binary | std::ios::trunc);
        out << deck;
        out.close();
        if (!out)
            return Status::failure(StatusKind::Io,
                                   "The model's deck could not be written to the temporary folder.");
    }
    std::error_code ignored;
    std::filesystem::remove(folder_ / "model.out", ignored);

    const Descriptor input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const Descriptor output(
        ::open((folder_ / "nec2c.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    const Descriptor errors(
        ::open((folder_ / "nec2c.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (input.get() < 0 || output.get() < 0 || errors.get() < 0)
        return Status::systemFailure(errno, "nec2c's files in the temporary folder could not be opened: " +
                                                std::string(std::strerror(errno)));
    ProcessOptions options;
    options.input = input.get();
    options.output = output.get();
    options.errors = errors.get();
    options.workingFolder = folder_;
    options.ownGroup = true;
    const Result<pid_t> started = startProcess(program_, {"-i", "model.nec", "-o", "model.out"}, options);
    if (!started) {
        if (started.kind() == StatusKind::NotFound)
            return Status::failure(StatusKind::NotFound, nec2cMissingText());
        return started.status();
    }
    const pid_t pid = *started;
    const auto deadline = std::chrono::steady_clock::now() + timeLimit_;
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
        if (std::chrono::steady_clock::now() >= deadline) {
            stopGroup(pid, program_);
            return Status::failure(program_ + " did not finish within " + std::to_string(timeLimit_.count()) +
                                   " s and was stopped.");
        }
    }
    if (const std::string ended = exitStatusMessage(program_, waitStatus); !ended.empty()) {
        const std::string complaint = nec2cComplaint(folder_);
        return Status::failure(complaint.empty() ? ended : ended + ": " + complaint);
    }
    return readInputImpedances(slurp(folder_ / "model.out"));
}

}  // namespace vx::model
