#include <gtest/gtest.h>

#include "platform/FullWindowDrag.h"

namespace vx::platform {
namespace {

TEST(FullWindowDragTest, TheDesktopHasNoSuchSettingAndReadsOff) {
    DesktopFullWindowDrag drag;
    EXPECT_FALSE(drag.isOn());
    drag.set(true);
    EXPECT_FALSE(drag.isOn());
}

}  // namespace
}  // namespace vx::platform
