#pragma once
// Small helpers for the report tests: a temporary folder, whole-file reads and golden files.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vx::report::testing {

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class TempFolder {
public:
    TempFolder() { EXPECT_TRUE(dir_.isValid()); }
    std::filesystem::path path() const { return std::filesystem::path(dir_.path().toStdString()); }
    std::filesystem::path operator/(const std::string& name) const { return path() / name; }

private:
    QTemporaryDir dir_;
};

// Golden files live in tests/fixtures/report. To regenerate one on purpose after a
// deliberate change of the output, run the test with VX_REGENERATE_GOLDEN=1 and review
// the difference before committing it.
inline void expectGolden(const std::string& actual, const std::string& name) {
    const std::filesystem::path golden = std::filesystem::path(VX_TEST_FIXTURES) / "report" / name;
    if (std::getenv("VX_REGENERATE_GOLDEN") != nullptr) {
        writeBytes(golden, actual);
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
    const std::string expected = readBytes(golden);
    EXPECT_EQ(actual.size(), expected.size()) << name;
    EXPECT_TRUE(actual == expected) << name << " differs from its golden file";
}

}  // namespace vx::report::testing
