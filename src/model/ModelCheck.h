// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The model check: a computed design built as a NEC-2 model, solved by nec2c, and the figures the
// model gives beside the calculator's. The design, its files and its report never change.
//
// A window runs a ModelRun on a worker thread: run() blocks, calls the progress function on that
// thread after each nec2c run, and returns the figures and the sweep; cancel() from any thread
// stops the nec2c process group within a fiftieth of a second and makes run() fail.

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Status.h"
#include "calc/Calc.h"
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
    "but the coil is lossless.";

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
    bool resonanceOnly = false;  // only the scan and the resonance: no figures at F, no sweep
    std::string program = kNec2c;
};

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
};

struct ModelProgress {
    int done = 0;           // frequencies solved so far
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

    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }

private:
    Record record_;
    UnitSystem units_;
    ModelOptions options_;
    std::atomic<bool> cancelled_{false};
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
// its places, and the calculator's field it stands beside.
struct FigureDef {
    std::string_view key;
    std::string_view label;
    std::string_view unit;
    std::optional<double> ModelFigures::*value;
    int places;
    Field calculator;
};
std::span<const FigureDef> figureTable();
// The figure with its places; empty when the model has none.
std::string figureText(const FigureDef& figure, const ModelFigures& figures);

}  // namespace vx::model
