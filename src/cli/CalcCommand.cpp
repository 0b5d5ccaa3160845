// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc calc: one design computed from entries given on the command line.

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "calc/Calc.h"
#include "calc/Record.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/DesignLines.h"

namespace vx::cli {

namespace {

constexpr int kMaxRuns = 1000000;

struct CalcOptions {
    bool metric = false;
    std::string runs = "1";
    std::vector<std::string> entries;
};

int runCalc(const CalcOptions& options, std::ostream& out, std::ostream& err) {
    const std::optional<int> runs = wholeNumber(options.runs, 0, kMaxRuns);
    if (!runs) {
        err << "vxcalc calc: --runs '" << options.runs << "': give a whole number from 0 to " << kMaxRuns
            << "\n";
        return kExitUsage;
    }
    Record record;
    if (!storeEntries("calc", options.entries, record, err)) return kExitUsage;
    const UnitSystem units = options.metric ? UnitSystem::Metric : UnitSystem::Imperial;
    for (int run = 0; run < *runs; ++run) fullRecalculation(record, units);
    printDesign(record, options.metric ? 1 : 0, units, out);
    warnSaturated("calc", record, err);
    return kExitOk;
}

}  // namespace

Run defineCalc(CommandLine& line) {
    auto options = std::make_shared<CalcOptions>();
    line.describe(
        "Starts from an empty design, stores each KEY=VALUE, runs N full recalculations in inches,\n"
        "or in millimetres with --metric, and prints the design file's keys as KEY=VALUE lines,\n"
        "then WR= (wire resistance) and NAME= (the design file name). A field beyond its capacity\n"
        "is held at its largest value and named in a warning on standard error.",
        "Example: vxcalc calc F=7.1 CD=2 LD=6 WD=0.04 SP=0.04 CCD=1.5");
    line.flag("--metric", options->metric, "compute in millimetres (default: inches)");
    line.value("--runs", options->runs, "N", "a number of runs",
               "the number of full recalculations, 0 to " + std::to_string(kMaxRuns) + " (default 1)");
    line.words("KEY=VALUE", options->entries,
               "a field key such as F, CD, LD, WD, SP, CCD, FAC, MBW, PCCD, SCD or DPS (letter\n"
               "case does not matter) and an exact decimal value");
    return [options](std::ostream& out, std::ostream& err) { return runCalc(*options, out, err); };
}

}  // namespace vx::cli
