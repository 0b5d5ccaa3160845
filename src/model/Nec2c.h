// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running nec2c: each deck in a private temporary folder, the program in a process group of its
// own so that a cancel stops it whole, the folder removed afterwards.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/Status.h"
#include "model/NecOutput.h"

namespace vx::model {

inline constexpr const char* kNec2c = "nec2c";

// What a user without nec2c is told.
std::string nec2cMissingText();

class Nec2c {
public:
    // `cancelled` is watched while nec2c runs; `program` is looked up on PATH.
    explicit Nec2c(const std::atomic<bool>& cancelled, std::string program = kNec2c,
                   std::chrono::seconds timeLimit = std::chrono::minutes(15));
    ~Nec2c();
    Nec2c(const Nec2c&) = delete;
    Nec2c& operator=(const Nec2c&) = delete;

    // The input impedances nec2c gives for the deck. Fails NotFound (with nec2cMissingText()) when
    // there is no nec2c, Failed with "The model run was cancelled." after a cancel, and with
    // nec2c's own words when it refuses the deck or ends badly.
    Result<std::vector<InputImpedance>> solve(std::string_view deck);

private:
    Status ensureFolder();

    const std::atomic<bool>& cancelled_;
    std::string program_;
    std::chrono::seconds timeLimit_;
    std::filesystem::path folder_;  // created on the first solve, removed with this object
};

inline constexpr const char* kCancelledText = "The model run was cancelled.";

}  // namespace vx::model
