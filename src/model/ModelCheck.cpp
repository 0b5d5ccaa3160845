// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ModelCheck.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <numbers>
#include <thread>
#include <tuple>

#include "model/ImpedanceMath.h"
#include "model/NecDeck.h"
#include "platform/files/AtomicFile.h"

namespace vx::model {

namespace {

constexpr int kScanPoints = 41;
constexpr int kSweepPoints = 101;
constexpr int kRefineSteps = 10;
// The refinement usually takes some five runs: the progress's estimate until it is done.
constexpr int kRefineGuess = 5;
// Frequencies in one nec2c run at most: progress after each run, and a cancel never waits on many.
constexpr std::size_t kFrequenciesPerRun = 10;
// The reactance slope at F from F (1 - d) and F (1 + d).
constexpr double kSlopeStep = 0.01;
// The finer mesh is solved at the resonance found and kFinerPoints steps of kFinerStep either
// side of it; where its crossing is not among them, out to kFarthest steps on the side it lies.
constexpr double kFinerStep = 0.02;
constexpr int kFinerPoints = 2;
constexpr int kFarthest = 6;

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

// Which waiting runs a worker takes first: the long runs of the finer mesh, so that they start
// at once, then the steps that wait on one another, then the rest in the order given.
enum class Urgency : std::uint8_t { Long, Next, Later };

// The nec2c runs of one check, on `jobs` threads of their own: each request (frequencies of one
// model with one load) is cut into runs of a share of its frequencies, and a worker takes the
// most urgent run waiting. The progress counts the runs finished.
class Runner {
public:
    struct Request {
        std::vector<std::complex<double>> impedances;
        std::vector<double> frequencies;
        std::size_t waiting = 0;  // runs not yet finished
        std::optional<Status> failed;
    };
    using Ticket = std::shared_ptr<Request>;

    Runner(Nec2c& nec2c, int jobs, const ProgressFunction& progress, std::atomic<bool>& stop)
        : nec2c_(nec2c), jobs_(jobs), progress_(progress), stop_(stop) {
        for (int i = 0; i < jobs_; ++i) workers_.emplace_back([this] { work(); });
    }
    ~Runner() {
        {
            const std::lock_guard lock(mutex_);
            closing_ = true;
        }
        stop_ = true;  // what is still going is no longer wanted
        wake_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    Ticket submit(const Plan& plan, const CoilLoad& load, std::vector<double> frequencies,
                  std::string_view step, Urgency urgency) {
        auto request = std::make_shared<Request>();
        request->frequencies = std::move(frequencies);
        request->impedances.resize(request->frequencies.size());
        const std::size_t count = request->frequencies.size();
        const std::size_t share = shareOf(count);
        {
            const std::lock_guard lock(mutex_);
            for (std::size_t first = 0; first < count; first += share) {
                queue_.push_back(
                    {&plan, load, request, first, std::min(share, count - first), step, urgency, order_++});
                ++request->waiting;
            }
        }
        {
            const std::lock_guard lock(progressMutex_);
            submitted_ += static_cast<int>(request->waiting);
        }
        wake_.notify_all();
        return request;
    }

    // The runs `count` frequencies take: as many as there are jobs, of at most ten frequencies
    // each (progress after each, and a cancel never waits on many).
    int runsFor(std::size_t count) const {
        const std::size_t share = shareOf(count);
        return static_cast<int>((count + share - 1) / share);
    }

    // The impedances of the request in the order of its frequencies, once every run of it is done.
    Result<std::vector<std::complex<double>>> wait(const Ticket& request) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return request->waiting == 0; });
        // A run that failed for a reason of its own is told before the runs it stopped.
        if (firstFailure_) return *firstFailure_;
        if (request->failed) return *request->failed;
        return request->impedances;
    }

