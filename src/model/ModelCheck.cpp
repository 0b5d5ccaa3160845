// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ModelCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>

#include "model/ImpedanceMath.h"
#include "model/NecDeck.h"
#include "platform/files/AtomicFile.h"

namespace vx::model {

namespace {

constexpr int kScanPoints = 41;
constexpr int kSweepPoints = 101;
constexpr int kRefineSteps = 10;
// Frequencies in one nec2c run: progress after each run, and a cancel never waits on many.
constexpr std::size_t kFrequenciesPerRun = 10;
// The reactance slope at F from F (1 - d) and F (1 + d).
constexpr double kSlopeStep = 0.01;

double omegaOf(double frequencyMHz) {
    return 2 * std::numbers::pi * frequencyMHz * 1e6;
}

FrequencyRange resolved(const FrequencyRange& given, double from, double to, int points) {
    return {given.fromMHz == 0 ? from : given.fromMHz, given.toMHz == 0 ? to : given.toMHz,
            given.points == 0 ? points : given.points};
}

Status checkRange(const FrequencyRange& range, const char* what) {
    if (range.fromMHz > 0 && range.toMHz > range.fromMHz && std::isfinite(range.toMHz) && range.points >= 2 &&
        range.points <= 10000)
        return Status::ok();
    return Status::failure(
        StatusKind::Invalid,
        std::string("The model's ") + what + " needs a range from above zero upwards and 2 to 10000 points.");
}

struct Plan {
    Antenna antenna;
    Segmentation cut;
    FrequencyRange scan;
    FrequencyRange sweep;
};

Result<Plan> planOf(const Record& record, UnitSystem units, const ModelOptions& options) {
    Result<Antenna> antenna = antennaOf(record, units);
    if (!antenna) return antenna.status();
    const double f = antenna->frequencyMHz;
    Plan plan{*antenna,
              {},
              resolved(options.scan, f / 10, 10 * f, kScanPoints),
              resolved(options.sweep, f / 2, 2 * f, kSweepPoints)};
    if (Status ok = checkRange(plan.scan, "scan"); !ok) return ok;
    if (Status ok = checkRange(plan.sweep, "sweep"); !ok) return ok;
    const double highest =
        options.resonanceOnly ? plan.scan.toMHz : std::max(plan.scan.toMHz, plan.sweep.toMHz);
    Result<Segmentation> cut = segmentationOf(plan.antenna, options.mesh, highest);
    if (!cut) return cut.status();
    plan.cut = *cut;
    return plan;
}

double sweepStep(const FrequencyRange& sweep) {
    return (sweep.toMHz - sweep.fromMHz) / (sweep.points - 1);
}

// nec2c solving the plan's model at given frequencies, with the progress counted as it goes.
class Solver {
public:
    Solver(const Plan& plan, Nec2c& nec2c, const ProgressFunction& progress, int total)
        : plan_(plan), nec2c_(nec2c), progress_(progress), total_(total) {}

    Result<std::vector<std::complex<double>>> impedancesAt(std::span<const double> frequencies,
                                                           const CoilLoad& load, std::string_view step) {
        std::vector<std::complex<double>> impedances;
        for (std::size_t first = 0; first < frequencies.size(); first += kFrequenciesPerRun) {
            const auto chunk =
                frequencies.subspan(first, std::min(kFrequenciesPerRun, frequencies.size() - first));
            std::vector<FrequencySteps> cards;
            for (double f : chunk) cards.push_back({f, 0, 1});
            const auto solved = nec2c_.solve(necDeck(plan_.antenna, plan_.cut, load, cards, {{}, false}));
            if (!solved) return solved.status();
            if (solved->size() != chunk.size())
                return Status::failure(StatusKind::Damaged, "nec2c solved " + std::to_string(solved->size()) +
                                                                " of " + std::to_string(chunk.size()) +
                                                                " frequencies.");
            for (std::size_t i = 0; i < chunk.size(); ++i) {
                // Five significant digits as printed.
                if (std::abs((*solved)[i].frequencyMHz - chunk[i]) > 1e-4 * chunk[i])
                    return Status::failure(StatusKind::Damaged,
                                           "nec2c solved other frequencies than it was given.");
                impedances.push_back((*solved)[i].impedance);
            }
            done_ += static_cast<int>(chunk.size());
            report(step);
        }
        return impedances;
    }

