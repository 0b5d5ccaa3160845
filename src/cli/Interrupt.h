// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A model run on the command line, cancelled by an interrupt: nec2c runs in a process group of
// its own, out of reach of the terminal's interrupt, so an interrupt, a termination or a closed
// terminal (SIGHUP) of vxcalc cancels the run, which stops nec2c and removes its folder. A kill
// that cannot be caught takes nec2c with it (it dies with its parent), and the next run removes
// the folder.

#include <signal.h>

#include "model/ModelCheck.h"

namespace vx::cli {

// While it lives, SIGINT, SIGTERM and SIGHUP cancel `run` (one at a time); the signal's number
// is kept.
class CancelOnInterrupt {
public:
    explicit CancelOnInterrupt(model::ModelRun& run);
    ~CancelOnInterrupt();
    CancelOnInterrupt(const CancelOnInterrupt&) = delete;
    CancelOnInterrupt& operator=(const CancelOnInterrupt&) = delete;

    // The signal that cancelled the last run, 0 for none.
    static int interruption();

private:
    struct sigaction previousInterrupt_ {};
    struct sigaction previousTerminate_ {};
    struct sigaction previousHangUp_ {};
};

// The run, cancelled by an interrupt; with the exit status a shell gives a run ended by the
// signal (128 + its number) in `interruptedStatus` when it was.
Result<model::ModelResult> runInterruptibly(model::ModelRun& run, int& interruptedStatus);

}  // namespace vx::cli
