// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc model: the design computed as calc does, then built as a NEC-2 model and solved by
// nec2c; the model's figures beside the calculator's.

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "calc/Calc.h"
#include "calc/CoilWinding.h"
#include "calc/Power.h"
#include "calc/Record.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/DesignLines.h"
#include "cli/Interrupt.h"
#include "files/FileText.h"
#include "model/ModelCheck.h"

namespace vx::cli {

namespace {

// Computes a design, solves a model of it and prints both sets of figures as KEY=VALUE lines.
// runModel first turns the option texts into numbers and the entries into a record, recalculates
// that record, and hands it to the deck, the model run and the builder's figures in turn. The run
// goes through runInterruptibly, so a signal can end it with its own exit status. The requested
// files are written before the figures are printed, and a failure on the way ends the command at
// once.
struct ModelCommandOptions {
    bool metric = false;
    std::string deck;
    std::string sweep;
    std::string jobs;
    std::string power;
    std::string timeLimit;
    std::vector<std::string> entries;
};

// One day. The help text of --time-limit states the same 86400 as a literal, so a change here has
// to be made there too.
constexpr int kMostSeconds = 86400;

// A power in watts from 0 to kMostPower, as a decimal number.
std::optional<double> wattsOf(const std::string& text) {
    const auto value = Decimal::fromText(text);
    // The limits are compared as decimals, before the conversion to double, so rounding cannot
    // move a value across them. Zero is accepted; a negative value, one above kMostPower or a text
    // that is no decimal gives none.
    if (!value || value->sign() < 0 || *value > Decimal::fromDouble(kMostPower)) return std::nullopt;
    return value->toDouble();
}

// The options and entries are checked before any computing, so a usage error leaves no file
// written. A deck is different from the other output: it is written before the solver starts and
// stays there when the run then fails.
int runModel(const ModelCommandOptions& options, std::ostream& out, std::ostream& err) {
    model::ModelOptions modelOptions;
    // An option not given leaves the default of ModelOptions in place; the time limit below works
    // the same way.
    if (!options.jobs.empty()) {
        const std::optional<int> jobs = wholeNumber(options.jobs, 1, model::kMostJobs);
        if (!jobs) {
            err << "vxcalc model: --jobs '" << options.jobs << "': give a whole number from 1 to "
                << model::kMostJobs << "\n";
            return kExitUsage;
        }
        modelOptions.jobs = *jobs;
    }
    if (!options.timeLimit.empty()) {
        const std::optional<int> seconds = wholeNumber(options.timeLimit, 1, kMostSeconds);
        if (!seconds) {
            err << "vxcalc model: --time-limit '" << options.timeLimit
                << "': give a whole number of seconds from 1 to " << kMostSeconds << "\n";
            return kExitUsage;
        }
        modelOptions.timeLimit = std::chrono::seconds(*seconds);
    }
    // An omitted --power takes kDefaultPower, so an empty `watts` can only mean a text that
    // wattsOf refused.
    const std::optional<double> watts = options.power.empty() ? kDefaultPower : wattsOf(options.power);
    if (!watts) {
        err << "vxcalc model: --power '" << options.power << "': give the transmit power in watts, from 0 to "
            << kMostPower << "\n";
        return kExitUsage;
    }
    Record record;
    // No message is added here: storeEntries is given the command's name and `err` for its own.
    if (!storeEntries("model", options.entries, record, err)) return kExitUsage;
    const UnitSystem units = options.metric ? UnitSystem::Metric : UnitSystem::Imperial;
    // The deck, the model and the calculator's printed figures all take this record, so its
    // computed fields have to be filled in before any of them.
    fullRecalculation(record, units);
    warnSaturated("model", record, err);

    // The deck needs no nec2c: it is written first, for a model run elsewhere.
    if (!options.deck.empty()) {
        const Result<std::string> deck = model::deckOf(record, units);
        // The conditional yields either the status of writing or the deck's own failure, so one
        // message serves both, and `*deck` is read only when there is a deck.
        if (Status saved = deck ? writeCommandOutput(options.deck, *deck, out) : deck.status(); !saved) {
            err << "vxcalc model: the deck was not written. " << saved.reason() << '\n';
            return kExitFailure;
        }
    }
    model::ModelRun run(record, units, modelOptions);
    int interrupted = 0;
    Result<model::ModelResult> result = runInterruptibly(run, interrupted);
    // `interrupted` matters only for a failed result. A signal that comes too late to make the run
    // fail does not suppress its figures, and the command goes on to print them.
    if (!result) {
        err << "vxcalc model: " << result.reason() << '\n';
        // Ended by the signal, as a shell tells it.
        return interrupted != 0 ? interrupted : kExitFailure;
    }
    if (!options.sweep.empty()) {
        // Saved ahead of the printing, so when the sweep cannot be written none of the KEY=VALUE
        // lines appear and a script does not mistake the output for a full result.
        if (Status saved = writeCommandOutput(options.sweep, model::sweepCsv(result->sweep), out); !saved) {
            err << "vxcalc model: the sweep was not written. " << saved.reason() << '\n';
            return kExitFailure;
        }
    }
    // The calculator's figures, then the model's; the frequency is the user's own entry.
    const model::ModelFigures& figures = result->figures;
    for (const model::FigureDef& figure : model::figureTable()) {
        // Also passes over model figures that have no calculator field to stand beside.
        if (!figure.calculator || fieldDef(*figure.calculator).role != Role::Out) continue;
        out << fieldDef(*figure.calculator).key << '=' << files::plainText(record[*figure.calculator])
            << '\n';
    }
    for (const model::FigureDef& figure : model::figureTable())
        out << figure.key << '=' << model::figureText(figure, figures) << '\n';
    // Picked by position: the third row of figureTable() has to remain the resistance, because
    // referenceText works from the row it is given. Reordering that table means changing this
    // index.
    const model::FigureDef& resistance = model::figureTable()[2];
    out << "RR_SHORT_DIPOLE_OHM=" << model::referenceText(resistance, record, units) << '\n';
    // What to wind, in the window's unit, and what the transmitter drives into it.
    const model::BuilderFigures built = model::builderFigures(record, units, &figures, *watts);
    for (const WindingFigure& figure : windingFigures()) {
        // A figure with an empty key has no line in this output; the power figures below follow
        // the same rule.
        if (!figure.key.empty())
            out << "MODEL_" << figure.key << '=' << figureText(built.modelCoil, figure) << '\n';
    }
    out << "POWER_W=" << model::fixed(*watts, 2) << '\n';
    // Prints the same table twice, first by the calculator's values and then by the model's, with
    // the prefix telling them apart: the key FEED_CURRENT_A becomes CALC_FEED_CURRENT_A and
    // MODEL_FEED_CURRENT_A. The pairs hold pointers into `built`, so the figures are not copied.
    for (const auto& [side, power] :
         {std::pair{"CALC_", &built.calculatorPower}, std::pair{"MODEL_", &built.modelPower}}) {
        for (const model::PowerFigureDef& figure : model::powerFigureTable()) {
            if (!figure.key.empty())
                out << side << figure.key << '=' << model::figureText(figure, *power) << '\n';
        }
    }
    // A comma goes before each warning except the first, so two are joined as "a,b" with none left
    // over at the end. Without warnings the line is still printed, with nothing after the equals
    // sign, so a script can count on finding it.
    std::string warnings;
    for (std::string_view warning : built.warnings) {
        if (!warnings.empty()) warnings += ',';
        warnings += warning;
    }
    out << "WARNINGS=" << warnings << '\n';
    return kExitOk;
}

}  // namespace

Run defineModel(CommandLine& line) {
    // The numeric options are bound as text and converted in runModel, which can then quote a
    // refused value as it was typed. The returned function holds a share of the options, which
    // keeps them alive until it runs.
    auto options = std::make_shared<ModelCommandOptions>();
    line.describe(
        "Computes the design as calc does, builds it as a NEC-2 model (the cylinders as wire cages,\n"
        "the tuning coil as a lumped load of CI and WR between gaps of CD, free space; the phasing\n"
        "and source coils left out), solves it with nec2c, and again with the finer mesh (twice the\n"
        "segments, 16 cage wires), and prints CI=, RR=, AE=, Q= and BW= of the calculation, then:\n"
        "  MODEL_RESONANCE_MHZ=        the resonance with the designed coil nearest F\n"
        "  MODEL_L_NEEDED_UH=          the coil for resonance at F\n"
        "  MODEL_R_FEED_OHM=           the feed resistance at F, lossless\n"
        "  MODEL_EFFICIENCY_PERCENT=   with WR\n"
        "  MODEL_Q=, MODEL_BW_KHZ=     from the reactance slope, lossless\n"
        "  MODEL_Q_LOADED=, MODEL_BW_LOADED_KHZ=  the same with WR, as a builder measures them\n"
        "  MODEL_CONVERGENCE_PERCENT=  the largest change of the resonance, the coil and the feed\n"
        "                              resistance with the finer mesh\n"
        "  RR_SHORT_DIPOLE_OHM=        20 pi^2 (l/lambda)^2, l the overall length TL\n"
        "  MODEL_TURNS=, MODEL_TURNS_AT_F=  the model's coil wound on CCD at SP in WD: the turns by\n"
        "                              the accurate formula, and those whose apparent inductance at F\n"
        "                              (with Medhurst's self-capacitance) is the coil needed\n"
        "  MODEL_COIL_LENGTH=, MODEL_WIRE_LENGTH=  of those turns at F (inches; --metric: mm)\n"
        "  MODEL_COIL_SRF_MHZ=         that coil's self-resonance\n"
        "  POWER_W=                    the transmit power (--power)\n"
        "  CALC_ and MODEL_ FEED_CURRENT_A=, COIL_VOLTAGE_V= (RMS), COIL_LOSS_W=  at that power by\n"
        "                              the calculator's RR and CI and by the model's, each with WR:\n"
        "                              I = sqrt(P / (R + WR)), V = I 2 pi F L, I^2 WR\n"
        "  WARNINGS=                   the model's coil's (as vxcalc coil names them) and\n"
        "                              high-voltage (over 5 kV peak across the coil); comma-separated\n"
        "A figure the model has none of is empty. Several nec2c runs go at once, one for each core\n"
        "(--jobs); each is stopped once it has used 50 ms of processor time per segment and\n"
        "frequency it solves, never less than a minute (--time-limit: seconds on the clock).\n"
        "Needs nec2c on PATH (Debian package nec2c); the deck is written without it.",
        "Example: vxcalc model F=7.1 CD=2 LD=6 WD=0.04 SP=0.04 CCD=1.5 --power 100 --sweep sweep.csv");
    line.flag("--metric", options->metric, "compute in millimetres (default: inches)");
    line.value("--deck", options->deck, "OUT.nec", "a file name",
               "write the model as a NEC-2 deck (nec2c, xnec2c), sweeping F/2 to 2 F");
    line.value("--sweep", options->sweep, "OUT.csv", "a file name",
               "write the impedance from F/2 to 2 F (101 points) as CSV: frequency, R, X, SWR (50 ohm)");
    line.value("--power", options->power, "W", "a power in watts",
               "the transmit power for the current and voltages, 0 to 100000 W (default 100)");
    line.value(
        "--jobs", options->jobs, "N", "a number of nec2c runs",
        "run N nec2c at once, 1 to " + std::to_string(model::kMostJobs) + " (default: one for each core)");
    line.value("--time-limit", options->timeLimit, "S", "a number of seconds",
               "stop any nec2c run after S seconds, 1 to 86400 (default: scaled to its work)");
    line.words("KEY=VALUE", options->entries, "a field and its value, as calc takes them");
    return [options](std::ostream& out, std::ostream& err) { return runModel(*options, out, err); };
}

}  // namespace vx::cli
