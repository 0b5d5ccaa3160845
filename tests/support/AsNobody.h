// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Root writes through every permission bit, so a test of a refused write proves nothing as
// root. Run as root, such a test runs again in a copy of this program as nobody (setpriv) and
// passes or fails with that run; run as anyone else, it goes on as it is.
//
//     TEST_F(SomeTest, ReadOnlyFolderFails) {
//         if (vx::testing::ranAsNobody()) return;
//         ...

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace vx::testing {

// True when the test ran as nobody in another process: its caller returns at once.
inline bool ranAsNobody() {
    namespace fs = std::filesystem;
    if (::geteuid() != 0) return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    if (::access("/usr/bin/setpriv", X_OK) != 0) {
        ADD_FAILURE() << name << " needs setpriv (util-linux) to run as nobody";
        return true;
    }
    // Copies the user nobody may read and run, wherever the build folder and the sources are.
    TempFolder copies;
    const fs::path program = copies / "test-program";
    fs::copy_file("/proc/self/exe", program);
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    std::optional<ScopedEnv> leakOptions;
    if (const char* options = std::getenv("LSAN_OPTIONS")) {
        std::string text = options;
        const std::string key = "suppressions=";
        if (const auto at = text.find(key); at != std::string::npos) {
            const auto end = text.find(':', at);
            const fs::path suppressions = text.substr(at + key.size(), end - at - key.size());
            fs::copy_file(suppressions, copies / "lsan.supp");
            fs::permissions(copies / "lsan.supp", fs::perms::others_read, fs::perm_options::add);
            text.replace(at + key.size(), end - at - key.size(), (copies / "lsan.supp").string());
            leakOptions.emplace("LSAN_OPTIONS", text);
        }
    }
    const ProgramRun run = runProgram({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                       "--", program.string(), "--gtest_filter=" + name, "--gtest_color=no"},
                                      copies.path());
    if (run.status != 0) {
        ADD_FAILURE() << name << " as nobody:\n" << run.out << run.err;
    } else if (run.out.find("[  PASSED  ] 1 test.") == std::string::npos ||
               run.out.find("[  SKIPPED ]") != std::string::npos) {
        ADD_FAILURE() << name << " did not run as nobody:\n" << run.out << run.err;
    }
    return true;
}

}  // namespace vx::testing