    // Runs to come that are not yet asked for (below zero: that are asked for now), for the
    // progress's estimate of the whole.
    void expect(int runs) {
        const std::lock_guard lock(progressMutex_);
        expected_ = std::max(0, expected_ + runs);
    }
    void finish(std::string_view step) {
        const std::lock_guard lock(progressMutex_);
        expected_ = 0;
        if (progress_) progress_({finished_, finished_, step});
    }
    int runs() {
        const std::lock_guard lock(progressMutex_);
        return finished_;
    }

private:
    struct Run {
        const Plan* plan;
        CoilLoad load;
        Ticket request;
        std::size_t first;
        std::size_t count;
        std::string_view step;
        Urgency urgency;
        std::uint64_t order;
    };

    void work() {
        for (;;) {
            Run run;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return closing_ || !queue_.empty(); });
                if (queue_.empty()) return;
                const auto next =
                    std::min_element(queue_.begin(), queue_.end(), [](const Run& a, const Run& b) {
                        return std::tie(a.urgency, a.order) < std::tie(b.urgency, b.order);
                    });
                run = std::move(*next);
                queue_.erase(next);
            }
            const Status outcome = solve(run);
            // Told before its request is done, so that the progress has it before the end.
            if (outcome) report(run.step);
            {
                const std::lock_guard lock(mutex_);
                if (!outcome) {
                    if (!run.request->failed) run.request->failed = outcome;
                    if (!firstFailure_ && outcome.reason() != kCancelledText) firstFailure_ = outcome;
                    stop_ = true;  // the check fails: the others need not go on
                }
                --run.request->waiting;
            }
            done_.notify_all();
        }
    }

    Status solve(const Run& run) {
        if (stop_) return Status::failure(kCancelledText);
        const std::span<const double> frequencies(run.request->frequencies.data() + run.first, run.count);
        std::vector<FrequencySteps> cards;
        for (double f : frequencies) cards.push_back({f, 0, 1});
        const Plan& plan = *run.plan;
        const auto solved = nec2c_.solve(necDeck(plan.antenna, plan.cut, run.load, cards, {{}, false}),
                                         plan.cut.total(), frequencies.size());
        if (!solved) return solved.status();
        if (solved->size() != frequencies.size())
            return Status::failure(StatusKind::Damaged, "nec2c solved " + std::to_string(solved->size()) +
                                                            " of " + std::to_string(frequencies.size()) +
                                                            " frequencies.");
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            // Five significant digits as printed.
            if (std::abs((*solved)[i].frequencyMHz - frequencies[i]) > 1e-4 * frequencies[i])
                return Status::failure(StatusKind::Damaged,
                                       "nec2c solved other frequencies than it was given.");
            run.request->impedances[run.first + i] = (*solved)[i].impedance;  // this run's own slots
        }
        return Status::ok();
    }

    std::size_t shareOf(std::size_t count) const {
        const auto jobs = static_cast<std::size_t>(jobs_);
        return std::clamp<std::size_t>((count + jobs - 1) / jobs, 1, kFrequenciesPerRun);
    }

    void report(std::string_view step) {
        const std::lock_guard lock(progressMutex_);
        ++finished_;
        if (progress_) progress_({finished_, std::max(finished_, submitted_ + expected_), step});
    }

    Nec2c& nec2c_;
    const int jobs_;
    const ProgressFunction& progress_;
    std::atomic<bool>& stop_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<Run> queue_;
    std::uint64_t order_ = 0;
    bool closing_ = false;
    std::optional<Status> firstFailure_;

    std::mutex progressMutex_;
    int finished_ = 0;
    int submitted_ = 0;
    int expected_ = 0;

    std::vector<std::thread> workers_;  // last: they start once the rest is made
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

// The scan's samples of the reactance with the designed coil, and the pair between which it
// crosses zero from below nearest F.
struct Scanned {
    std::vector<ReactanceSample> samples;
    std::optional<std::size_t> crossing;
    // Where the line between the pair crosses zero: the resonance to a few per cent.
    std::optional<double> estimate() const {
        if (!crossing) return std::nullopt;
        const ReactanceSample& a = samples[*crossing];
        const ReactanceSample& b = samples[*crossing + 1];
        return (a.frequencyMHz * b.reactance - b.frequencyMHz * a.reactance) / (b.reactance - a.reactance);
    }
};