    void report(std::string_view step) {
        total_ = std::max(total_, done_);
        if (progress_) progress_({done_, total_, step});
    }
    void finish(std::string_view step) {
        total_ = done_;
        report(step);
    }

private:
    const Plan& plan_;
    Nec2c& nec2c_;
    const ProgressFunction& progress_;
    int done_ = 0;
    int total_;
};

std::vector<double> scanFrequencies(const FrequencyRange& scan) {
    std::vector<double> frequencies;
    const double ratio = scan.toMHz / scan.fromMHz;
    for (int i = 0; i < scan.points; ++i)
        frequencies.push_back(scan.fromMHz * std::pow(ratio, static_cast<double>(i) / (scan.points - 1)));
    return frequencies;
}

std::vector<double> sweepFrequencies(const FrequencyRange& sweep) {
    std::vector<double> frequencies;
    for (int i = 0; i < sweep.points; ++i) frequencies.push_back(sweep.fromMHz + i * sweepStep(sweep));
    return frequencies;
}

Result<std::optional<double>> resonanceOf(Solver& solver, const Plan& plan, const CoilLoad& designed) {
    const std::vector<double> frequencies = scanFrequencies(plan.scan);
    const auto impedances = solver.impedancesAt(frequencies, designed, "Looking for the resonance");
    if (!impedances) return impedances.status();
    std::vector<ReactanceSample> samples;
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        samples.push_back({frequencies[i], (*impedances)[i].imag()});
    const auto crossing = crossingNearest(samples, plan.antenna.frequencyMHz);
    if (!crossing) return std::optional<double>();
    const auto reactanceAt = [&](double f) -> Result<double> {
        const double at[] = {f};
        const auto z = solver.impedancesAt(at, designed, "Finding the resonance");
        if (!z) return z.status();
        return z->front().imag();
    };
    const Result<double> zero =
        reactanceZero(samples[*crossing], samples[*crossing + 1], reactanceAt, kRefineSteps);
    if (!zero) return zero.status();
    return std::optional<double>(*zero);
}

// The figures at F: the model without load and lossless, tuned to F by the inductance its
// reactance asks for. A series load on the source's segment adds to the input impedance exactly,
// so the tuned model's impedance is the unloaded one plus j omega L.
Status figuresAtF(Solver& solver, const Plan& plan, ModelFigures& figures) {
    const double f = plan.antenna.frequencyMHz;
    const double at[] = {f * (1 - kSlopeStep), f, f * (1 + kSlopeStep)};
    const auto z = solver.impedancesAt(at, {}, "Tuning the model to F");
    if (!z) return z.status();
    const double omega = omegaOf(f);
    const double reactance = (*z)[1].imag();
    if (!(reactance < 0)) return Status::ok();
    const double inductance = -reactance / omega;
    figures.neededInductanceMicrohenry = inductance * 1e6;
    const double resistance = (*z)[1].real();
    figures.feedResistanceOhm = resistance;
    if (resistance > 0)
        figures.efficiencyPercent = 100 * resistance / (resistance + plan.antenna.wireResistance);
    const auto tuned = [&](std::size_t i) { return (*z)[i].imag() + omegaOf(at[i]) * inductance; };
    const double slope = (tuned(2) - tuned(0)) / (omegaOf(at[2]) - omegaOf(at[0]));
    figures.q = yaghjianBestQ(omega, resistance, tuned(1), slope);
    if (figures.q) figures.bandwidthKHz = f * 1000 / *figures.q;
    return Status::ok();
}

std::vector<std::string> deckComments(const Record& record, UnitSystem units, const Segmentation& cut) {
    const char* unit = units == UnitSystem::Metric ? "mm" : "in";
    const auto text = [&](Field field) { return record[field].toPlainText(); };
    return {
        "VX antenna for " + text(Field::F) + " MHz as a NEC-2 model in free space, metres",
        "cylinders CD " + text(Field::CD) + " x CCL " + text(Field::CCL) + " " + unit +
            ", gaps CD, coil CL " + text(Field::CL) + " " + unit,
        "each cylinder a cage of " + std::to_string(cut.cageWires) + " wires closed by radial spokes",
        "tuning coil CI " + text(Field::CI) + " uH with WR " + text(Field::WR) +
            " ohm: series load, source on tag 2",
        "phasing and source coils left out",
    };
}

std::string number(double value, int places) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    std::string result = text;
    if (result.starts_with('-') && result.find_first_not_of("-0.") == std::string::npos) result.erase(0, 1);
    return result;
}

std::string general(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

}  // namespace

ModelRun::ModelRun(const Record& record, UnitSystem units, ModelOptions options)
    : record_(record), units_(units), options_(std::move(options)) {}

Result<ModelResult> ModelRun::run(const ProgressFunction& progress) {
    const Result<Plan> plan = planOf(record_, units_, options_);
    if (!plan) return plan.status();
    Nec2c nec2c(cancelled_, options_.program);
    const int total =
        plan->scan.points + kRefineSteps + (options_.resonanceOnly ? 0 : 3 + plan->sweep.points);
    Solver solver(*plan, nec2c, progress, total);
    ModelResult result;
    result.mesh = options_.mesh;
    result.segments = plan->cut.total();
    const CoilLoad designed{plan->antenna.wireResistance, plan->antenna.coilInductance};

    const auto resonance = resonanceOf(solver, *plan, designed);
    if (!resonance) return resonance.status();
    result.figures.resonanceMHz = *resonance;
    if (!options_.resonanceOnly) {
        if (Status done = figuresAtF(solver, *plan, result.figures); !done) return done;
        const std::vector<double> frequencies = sweepFrequencies(plan->sweep);
        const auto impedances = solver.impedancesAt(frequencies, designed, "Sweeping the impedance");
        if (!impedances) return impedances.status();
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            const std::complex<double> z = (*impedances)[i];
            result.sweep.push_back({frequencies[i], z.real(), z.imag(), standingWaveRatio(z)});
        }
    }
    solver.finish("Done");
    return result;
}

