// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running nec2c: the decks of one model check in a private temporary folder, each nec2c in a
// process group of its own so that a cancel stops it whole, killed by the system when the
// thread that started it ends (a kill -9 of this program included), the folder removed
// afterwards. A folder a run left behind (killed before it could remove it) goes on the next.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Status.h"
#include "model/NecOutput.h"

namespace vx::model {

inline constexpr const char* kNec2c = "nec2c";

// What a user without nec2c is told.
std::string nec2cMissingText();

// How much processor time one nec2c run may use before it is stopped: 50 ms for each segment
// and frequency (some twenty times what this machine needs for a model of 2000 segments,
// several hundred times for a small one), and never under a minute.
std::chrono::seconds nec2cTimeLimit(int segments, std::size_t frequencies);

// A run without a time limit given is counted in the processor time nec2c itself used, so that
// a busy machine never stops a sound run; one that uses none (stopped, or waiting on nothing)
// is stopped once this many times its limit has passed on the clock.
inline constexpr int kWaitingLimitFactor = 10;

// The processor time (user and system) a running process has used so far; none once it is gone.
std::optional<std::chrono::milliseconds> processorTime(pid_t pid);

// The beginning of each run's folder name in the temporary folder; the process number follows.
inline constexpr std::string_view kFolderPrefix = "vx-model-";

class Nec2c {
public:
    // `cancelled` is watched while nec2c runs; `program` is looked up on PATH. A time limit given
    // holds for every run, on the clock; none scales each to its work (nec2cTimeLimit), in
    // processor time.
    explicit Nec2c(const std::atomic<bool>& cancelled, std::string program = kNec2c,
                   std::optional<std::chrono::seconds> timeLimit = std::nullopt);
    ~Nec2c();
    Nec2c(const Nec2c&) = delete;
    Nec2c& operator=(const Nec2c&) = delete;

    // The input impedances nec2c gives for the deck, which asks for `frequencies` of a model of
    // `segments`. Several may run at once, from threads of their own, each in files of its own.
    // Fails NotFound (with nec2cMissingText()) when there is no nec2c, Failed with "The model
    // run was cancelled." after a cancel, and with nec2c's own words when it refuses the deck or
    // ends badly.
    Result<std::vector<InputImpedance>> solve(std::string_view deck, int segments, std::size_t frequencies);

    const std::filesystem::path& folder() const { return folder_; }

private:
    Status ensureFolder();

    const std::atomic<bool>& cancelled_;
    std::string program_;
    std::optional<std::chrono::seconds> timeLimit_;
    std::mutex folderMutex_;
    std::filesystem::path folder_;  // created on the first solve, removed with this object
    int folderFd_ = -1;             // open, and locked while the run lives
    std::atomic<int> runs_{0};      // names each run's files
};

inline constexpr const char* kCancelledText = "The model run was cancelled.";

}  // namespace vx::model
