// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc model: the design computed as calc does, then built as a NEC-2 model and solved by
// nec2c; the model's figures beside the calculator's.

#include <memory>
#include <ostream>
#include <string>

#include "calc/Calc.h"
#include "calc/Record.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/DesignLines.h"
#include "cli/Interrupt.h"
#include "files/FileText.h"
#include "model/ModelCheck.h"

namespace vx::cli {

namespace {

struct ModelCommandOptions {
    bool metric = false;
    std::string deck;
    std::string sweep;
    std::vector<std::string> entries;
};

int runModel(const ModelCommandOptions& options, std::ostream& out, std::ostream& err) {
    Record record;
    if (!storeEntries("model", options.entries, record, err)) return kExitUsage;
    const UnitSystem units = options.metric ? UnitSystem::Metric : UnitSystem::Imperial;
    fullRecalculation(record, units);
    warnSaturated("model", record, err);

    // The deck needs no nec2c: it is written first, for a model run elsewhere.
    if (!options.deck.empty()) {
        if (Status saved = model::exportDeck(record, units, options.deck); !saved) {
            err << "vxcalc model: the deck was not written. " << saved.reason() << '\n';
            return kExitFailure;
        }
    }
    model::ModelRun run(record, units);
    int interrupted = 0;
    Result<model::ModelResult> result = runInterruptibly(run, interrupted);
    if (!result) {
        err << "vxcalc model: " << result.reason() << '\n';
        // Ended by the signal, as a shell tells it.
        return interrupted != 0 ? interrupted : kExitFailure;
    }
    if (!options.sweep.empty()) {
        if (Status saved = model::writeSweepCsv(result->sweep, options.sweep); !saved) {
            err << "vxcalc model: the sweep was not written. " << saved.reason() << '\n';
            return kExitFailure;
        }
    }
    // The calculator's figures, then the model's; the frequency is the user's own entry.
    for (const model::FigureDef& figure : model::figureTable()) {
        if (fieldDef(figure.calculator).role != Role::Out) continue;
        out << fieldDef(figure.calculator).key << '=' << files::plainText(record[figure.calculator]) << '\n';
    }
    for (const model::FigureDef& figure : model::figureTable())
        out << figure.key << '=' << model::figureText(figure, result->figures) << '\n';
    return kExitOk;
}

}  // namespace

Run defineModel(CommandLine& line) {
    auto options = std::make_shared<ModelCommandOptions>();
    line.describe(
        "Computes the design as calc does, builds it as a NEC-2 model (the cylinders as wire cages,\n"
        "the tuning coil as a lumped load of CI and WR between gaps of CD, free space; the phasing\n"
        "and source coils left out), solves it with nec2c and prints CI=, RR=, AE=, Q= and BW= of\n"
        "the calculation, then MODEL_RESONANCE_MHZ= (the resonance with the designed coil nearest\n"
        "F), MODEL_L_NEEDED_UH= (the coil for resonance at F), MODEL_R_FEED_OHM= (the feed\n"
        "resistance at F, lossless), MODEL_EFFICIENCY_PERCENT= (with WR), MODEL_Q= and\n"
        "MODEL_BW_KHZ= (from the reactance slope); a figure the model has none of is empty.\n"
        "Needs nec2c on PATH (Debian package nec2c); the deck is written without it.",
        "Example: vxcalc model F=7.1 CD=2 LD=6 WD=0.04 SP=0.04 CCD=1.5 --sweep sweep.csv");
    line.flag("--metric", options->metric, "compute in millimetres (default: inches)");
    line.value("--deck", options->deck, "OUT.nec", "a file name",
               "write the model as a NEC-2 deck (nec2c, xnec2c), sweeping F/2 to 2 F");
    line.value("--sweep", options->sweep, "OUT.csv", "a file name",
               "write the impedance from F/2 to 2 F (101 points) as CSV: frequency, R, X, SWR (50 ohm)");
    line.words("KEY=VALUE", options->entries, "a field and its value, as calc takes them");
    return [options](std::ostream& out, std::ostream& err) { return runModel(*options, out, err); };
}

}  // namespace vx::cli