Result<Scanned> scanned(Runner& runner, const Plan& plan, const Runner::Ticket& scan) {
    const auto impedances = runner.wait(scan);
    if (!impedances) return impedances.status();
    Scanned found;
    for (std::size_t i = 0; i < scan->frequencies.size(); ++i)
        found.samples.push_back({scan->frequencies[i], (*impedances)[i].imag()});
    found.crossing = crossingNearest(found.samples, plan.antenna.frequencyMHz);
    return found;
}

// The resonance with the designed coil: false position on the scan's crossing nearest F.
Result<std::optional<double>> resonanceOf(Runner& runner, const Plan& plan, const CoilLoad& designed,
                                          const Scanned& scan) {
    if (!scan.crossing) return std::optional<double>();
    const auto reactanceAt = [&](double f) -> Result<double> {
        const auto z =
            runner.wait(runner.submit(plan, designed, {f}, "Finding the resonance", Urgency::Next));
        if (!z) return z.status();
        return z->front().imag();
    };
    const Result<double> zero = reactanceZero(scan.samples[*scan.crossing], scan.samples[*scan.crossing + 1],
                                              reactanceAt, kRefineSteps);
    if (!zero) return zero.status();
    return std::optional<double>(*zero);
}

// The figures at F: the model without load and lossless, tuned to F by the inductance its
// reactance asks for. A series load on the source's segment adds to the input impedance exactly,
// so the tuned model's impedance is the unloaded one plus j omega L.
Status figuresAtF(Runner& runner, const Plan& plan, const Runner::Ticket& atF, ModelFigures& figures) {
    const auto z = runner.wait(atF);
    if (!z) return z.status();
    const std::vector<double>& at = atF->frequencies;
    const double f = plan.antenna.frequencyMHz;
    const double omega = omegaOf(f);
    const double reactance = (*z)[1].imag();
    if (!(reactance < 0)) return Status::ok();
    const double inductance = -reactance / omega;
    figures.neededInductanceMicrohenry = inductance * 1e6;
    const double resistance = (*z)[1].real();
    figures.feedResistanceOhm = resistance;
    const double loss = plan.antenna.wireResistance;
    if (resistance > 0) figures.efficiencyPercent = 100 * resistance / (resistance + loss);
    const auto tuned = [&](std::size_t i) { return (*z)[i].imag() + omegaOf(at[i]) * inductance; };
    const double slope = (tuned(2) - tuned(0)) / (omegaOf(at[2]) - omegaOf(at[0]));
    figures.q = yaghjianBestQ(omega, resistance, tuned(1), slope);
    if (figures.q) {
        figures.bandwidthKHz = f * 1000 / *figures.q;
        const LoadedQ loaded = loadedQ(*figures.q, {f, resistance, loss, inductance * 1e6});
        figures.qLoaded = loaded.q;
        figures.bandwidthLoadedKHz = loaded.bandwidthKHz;
    }
    return Status::ok();
}

// Where the model tuned by `inductance` henries crosses from below, from its unloaded impedances
// at `frequencies`: the reactance with the coil is the unloaded one plus 2 pi f L. Between the
// two samples, f X(f) is taken as linear in f², which a series resonant circuit is exactly.
std::optional<double> tunedCrossing(std::span<const double> frequencies,
                                    std::span<const std::complex<double>> unloaded, double inductance,
                                    double centreMHz) {
    std::vector<ReactanceSample> samples;
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        samples.push_back({frequencies[i], unloaded[i].imag() + omegaOf(frequencies[i]) * inductance});
    const auto crossing = crossingNearest(samples, centreMHz);
    if (!crossing) return std::nullopt;
    const ReactanceSample& a = samples[*crossing];
    const ReactanceSample& b = samples[*crossing + 1];
    const double ga = a.frequencyMHz * a.reactance, gb = b.frequencyMHz * b.reactance;
    const double fa2 = a.frequencyMHz * a.frequencyMHz, fb2 = b.frequencyMHz * b.frequencyMHz;
    return std::sqrt(fa2 + (fb2 - fa2) * (-ga) / (gb - ga));
}

