// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A process-wide seam for tests: make the n-th step of the file writers fail, as a full
// disk or a failing device would. Every write, sync, close and rename of AtomicFile and of
// the results file append asks here first; with no fault armed nothing changes.

#include <cstdint>

namespace vx::platform {

enum class FileStep : std::uint8_t { Write, Sync, Close, Rename };

class FileFaults {
public:
    // The n-th step from now (1 for the next one) fails; 0 arms nothing. Resets the count.
    static void failAt(std::int64_t n);
    // Disarms and sets the count back to 0.
    static void reset();
    // Steps counted since the last reset or failAt.
    static std::int64_t steps();

    // Called by a writer before each step: counts it and returns true when it is to fail,
    // with errno set to ENOSPC so the caller reports it as it would a full disk.
    static bool shouldFail(FileStep step);
};

}  // namespace vx::platform
