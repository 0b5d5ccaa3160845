// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc coil and calibrate: the builder's check of a design's coils, and the capacitance factor
// found from the turns that worked.

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "calc/Calc.h"
#include "calc/Calibration.h"
#include "calc/CoilCheck.h"
#include "calc/LogCalibration.h"
#include "calc/Record.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/DesignLines.h"
#include "cli/LogCommand.h"
#include "shell/UserFile.h"

namespace vx::cli {

namespace {

struct CoilOptions {
    bool metric = false;
    std::string turns;
    std::vector<std::string> entries;
    std::string fromLog;
    std::string dir = ".";
};

UnitSystem unitsOf(const CoilOptions& options) {
    return options.metric ? UnitSystem::Metric : UnitSystem::Imperial;
}

void printCoil(std::string_view name, const CoilCheck& check, std::ostream& out) {
    for (const CoilFigure& figure : coilFigures())
        out << name << '_' << figure.key << '=' << figureText(check, figure) << '\n';
    out << name << "_WARNINGS=" << warningsText(check) << '\n';
}

int runCoil(const CoilOptions& options, std::ostream& out, std::ostream& err) {
    Record record;
    if (!storeEntries("coil", options.entries, record, err)) return kExitUsage;
    fullRecalculation(record, unitsOf(options));
    const DesignCoilCheck check = checkDesignCoils(record, unitsOf(options));
    printCoil("TUNING", check.tuning, out);
    printCoil("SOURCE", check.source, out);
    warnSaturated("coil", record, err);
    return kExitOk;
}

int runCalibrate(const CoilOptions& options, std::ostream& out, std::ostream& err) {
    const auto turns = Decimal::fromText(options.turns);
    if (!turns) {
        err << "vxcalc calibrate: --turns '" << options.turns
            << "': give the turns that worked as a decimal number (digits, an optional '-' and '.')\n";
        return kExitUsage;
    }
    Record record;
    if (!storeEntries("calibrate", options.entries, record, err)) return kExitUsage;
    const Calibration found = calibrateFactor(record, unitsOf(options), *turns);
    out << "FAC=" << found.factor.toFixed(2) << '\n';
    out << "NT=" << found.turns.toFixed(2) << '\n';
    out << "REACH=" << reachName(found.reach) << '\n';
    return kExitOk;
}

// The turns that worked from the log of a design file's design, and the factor they give.
int runCalibrateFromLog(const CoilOptions& options, std::ostream& out, std::ostream& err) {
    if (!options.turns.empty() || !options.entries.empty() || options.metric) {
        err << "vxcalc calibrate: --from-log takes the design and its turns from FILE.ini and the log: give "
               "no "
               "--turns, --metric or KEY=VALUE\n";
        return kExitUsage;
    }
    const auto design = readLoggedDesign(options.fromLog);
    if (!design) {
        err << "vxcalc calibrate: " << design.reason() << '\n';
        return kExitFailure;
    }
    std::vector<LogPoint> points;
    std::error_code ec;
    if (std::filesystem::exists(shell::UserFile::pathIn(options.dir), ec)) {
        const auto file = shell::UserFile::open(options.dir);
        if (!file) {
            err << "vxcalc calibrate: " << file.reason() << '\n';
            return kExitFailure;
        }
        const auto log = (*file)->measurements(design->key);
        if (!log) {
            err << "vxcalc calibrate: " << log.reason() << '\n';
            return kExitFailure;
        }
        for (const auto& row : log->entries)
            points.push_back({row.entry.turns.toDouble(), row.entry.resonanceMHz.toDouble()});
    }
    const auto found = calibrateFromLog(design->record, design->units, points);
    if (!found) {
        err << "vxcalc calibrate: " << found.reason() << " (vxcalc log add " << options.fromLog << " ...)\n";
        return kExitFailure;
    }
    out << "FAC=" << found->calibration.factor.toFixed(2) << '\n';
    out << "NT=" << found->calibration.turns.toFixed(2) << '\n';
    out << "REACH=" << reachName(found->calibration.reach) << '\n';
    out << "TURNS_FROM_LOG=" << found->turnsThatWorked.toFixed(2) << '\n';
    out << "POINTS=" << found->points << '\n';
    out << "SCATTER_RMS_KHZ=" << Decimal::fromDouble(found->scatterRmsKHz).toFixed(1) << '\n';
    out << "SCATTER_LARGEST_KHZ=" << Decimal::fromDouble(found->scatterLargestKHz).toFixed(1) << '\n';
    return kExitOk;
}

std::shared_ptr<CoilOptions> defineDesign(CommandLine& line) {
    auto options = std::make_shared<CoilOptions>();
    line.flag("--metric", options->metric, "compute in millimetres (default: inches)");
    line.words("KEY=VALUE", options->entries, "a field and its value, as calc takes them");
    return options;
}

}  // namespace

Run defineCoil(CommandLine& line) {
    line.describe(
        "Computes the design as calc does (one full recalculation) and checks its tuning coil (NT\n"
        "turns on CCD at pitch SP in wire WD) and its source coil as the design draws it (SCT turns\n"
        "on SCD close-wound in wire SCWD, SCT x SCWD long). Diameters are at the wire centres. For\n"
        "TUNING, then SOURCE, it prints:\n"
        "  _L_WHEELER=       Wheeler's inductance at the design's turns, the formula the design\n"
        "                    solves (µH, 4 places)\n"
        "  _L_ACCURATE=      the current sheet of length turns x pitch with Nagaoka's coefficient,\n"
        "                    less Rosa's round-wire corrections (µH, 4 places)\n"
        "  _DIFF_PERCENT=    the accurate inductance against Wheeler's, in percent\n"
        "  _TURNS_ACCURATE=  the turns that give the design's CI (SCI) by the accurate formula\n"
        "  _SELF_C_PF=       the self-capacitance by Medhurst's formula, an estimate (pF)\n"
        "  _SRF_MHZ=         the self-resonant frequency from it, an estimate (MHz)\n"
        "  _L_APPARENT=      the inductance the coil shows at F with its self-capacitance across\n"
        "                    it, L / (1 - (F/SRF)^2) (µH, 4 places; empty at or past the SRF)\n"
        "  _WARNINGS=        short-coil (shorter than 0.4 diameters), near-self-resonance (at F the\n"
        "                    coil acts more than 5 % larger than it is, or is past its\n"
        "                    self-resonance), no-coil (under 2 turns, no diameter, spacing or wire,\n"
        "                    or a wire thicker than the spacing or the diameter: every figure\n"
        "                    empty); comma-separated\n"
        "A figure without a value is empty.",
        "Example: vxcalc coil F=7.1 CD=2 LD=6 WD=0.04 SP=0.04 CCD=1.5");
    auto options = defineDesign(line);
    return [options](std::ostream& out, std::ostream& err) { return runCoil(*options, out, err); };
}

Run defineCalibrate(CommandLine& line) {
    line.describe(
        "The capacitance factor, in hundredths from 1.00 to 99.00, whose full recalculation of the\n"
        "design gives the tuning-coil turns nearest to N, the turns that worked; among equally near\n"
        "factors the one nearest to the design's FAC (2 when not given), then the smaller. Prints\n"
        "FAC= (the factor), NT= (the turns it gives) and REACH=below, inside or above: where N\n"
        "lies against the turns that factors 1 to 99 can give.\n"
        "With --from-log FILE.ini the design is the file's and the turns that worked are those at\n"
        "which the log's measurements of it (vxcalc log) put the resonance on F, by the capacitance\n"
        "they show; it prints also TURNS_FROM_LOG=, POINTS= (the measurements used) and\n"
        "SCATTER_RMS_KHZ= and SCATTER_LARGEST_KHZ=, how far their resonances lie from the\n"
        "calculator's line at the factor found.",
        "Example: vxcalc calibrate --turns 28.5 F=7.1 CD=2 LD=6 WD=0.04 SP=0.04 CCD=1.5");
    auto options = defineDesign(line);
    line.value("--turns", options->turns, "N", "a number of turns", "the turns that worked (required)");
    line.value("--from-log", options->fromLog, "FILE.ini", "a design file",
               "calibrate from the log's measurements of this design instead");
    line.value("--dir", options->dir, "DIR", "a folder",
               "with --from-log: the folder of the user file (default: the current one)");
    return [options](std::ostream& out, std::ostream& err) {
        if (!options->fromLog.empty()) return runCalibrateFromLog(*options, out, err);
        if (options->turns.empty()) {
            err << "vxcalc calibrate: give the turns that worked with --turns N\n";
            return kExitUsage;
        }
        return runCalibrate(*options, out, err);
    };
}

}  // namespace vx::cli