std::vector<double> aroundResonance(double resonance, int from, int to) {
    std::vector<double> frequencies;
    for (int k = from; k <= to; ++k) frequencies.push_back(resonance * (1 + kFinerStep * k));
    return frequencies;
}

// The finer mesh's runs: at F, and (once the scan has found a crossing) around its estimate.
struct FinerRuns {
    Runner::Ticket atF;
    Runner::Ticket around;
    double centre = 0;
};

// The finer mesh's figures at F and its resonance near the model's, and the largest change.
Status finerFigures(Runner& runner, const Plan& fine, const Antenna& antenna, const FinerRuns& runs,
                    FinerMesh& finer, ModelFigures& figures) {
    const auto z = runner.wait(runs.atF);
    if (!z) return z.status();
    const double reactance = z->front().imag();
    if (reactance < 0) {
        finer.neededInductanceMicrohenry = -reactance / omegaOf(antenna.frequencyMHz) * 1e6;
        finer.feedResistanceOhm = z->front().real();
    }
    if (runs.around && figures.resonanceMHz) {
        const double resonance = *figures.resonanceMHz;
        auto solved = runner.wait(runs.around);
        if (!solved) return solved.status();
        std::vector<double> frequencies = runs.around->frequencies;
        std::vector<std::complex<double>> impedances = std::move(solved).value();
        finer.resonanceMHz = tunedCrossing(frequencies, impedances, antenna.coilInductance, resonance);
        if (!finer.resonanceMHz) {
            // Further out, on the side where the reactance points.
            const double below =
                impedances.front().imag() + omegaOf(frequencies.front()) * antenna.coilInductance;
            const bool above = below < 0;
            std::vector<double> further = aroundResonance(runs.centre, above ? kFinerPoints + 1 : -kFarthest,
                                                          above ? kFarthest : -kFinerPoints - 1);
            const auto more =
                runner.wait(runner.submit(fine, {}, further, "Checking the finer mesh", Urgency::Long));
            if (!more) return more.status();
            frequencies.insert(above ? frequencies.end() : frequencies.begin(), further.begin(),
                               further.end());
            impedances.insert(above ? impedances.end() : impedances.begin(), more->begin(), more->end());
            finer.resonanceMHz = tunedCrossing(frequencies, impedances, antenna.coilInductance, resonance);
        }
    }
    double largest = 0;
    bool any = false;
    const auto change = [&](const std::optional<double>& was, const std::optional<double>& now,
                            const char* what) {
        if (!was) return;
        if (!now || *was == 0) {
            if (finer.missing.empty()) finer.missing = std::string("the finer mesh has no ") + what;
            return;
        }
        largest = std::max(largest, std::abs(*now / *was - 1) * 100);
        any = true;
    };
    change(figures.resonanceMHz, finer.resonanceMHz, "resonance within 12 % of the model's");
    change(figures.neededInductanceMicrohenry, finer.neededInductanceMicrohenry, "inductance for F");
    change(figures.feedResistanceOhm, finer.feedResistanceOhm, "feed resistance");
    if (any && finer.missing.empty()) figures.convergencePercent = largest;
    if (!any && finer.missing.empty()) finer.missing = "the model has no figures to compare";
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

int jobsOf(const ModelOptions& options) {
    if (options.jobs > 0) return std::min(options.jobs, kMostJobs);
    return static_cast<int>(
        std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(kMostJobs)));
}