Result<std::string> deckOf(const Record& record, UnitSystem units, const ModelOptions& options) {
    const Result<Plan> plan = planOf(record, units, options);
    if (!plan) return plan.status();
    const FrequencySteps sweep[] = {{plan->sweep.fromMHz, sweepStep(plan->sweep), plan->sweep.points}};
    const CoilLoad designed{plan->antenna.wireResistance, plan->antenna.coilInductance};
    return necDeck(plan->antenna, plan->cut, designed, sweep, {deckComments(record, units, plan->cut), true});
}

Status exportDeck(const Record& record, UnitSystem units, const std::filesystem::path& path,
                  const ModelOptions& options) {
    const Result<std::string> deck = deckOf(record, units, options);
    if (!deck) return deck.status();
    return platform::writeFileAtomically(path, *deck);
}

std::string sweepCsv(std::span<const SweepPoint> sweep) {
    std::string csv = "frequency_mhz,r_ohm,x_ohm,swr_50\n";
    for (const SweepPoint& point : sweep) {
        csv += general(point.frequencyMHz, 10) + ',' + general(point.resistance, 6) + ',' +
               general(point.reactance, 6) + ',' + (point.swr ? general(*point.swr, 6) : std::string()) +
               '\n';
    }
    return csv;
}

Status writeSweepCsv(std::span<const SweepPoint> sweep, const std::filesystem::path& path) {
    return platform::writeFileAtomically(path, sweepCsv(sweep));
}

std::span<const FigureDef> figureTable() {
    static const std::array<FigureDef, 6> table{{
        {"MODEL_RESONANCE_MHZ", "Resonance", "MHz", &ModelFigures::resonanceMHz, 3, Field::F},
        {"MODEL_L_NEEDED_UH", "Coil inductance for F", "µH", &ModelFigures::neededInductanceMicrohenry, 2,
         Field::CI},
        {"MODEL_R_FEED_OHM", "Radiation resistance", "ohm", &ModelFigures::feedResistanceOhm, 4, Field::RR},
        {"MODEL_EFFICIENCY_PERCENT", "Efficiency", "%", &ModelFigures::efficiencyPercent, 2, Field::AE},
        {"MODEL_Q", "Q", "", &ModelFigures::q, 0, Field::Q},
        {"MODEL_BW_KHZ", "Bandwidth", "kHz", &ModelFigures::bandwidthKHz, 3, Field::BW},
    }};
    return table;
}

std::string figureText(const FigureDef& figure, const ModelFigures& figures) {
    const std::optional<double>& value = figures.*figure.value;
    return value ? number(*value, figure.places) : std::string();
}

}  // namespace vx::model
