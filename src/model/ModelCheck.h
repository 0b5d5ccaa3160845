// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The model check: a computed design built as a NEC-2 model, solved by nec2c, and the figures the
// model gives beside the calculator's. The design, its files and its report never change.
//
// A window runs a ModelRun on a worker thread: run() blocks while several nec2c runs go at once
// (each a share of the frequencies), calls the progress function after each nec2c run ends (on
// one of the run's threads, one call at a time), and returns the figures and the sweep; cancel()
// from any thread stops every nec2c process group within a fiftieth of a second and makes run()
// fail. Each check solves the model a second time, cut twice as finely, and gives the largest
// change as the model's convergence.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Status.h"
#include "calc/Calc.h"
#include "calc/CoilWinding.h"
#include "calc/Power.h"
#include "calc/Record.h"
#include "model/Antenna.h"
#include "model/Nec2c.h"

namespace vx::model {

// What the figures rest on, for whoever reads them beside the calculator's.
inline constexpr std::string_view kModelAssumptions =
    "The model is NEC-2 in free space, solved by nec2c: each cylinder a cage of wires on its "
    "circumference closed by radial spokes at both ends, the tuning coil a lumped series load of CI "
    "and WR on one segment between two gaps of CD, fed by a voltage gap on that segment. The phasing "
    "and source coils, the feed line, any mast and the ground are left out, and every conductor "
    "but the coil is lossless. Each run solves the model again with twice the segments and 16 cage "
    "wires; the convergence is the largest change that makes.";

// A frequency range; zeros take the default of its use.
struct FrequencyRange {
    double fromMHz = 0;
    double toMHz = 0;
    int points = 0;
};

struct ModelOptions {
    Mesh mesh;
    FrequencyRange scan;   // where the resonance is looked for: F/10 to 10 F, 41 points apart by one ratio
    FrequencyRange sweep;  // the impedance sweep: F/2 to 2 F, 101 points apart by one step
    bool resonanceOnly = false;  // only the scan and the resonance: no figures at F, no sweep, no finer mesh
    bool convergence = true;     // the finer mesh: every segment count doubled, twice the cage wires
    int jobs = 0;                // nec2c runs at once, 1 to kMostJobs; 0: one for each of the machine's cores
    std::optional<std::chrono::seconds> timeLimit;  // for each nec2c run; none: nec2cTimeLimit
    std::string program = kNec2c;
};
inline constexpr int kMostJobs = 256;
// The jobs a run of `options` uses.
int jobsOf(const ModelOptions& options);

// Each figure is none where the model has none.
struct ModelFigures {
    // Where the reactance with the designed coil crosses zero from below, nearest F; none between
    // the ends of the scan.
    std::optional<double> resonanceMHz;
    // The coil that tunes the model to F; none where the model is not capacitive at F.
    std::optional<double> neededInductanceMicrohenry;
    // At F with that coil and lossless conductors.
    std::optional<double> feedResistanceOhm;
    // Feed resistance / (feed resistance + WR).
    std::optional<double> efficiencyPercent;
    // Yaghjian-Best from the reactance slope at F, lossless, and the 3 dB bandwidth F / Q.
    std::optional<double> q;
    std::optional<double> bandwidthKHz;
    // The same with WR in the circuit, as a builder measures them (loadedQ).
    std::optional<double> qLoaded;
    std::optional<double> bandwidthLoadedKHz;
    // The largest change among the resonance, the needed inductance and the feed resistance when
    // the model is solved with the finer mesh; none without the finer mesh's figures.
    std::optional<double> convergencePercent;
};

// The finer mesh's own figures, and why there are none when there are none.
struct FinerMesh {
    Mesh mesh;
    int segments = 0;
    std::optional<double> resonanceMHz;
    std::optional<double> neededInductanceMicrohenry;
    std::optional<double> feedResistanceOhm;
    std::string missing;  // empty when the convergence has its figure
};

// With the designed coil (CI and WR) at the feed.
struct SweepPoint {
    double frequencyMHz = 0;
    double resistance = 0;
    double reactance = 0;
    std::optional<double> swr;  // against 50 ohms
};

struct ModelResult {
    ModelFigures figures;
    std::vector<SweepPoint> sweep;
    Mesh mesh;
    int segments = 0;
    FinerMesh finer;
    int jobs = 1;  // nec2c runs at once
    int runs = 0;  // nec2c runs in all
};

struct ModelProgress {
    int done = 0;           // nec2c runs finished so far
    int total = 0;          // an estimate until the run ends, when done equals it
    std::string_view step;  // a constant text, safe to hand to another thread
};
using ProgressFunction = std::function<void(const ModelProgress&)>;

class ModelRun {
public:
    // A copy of the computed design: the run never touches the caller's record.
    ModelRun(const Record& record, UnitSystem units, ModelOptions options = {});