Result<ModelResult> ModelRun::run(const ProgressFunction& progress) {
    const Result<Plan> plan = planOf(record_, units_, options_);
    if (!plan) return plan.status();
    ModelResult result;
    result.mesh = options_.mesh;
    result.segments = plan->cut.total();
    result.jobs = jobsOf(options_);
    // The finer mesh: twice the segments everywhere, twice the cage wires, for F and the
    // frequencies around the resonance; cut for the same highest frequency as the model.
    const bool checked = options_.convergence && !options_.resonanceOnly;
    std::optional<Plan> fine;
    if (checked) {
        ModelOptions finer = options_;
        finer.mesh = {std::min(2 * options_.mesh.cageWires, 64), std::min(2 * options_.mesh.fineness, 8)};
        result.finer.mesh = finer.mesh;
        Result<Plan> made = planOf(record_, units_, finer);
        if (made) {
            fine = *made;
            result.finer.segments = fine->cut.total();
        } else {
            result.finer.missing = made.reason();
        }
    }
    stop_ = cancelled_.load();
    Nec2c nec2c(stop_, options_.program, options_.timeLimit);
    const double f = plan->antenna.frequencyMHz;
    const CoilLoad designed{plan->antenna.wireResistance, plan->antenna.coilInductance};
    const auto outcome = [&]() -> Result<ModelResult> {
        Runner runner(nec2c, result.jobs, progress, stop_);
        runner.expect(kRefineGuess + (fine ? runner.runsFor(2 * kFinerPoints + 1) : 0));
        // Everything that waits on nothing goes at once, the long runs of the finer mesh first.
        FinerRuns finerRuns;
        Runner::Ticket atF, sweep;
        if (fine) finerRuns.atF = runner.submit(*fine, {}, {f}, "Checking the finer mesh", Urgency::Long);
        const Runner::Ticket scan = runner.submit(*plan, designed, scanFrequencies(plan->scan),
                                                  "Looking for the resonance", Urgency::Next);
        if (!options_.resonanceOnly) {
            atF = runner.submit(*plan, {}, {f * (1 - kSlopeStep), f, f * (1 + kSlopeStep)},
                                "Tuning the model to F", Urgency::Next);
            sweep = runner.submit(*plan, designed, sweepFrequencies(plan->sweep), "Sweeping the impedance",
                                  Urgency::Later);
        }
        const Result<Scanned> found = scanned(runner, *plan, scan);
        if (!found) return found.status();
        runner.expect(-kRefineGuess -
                      (fine ? runner.runsFor(2 * kFinerPoints + 1) : 0));  // now asked for as they go
        // The finer mesh around the scan's estimate, while the resonance is refined.
        if (fine && found->estimate()) {
            finerRuns.centre = *found->estimate();
            finerRuns.around =
                runner.submit(*fine, {}, aroundResonance(finerRuns.centre, -kFinerPoints, kFinerPoints),
                              "Checking the finer mesh", Urgency::Long);
        }
        const auto resonance = resonanceOf(runner, *plan, designed, *found);
        if (!resonance) return resonance.status();
        result.figures.resonanceMHz = *resonance;
        if (!options_.resonanceOnly) {
            if (Status done = figuresAtF(runner, *plan, atF, result.figures); !done) return done;
            if (fine) {
                if (Status done =
                        finerFigures(runner, *fine, plan->antenna, finerRuns, result.finer, result.figures);
                    !done)
                    return done;
            }
            const auto impedances = runner.wait(sweep);
            if (!impedances) return impedances.status();
            for (std::size_t i = 0; i < sweep->frequencies.size(); ++i) {
                const std::complex<double> z = (*impedances)[i];
                result.sweep.push_back({sweep->frequencies[i], z.real(), z.imag(), standingWaveRatio(z)});
            }
        }
        runner.finish("Done");
        result.runs = runner.runs();
        return result;
    }();
    if (!outcome && cancelled_) return Status::failure(kCancelledText);
    return outcome;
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

namespace {

std::optional<double> calculatorLoadedQ(const Record& design) {
    return loadedQ(design[Field::Q].toDouble(), calculatorCircuit(design)).q;
}
std::optional<double> calculatorLoadedBandwidth(const Record& design) {
    return loadedQ(design[Field::Q].toDouble(), calculatorCircuit(design)).bandwidthKHz;
}
std::optional<double> shortDipole(const Record& design, UnitSystem units) {
    return shortDipoleResistance(overallLengthMetres(design, units), design[Field::F].toDouble());
}

}  // namespace

std::span<const FigureDef> figureTable() {
    static const std::array<FigureDef, 9> table{{
        {"MODEL_RESONANCE_MHZ", "Resonance", "MHz", &ModelFigures::resonanceMHz, 3, Field::F},
        {"MODEL_L_NEEDED_UH", "Coil inductance for F", "µH", &ModelFigures::neededInductanceMicrohenry, 2,
         Field::CI},
        {"MODEL_R_FEED_OHM", "Radiation resistance", "ohm", &ModelFigures::feedResistanceOhm, 4, Field::RR,
         nullptr, shortDipole, "the calculator's RR from the cylinders' bandwidth"},
        {"MODEL_EFFICIENCY_PERCENT", "Efficiency", "%", &ModelFigures::efficiencyPercent, 2, Field::AE},
        {"MODEL_Q", "Q, lossless", "", &ModelFigures::q, 0, Field::Q},
        {"MODEL_BW_KHZ", "Bandwidth, lossless", "kHz", &ModelFigures::bandwidthKHz, 3, Field::BW},
        // Worked out from Q and BW, the calculator's to the places it shows those.
        {"MODEL_Q_LOADED",
         "Q with WR",
         "",
         &ModelFigures::qLoaded,
         0,
         std::nullopt,
         calculatorLoadedQ,
         nullptr,
         {},
         2},
        {"MODEL_BW_LOADED_KHZ",
         "Bandwidth with WR",
         "kHz",
         &ModelFigures::bandwidthLoadedKHz,
         3,
         std::nullopt,
         calculatorLoadedBandwidth,
         nullptr,
         {},
         0},
        {"MODEL_CONVERGENCE_PERCENT", "Convergence, largest change with the finer mesh", "%",
         &ModelFigures::convergencePercent, 2, std::nullopt},
    }};
    return table;
}

std::string fixed(double value, int places) {
    return number(value, places);
}

std::string figureText(const FigureDef& figure, const ModelFigures& figures) {
    const std::optional<double>& value = figures.*figure.value;
    return value ? number(*value, figure.places) : std::string();
}

std::string calculatedText(const FigureDef& figure, const Record& design) {
    const std::optional<double> value = figure.calculated ? figure.calculated(design) : std::nullopt;
    return value ? number(*value, figure.calculatedPlaces >= 0 ? figure.calculatedPlaces : figure.places)
                 : std::string();
}

std::string referenceText(const FigureDef& figure, const Record& design, UnitSystem units) {
    const std::optional<double> value = figure.reference ? figure.reference(design, units) : std::nullopt;
    return value ? number(*value, figure.places) : std::string();
}

BuilderFigures builderFigures(const Record& design, UnitSystem units, const ModelFigures* model,
                              double watts) {
    BuilderFigures figures;
    figures.watts = watts;
    const FeedCircuit calculator = calculatorCircuit(design);
    figures.calculatorCoil = windTuningCoil(design, units, calculator.inductance);
    figures.calculatorPower = atPower(calculator, watts);
    if (model && model->neededInductanceMicrohenry) {
        figures.modelCoil = windTuningCoil(design, units, *model->neededInductanceMicrohenry);
        for (CoilWarning warning : figures.modelCoil.warnings)
            figures.warnings.push_back(warningName(warning));
        if (model->feedResistanceOhm)
            figures.modelPower = atPower({calculator.frequency, *model->feedResistanceOhm,
                                          calculator.lossResistance, *model->neededInductanceMicrohenry},
                                         watts);
    }
    if (figures.calculatorPower.highVoltage || figures.modelPower.highVoltage)
        figures.warnings.push_back(kHighVoltage);
    return figures;
}

std::string highVoltageMeaning(const BuilderFigures& figures) {
    std::string peaks;
    const auto peak = [&](const PowerFigures& power, const char* side) {
        if (!power.highVoltage) return;
        if (!peaks.empty()) peaks += " and ";
        peaks += number(*power.coilVoltagePeak / 1000, 1) + " kV" + (peaks.empty() ? " peak across it" : "") +
                 " by " + side;
    };
    peak(figures.modelPower, "the model's figures");
    peak(figures.calculatorPower, "the calculator's");
    if (peaks.empty()) return {};
    double worst = 0;
    for (const PowerFigures* power : {&figures.modelPower, &figures.calculatorPower})
        if (power->highVoltage) worst = std::max(worst, *power->coilVoltagePeak);
    return "At " + number(figures.watts, 0) + " W the tuning coil has " + peaks +
           ", beyond the few kilovolts that wire enamel, PVC insulation and a plastic former "
           "are "
           "made for. Expect corona and arcing at the coil's ends and the cylinders' edges: give the coil "
           "and its "
           "leads at least a millimetre of air for every kilovolt (" +
           number(worst / 1000, 0) +
           " mm here), keep it clear of the mast, the feed line and people, and try it at low power first.";
}

std::string figuresMeaning(const Record& design, UnitSystem units, const ModelFigures* model, double watts) {
    const double f = design[Field::F].toDouble();
    const double metres = overallLengthMetres(design, units);
    const std::optional<double> dipole = shortDipoleResistance(metres, f);
    if (!dipole) return {};
    const double electrical = metres * f / kLightMetresPerMicrosecond;
    std::string text =
        "A short dipole as long as this antenna (" + number(100 * electrical, 2) +
        " % of a wavelength) radiates through " + number(*dipole, 4) +
        " ohm, 20π² (l/λ)²: an antenna this short has a radiation resistance of a fraction of an "
        "ohm. The calculator's column shows its RR, " +
        design[Field::RR].toFixed(2) +
        " ohm, which it takes from the bandwidth of the cylinders; the Specifications tab's "
        "Radiation Resistance is MRR, from the measured bandwidth, 0.00 until one is entered.";
    if (model == nullptr || !model->feedResistanceOhm || !model->efficiencyPercent) return text;
    const double r = *model->feedResistanceOhm;
    const double wr = design[Field::WR].toDouble();
    text += " The model's feed resistance, " + number(r, 4) + " ohm, is " + number(r / *dipole, 2) +
            " times the short dipole's. With the coil's WR of " + number(wr, 4) + " ohm in series, " +
            number(*model->efficiencyPercent, 1) +
            " % of the power is radiated and the rest heats the coil: of " + number(watts, 0) + " W, " +
            number(watts * *model->efficiencyPercent / 100, 1) + " W go out as radio waves.";
    if (model->bandwidthLoadedKHz && model->bandwidthKHz)
        text += " A sweep of the built antenna shows the bandwidth with WR, " +
                number(*model->bandwidthLoadedKHz, 3) + " kHz; the lossless " +
                number(*model->bandwidthKHz, 3) + " kHz is the antenna's alone.";
    if (model->convergencePercent)
        text += " Cut twice as finely, the model changes its figures by " +
                number(*model->convergencePercent, 2) + " % at most.";
    return text;
}

namespace {

const PowerFigureDef kPowerFigures[] = {
    {"FEED_CURRENT_A", "Feed current", "A", &PowerFigures::feedCurrent, 3},
    {"COIL_VOLTAGE_V", "Voltage across the tuning coil, RMS", "V", &PowerFigures::coilVoltage, 0},
    {"", "Voltage across the tuning coil, peak", "V", &PowerFigures::coilVoltagePeak, 0},
    {"COIL_LOSS_W", "Power lost in the coil", "W", &PowerFigures::coilLoss, 2},
    {"", "Power radiated", "W", &PowerFigures::radiatedPower, 2},
};

}  // namespace

std::span<const PowerFigureDef> powerFigureTable() {
    return kPowerFigures;
}

std::string figureText(const PowerFigureDef& figure, const PowerFigures& figures) {
    const std::optional<double>& value = figures.*figure.value;
    return value ? number(*value, figure.places) : std::string();
}

}  // namespace vx::model
