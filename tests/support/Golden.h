// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Golden files: output compared byte for byte with a file under tests/fixtures, or with one the
// program ships (the example designs). After a deliberate change of the output, run the owning
// test with VX_REGENERATE_GOLDEN=1: it writes what it made into the golden file, and the
// difference is reviewed before it is committed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "support/TestFiles.h"

namespace vx::testing {

inline bool regeneratingGoldenFiles() {
    const char* value = std::getenv("VX_REGENERATE_GOLDEN");
    return value != nullptr && std::string(value) == "1";
}

// golden is the golden file's full path (a fixture, or a file the program ships).
inline void expectGoldenFile(const std::string& actual, const std::filesystem::path& golden) {
    const std::filesystem::path name = golden.filename();
    if (regeneratingGoldenFiles()) {
        spit(golden, actual);
        std::cout << "regenerated " << golden.string() << "\n";
        return;
    }
    ASSERT_TRUE(std::filesystem::is_regular_file(golden)) << golden;
    const std::string expected = slurp(golden);
    if (actual == expected) return;
    const auto text = [](const std::string& bytes) {
        return std::none_of(bytes.begin(), bytes.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u < 0x20 && c != '\r' && c != '\n' && c != '\t';
        });
    };
    if (text(actual) && text(expected)) {
        EXPECT_EQ(actual, expected) << "differs from its golden file " << golden;  // a readable diff
        return;
    }
    const auto at = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    ADD_FAILURE() << name.string() << " differs from its golden file " << golden << " from byte "
                  << (at.first - actual.begin()) << " on (" << actual.size() << " bytes made, "
                  << expected.size() << " in the file)";
}

// name is the golden file's path below tests/fixtures, e.g. "files/726.ini".
inline void expectGolden(const std::string& actual, const std::filesystem::path& name) {
    expectGoldenFile(actual, std::filesystem::path(VX_TEST_FIXTURES) / name);
}

}  // namespace vx::testing
