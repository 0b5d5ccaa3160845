// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh folder per test for the tests of the file writers; the file fault seam is reset after
// each, so a fault a test set never reaches the next.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/FileFaults.h"
#include "support/TempFolder.h"

namespace vx::testing {

class FolderTest : public ::testing::Test {
protected:
    void TearDown() override { platform::FileFaults::reset(); }
    TempFolder temp_;
    const std::filesystem::path folder_ = temp_.path();
};

}  // namespace vx::testing
