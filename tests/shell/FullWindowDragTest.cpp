// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "shell/FullWindowDrag.h"

namespace vx::shell {
namespace {

TEST(FullWindowDragTest, TheDesktopHasNoSuchSettingAndReadsOff) {
    DesktopFullWindowDrag drag;
    EXPECT_FALSE(drag.isOn());
    drag.set(true);
    EXPECT_FALSE(drag.isOn());
}

}  // namespace
}  // namespace vx::shell