    // Fails Invalid when the design cannot be modelled, NotFound (saying how to install it) when
    // there is no nec2c, with kCancelledText after cancel(), and with nec2c's words otherwise.
    Result<ModelResult> run(const ProgressFunction& progress = {});

    void cancel() {
        cancelled_ = true;
        stop_ = true;
    }
    bool cancelled() const { return cancelled_; }

private:
    Record record_;
    UnitSystem units_;
    ModelOptions options_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> stop_{false};  // a cancel, or a failure of one of the run's nec2c runs
};

// The deck of the sweep with the designed coil, for nec2c, xnec2c and other NEC-2 front ends;
// saved whole or not at all. Fails as ModelRun does when the design cannot be modelled.
Result<std::string> deckOf(const Record& record, UnitSystem units, const ModelOptions& options = {});
Status exportDeck(const Record& record, UnitSystem units, const std::filesystem::path& path,
                  const ModelOptions& options = {});

// The sweep as CSV: frequency, R, X and SWR against 50 ohms, with a header line.
std::string sweepCsv(std::span<const SweepPoint> sweep);
Status writeSweepCsv(std::span<const SweepPoint> sweep, const std::filesystem::path& path);

// The figures in the order they are shown: each with its command-line key, its label and unit,
// its places, and beside it the calculator's: a field of the design, or a figure worked out from
// it; and the textbook's reference where there is one.
struct FigureDef {
    std::string_view key;
    std::string_view label;
    std::string_view unit;
    std::optional<double> ModelFigures::*value;
    int places;
    std::optional<Field> calculator;
    std::optional<double> (*calculated)(const Record& design) = nullptr;
    std::optional<double> (*reference)(const Record& design, UnitSystem units) = nullptr;
    std::string_view calculatorNote = {};  // which of the calculator's figures the row shows
    int calculatedPlaces = -1;             // the calculator's worked-out figure's, when not the row's
};
std::span<const FigureDef> figureTable();
// The figure with its places; empty when the model has none.
std::string figureText(const FigureDef& figure, const ModelFigures& figures);
// The calculator's figure worked out (not a field), and the reference, with the row's places;
// empty where there is none.
std::string calculatedText(const FigureDef& figure, const Record& design);
std::string referenceText(const FigureDef& figure, const Record& design, UnitSystem units);

// What the figures come to for the builder, the calculator's beside the model's: the tuning coil
// wound on the design's former (CCD, SP, WD) for CI and for the inductance the model needs, and
// the feed current, the coil's voltage and loss at a transmit power by the calculator's RR and
// by the model's feed resistance, each with WR.
struct BuilderFigures {
    double watts = 0;
    CoilWinding calculatorCoil;
    CoilWinding modelCoil;  // empty without the model's figures
    PowerFigures calculatorPower;
    PowerFigures modelPower;  // empty without the model's figures
    // The model coil's warnings as the coil check names them, then "high-voltage" where either
    // side's peak voltage across the coil passes kHighVoltagePeak.
    std::vector<std::string_view> warnings;
};
// `model` is none before a run.
BuilderFigures builderFigures(const Record& design, UnitSystem units, const ModelFigures* model,
                              double watts);
inline constexpr std::string_view kHighVoltage = "high-voltage";
// What the high-voltage warning means, for whoever builds the antenna.
std::string highVoltageMeaning(const BuilderFigures& figures);

// What the figures mean, in plain words, for the text under the model's table: the short
// dipole's radiation resistance for an antenna this short, which of the calculator's figures
// the table shows, and once there is a model the feed resistance against the short dipole's,
// what its efficiency means for the power radiated at `watts`, the loaded bandwidth and the
// convergence. `model` is none before a run.
std::string figuresMeaning(const Record& design, UnitSystem units, const ModelFigures* model, double watts);

// The power figures in the order they are shown: the command line's key after CALC_ or MODEL_
// (empty where it prints none), the label, the unit and the places.
struct PowerFigureDef {
    std::string_view key;
    std::string_view label;
    std::string_view unit;
    std::optional<double> PowerFigures::*value;
    int places;
};
std::span<const PowerFigureDef> powerFigureTable();
std::string figureText(const PowerFigureDef& figure, const PowerFigures& figures);

// A number with `places` after the point, rounded half to even as printf does, never "-0".
std::string fixed(double value, int places);

}  // namespace vx::model
