// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/FullWindowDrag.h"

namespace vx::shell {

bool DesktopFullWindowDrag::isOn() const {
    return false;
}

void DesktopFullWindowDrag::set(bool /*on*/) {}

}  // namespace vx::shell
