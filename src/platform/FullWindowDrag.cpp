#include "platform/FullWindowDrag.h"

namespace vx::platform {

bool DesktopFullWindowDrag::isOn() const {
    return false;
}

void DesktopFullWindowDrag::set(bool /*on*/) {}

}  // namespace vx::platform
