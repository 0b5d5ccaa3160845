// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ProgramState.h"

namespace vx::shell {

ProgramState& programState() {
    static ProgramState state;
    return state;
}

}  // namespace vx::shell
