// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A folder of its own per test holding the first worked example, saved with one full
// recalculation by vxcalc save, for the tests of the commands that read a saved design.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/Designers.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace vx::testing {

class SavedDesignTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ProgramRun saved =
            runVxcalc({"save", "--dir", dir(), "F=7.1", "CD=2", "LD=6", "WD=0.04", "SP=0.04", "CCD=1.5"});
        ASSERT_EQ(saved.status, 0) << saved.err;
        ASSERT_TRUE(saved.out.ends_with("\n")) << saved.out;
        design_ = saved.out.substr(0, saved.out.size() - 1);
        ASSERT_TRUE(std::filesystem::exists(design_)) << design_;
    }
    void addDesigners(std::initializer_list<const char*> names) {
        vx::testing::addDesigners(folder(), names);
    }

    const std::filesystem::path& folder() const { return temp_.path(); }
    std::string dir() const { return folder().string(); }
    std::string path(const char* name) const { return (folder() / name).string(); }

    TempFolder temp_;
    std::string design_;  // the saved design file's path
};

}  // namespace vx::testing
