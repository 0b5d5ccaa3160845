// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stands in for the desktop's programs in window tests: records each start and answers with a
// set outcome, at once or when the test lets it come.

#include <functional>
#include <string>
#include <vector>

#include "platform/launch/ProgramLauncher.h"

namespace vx::testing {

// Stands in for the desktop's programs: records each start and answers with a set outcome.
class RecordingLauncher : public vx::platform::ProgramLauncher {
public:
    struct Call {
        std::string program;
        std::vector<std::string> arguments;
    };
    void start(const std::string& program, const std::vector<std::string>& arguments,
               vx::platform::LaunchHandler handler) override {
        calls.push_back({program, arguments});
        vx::platform::LaunchOutcome outcome = result;
        outcome.program = program;
        outcome.arguments = arguments;
        if (holding) {
            held.push_back([handler, outcome] { handler(outcome); });
        } else {
            handler(outcome);
        }
    }
    std::vector<Call> calls;
    vx::platform::LaunchOutcome result = started();
    bool holding = false;  // outcomes wait until the test lets them come
    std::vector<std::function<void()>> held;

    static vx::platform::LaunchOutcome started() {
        vx::platform::LaunchOutcome o;
        o.started = true;
        return o;
    }
    static vx::platform::LaunchOutcome notFound() {
        vx::platform::LaunchOutcome o;
        o.errorNumber = 2;
        o.reason = "No such file or directory";
        return o;
    }
};

}  // namespace vx::testing
