// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole files in and out, byte for byte.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vx::testing {

inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void spit(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file of tests/fixtures, by its path below that folder ("files/726.ini").
inline std::string fixture(const std::filesystem::path& name) {
    return slurp(std::filesystem::path(VX_TEST_FIXTURES) / name);
}

}  // namespace vx::testing
