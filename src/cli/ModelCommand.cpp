// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc model: the design computed as calc does, then built as a NEC-2 model and solved by
// nec2c; the model's figures beside the calculator's.

#include <signal.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <string>

#include "calc/Calc.h"
#include "calc/Record.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/DesignLines.h"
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

// nec2c runs in a process group of its own, out of reach of the terminal's interrupt: an
// interrupt of vxcalc cancels the run, which stops nec2c and removes its folder.
std::atomic<model::ModelRun*> interruptedRun{nullptr};
std::atomic<int> interruption{0};

extern "C" void cancelOnSignal(int signal) {
    interruption = signal;
    if (model::ModelRun* run = interruptedRun.load()) run->cancel();
}

class CancelOnInterrupt {
public:
    explicit CancelOnInterrupt(model::ModelRun& run) {
        interruptedRun = &run;
        struct sigaction action {};
        action.sa_handler = cancelOnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInterrupt_);
        sigaction(SIGTERM, &action, &previousTerminate_);
    }
    ~CancelOnInterrupt() {
        sigaction(SIGINT, &previousInterrupt_, nullptr);
        sigaction(SIGTERM, &previousTerminate_, nullptr);
        interruptedRun = nullptr;
    }
    CancelOnInterrupt(const CancelOnInterrupt&) = delete;
    CancelOnInterrupt& operator=(const CancelOnInterrupt&) = delete;

private:
    struct sigaction previousInterrupt_ {};
    struct sigaction previousTerminate_ {};
};

int runModel(const ModelCommandOptions& options, std::ostream& out, std::ostream& err) {
    Record record;
    if (!storeEntries("model", options.entries, record, err)) return kExitUsage;
    const UnitSystem units = options.metric ? UnitSystem::Metric : UnitSystem::Imperial;
    fullRecalculation(record, units);
    warnSaturated("model", record, err);

    // The deck needs no nec2c: it is written first, for a model run elsewhere.
    if (!options.deck.empty()) {
        const Result<std::string> deck = model::deckOf(record, units);
        if (Status saved = deck ? writeCommandOutput(options.deck, *deck, out) : deck.status(); !saved) {
            err << "vxcalc model: the deck was not written. " << saved.reason() << '\n';
            return kExitFailure;
        }
    }
    model::ModelRun run(record, units);
    Result<model::ModelResult> result = [&] {
        const CancelOnInterrupt cancelOnInterrupt(run);
        return run.run();
    }();
    if (!result) {
        err << "vxcalc model: " << result.reason() << '\n';
        // Ended by the signal, as a shell tells it.
        return run.cancelled() ? 128 + interruption.load() : kExitFailure;
    }
    if (!options.sweep.empty()) {
        if (Status saved = writeCommandOutput(options.sweep, model::sweepCsv(result->sweep), out); !saved) {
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
