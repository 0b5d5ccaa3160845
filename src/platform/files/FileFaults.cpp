// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/FileFaults.h"

#include <atomic>
#include <cerrno>

namespace vx::platform {

namespace {
std::atomic<std::int64_t> counted{0};
std::atomic<std::int64_t> failing{0};
}  // namespace

void FileFaults::failAt(std::int64_t n) {
    counted = 0;
    failing = n;
}

void FileFaults::reset() {
    failAt(0);
}

std::int64_t FileFaults::steps() {
    return counted;
}

bool FileFaults::shouldFail(FileStep /*step*/) {
    const std::int64_t n = ++counted;
    if (failing != 0 && n == failing) {
        errno = ENOSPC;
        return true;
    }
    return false;
}

}  // namespace vx::platform
