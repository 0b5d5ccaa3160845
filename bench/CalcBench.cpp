// SPDX-License-Identifier: GPL-3.0-or-later
// Full recalculations of the first worked design, the same steps in plain doubles, and the
// decimal primitives. Every benchmark reports "allocs", heap allocations per iteration,
// counted by the global operator new of this program: the decimal arithmetic must show 0.
// At the end the program prints how many times the plain-double time each full
// recalculation takes, from the medians of this run.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "bench/Allocations.h"
#include "calc/Calc.h"
#include "calc/Picture.h"
#include "calc/Record.h"

namespace {
std::atomic<long> allocations{0};
}

long allocationCount() {
    return allocations.load();
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using vx::Decimal;
using vx::Field;
using vx::Record;
using vx::UnitSystem;

Decimal d(std::string_view text) {
    return *Decimal::fromText(text);
}

Record firstDesign(UnitSystem units) {
    Record r;
    const bool metric = units == UnitSystem::Metric;
    r.set(Field::F, d("7.1"));
    r.set(Field::CD, d(metric ? "50.8" : "2"));
    r.set(Field::LD, d("6"));
    r.set(Field::WD, d(metric ? "1.016" : "0.04"));
    r.set(Field::SP, d(metric ? "1.016" : "0.04"));
    r.set(Field::CCD, d(metric ? "38.1" : "1.5"));
    return r;
}

// Runs body once outside the timing (static tables), then counts allocations in the loop.
template <typename Body>
void measure(benchmark::State& state, Body body) {
    body();
    const long before = allocations.load();
    for (auto _ : state) body();
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void fullRecalculation(benchmark::State& state, UnitSystem units) {
    const Record start = firstDesign(units);
    Record r = start;
    measure(state, [&] {
        r = start;
        vx::fullRecalculation(r, units);
        benchmark::DoNotOptimize(r);
    });
}

// The same 34 steps in plain doubles: the formulas, guards and defaults of the full
// recalculation in their order, pi as the double 3.1415926535898, and every store a plain
// assignment (no rounding to the field's places, no saturation, no rule for division by zero).
struct Doubles {
    std::array<double, vx::kFieldCount> values{};
    double& operator[](Field field) { return values[static_cast<std::size_t>(field)]; }
};

double doubleCoilTurns(double inductance, double spacing, double diameter, double u) {
    if (diameter == 0.0) return 0.0;
    const double a = ((10.0 * inductance) * spacing) / u;
    const double dd = diameter / u;
    const double x = a * a + ((dd * dd * dd) * 4.5) * inductance;
    if (x < 0.0) return 0.0;
    return (a + std::sqrt(x)) / ((dd * dd) / 2.0);
}

void doubleRecalculation(Doubles& r, UnitSystem units) {
    using enum Field;
    constexpr double kPi = 3.1415926535898;
    const bool metric = units == UnitSystem::Metric;
    const double u = metric ? 25.4 : 1.0;
    const double wavelength = (300.0 / r[F]) * (metric ? 1000.0 : 39.37);
    if (r[FAC] < 1.0) r[FAC] = 2.0;
    r[PCWD] = r[WD];
    r[SCWD] = r[WD];
    if (r[SP] < r[WD]) r[SP] = r[WD];
    r[TPI] = 1.0 / r[SP];
    r[CCL] = r[CD] * r[LD];
    r[C] = ((0.546 * r[LD]) + 2.06) * r[CD];
    if (metric) r[C] = r[C] / u;
    r[XC] = 1000000.0 / (((kPi * 2.0) * r[F]) * r[C]);
    const double f2 = r[F] * r[F];
    r[BW] = ((((120.0 * r[C]) * 2.0) * kPi) * f2) / 1000.0;
    r[RR] = (r[XC] * r[BW]) / (r[F] * 1000.0);
    r[BW] = ((((r[RR] * r[C]) * 2.0) * kPi) * f2) / 1000.0;
    r[Q] = r[XC] / r[RR];
    r[TL] = ((2.0 * r[CD]) * r[LD]) + r[CD];
    r[LPW] = (wavelength / 360.0) * 6.0;
    if (r[PCCD] == 0.0) r[PCCD] = r[CD];
    r[PCNT] = r[LPW] / (kPi * r[PCCD]);
    r[RAT] = r[CL] / r[CCL];
    r[ECC] = r[C] / r[FAC];
    if (r[WD] == 0.0 || r[CD] <= r[WD]) {
        r[EWC] = 0.0;
    } else {
        r[EWC] = 0.614 / std::log10(r[CD] / r[WD]) * r[LD] * r[CD];
        if (metric) r[EWC] /= u;
    }
    const double w = ((kPi * 2.0) * r[F]) * 1000000.0;
    r[CI] = (1.0 / ((w * w) * (((r[C] + r[EWC]) + r[ECC]) * 1e-12))) * 1000000.0;
    r[NT] = doubleCoilTurns(r[CI], r[SP], r[CCD], u);
    r[CL] = r[NT] * r[SP];
    r[LW] = (r[NT] * r[CCD]) * kPi;
    r[WR] = r[WD] == 0.0 ? 0.0 : 0.996e-6 * std::sqrt(r[F] * 1000000.0) / r[WD] * r[LW] / 12.0;
    if (r[MBW] != 0.0) r[MRR] = (r[XC] * r[MBW]) / (r[F] * 1000.0);
    const double resistance = r[MBW] == 0.0 ? r[RR] : r[MRR];
    r[AE] = (resistance / (resistance + r[WR])) * 100.0;
    r[V] = ((resistance - 120.0) / 120.0) * 100.0;
    const double a = r[AE] / 100.0;
    r[DBL] = a > 0.0 ? 10.0 * std::log10(a) : 0.0;
    if (r[SCD] == 0.0) r[SCD] = r[CCD];
    if (r[DPS] == 0.0) r[DPS] = 6.0;
    r[SCI] = (r[CI] / 90.0) * r[DPS];
    r[SCT] = doubleCoilTurns(r[SCI], r[SP], r[SCD], u);
    r[SCL] = r[SCT] * r[SCWD];
    r[XSC] = ((kPi * 2.0) * r[F]) * r[SCI];
    r[SCWL] = (r[SCT] * r[SCD]) * kPi;
    r[TL] = (r[CD] + r[CL]) + r[TL];
    r[PWL] = (r[TL] * 100.0) / wavelength;
}

void doubleRecalculation(benchmark::State& state, UnitSystem units) {
    const Record design = firstDesign(units);
    Doubles start;
    for (const auto& def : vx::fieldTable()) start[def.field] = design[def.field].toDouble();
    Doubles r = start;
    measure(state, [&] {
        r = start;
        benchmark::DoNotOptimize(r);  // nothing is known of the entries at compile time
        doubleRecalculation(r, units);
        benchmark::DoNotOptimize(r);
    });
}

// Each exact run next to its plain-double run, five times over: the ratio uses the medians.
void BM_FullRecalculationImperial(benchmark::State& state) {
    fullRecalculation(state, UnitSystem::Imperial);
}
void BM_DoubleRecalculationImperial(benchmark::State& state) {
    doubleRecalculation(state, UnitSystem::Imperial);
}
void BM_FullRecalculationMetric(benchmark::State& state) {
    fullRecalculation(state, UnitSystem::Metric);
}
void BM_DoubleRecalculationMetric(benchmark::State& state) {
    doubleRecalculation(state, UnitSystem::Metric);
}
constexpr int kRepetitions = 5;
BENCHMARK(BM_FullRecalculationImperial)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_DoubleRecalculationImperial)->Unit(benchmark::kNanosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_FullRecalculationMetric)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_DoubleRecalculationMetric)->Unit(benchmark::kNanosecond)->Repetitions(kRepetitions);

// Operands live in globals: the functions are in another translation unit and could
// change them, so no result can be computed once for all iterations.
Decimal gA = d("2100.86");
Decimal gB = d("7.1");
Decimal gQuotient = gA / gB;
double gDouble = 28.100800477153;

template <typename Op>
void binary(benchmark::State& state, Op op) {
    measure(state, [&] {
        Decimal result = op(gA, gB);
        benchmark::DoNotOptimize(result);
    });
}
void BM_Add(benchmark::State& state) {
    binary(state, [](const Decimal& a, const Decimal& b) { return a + b; });
}
void BM_Multiply(benchmark::State& state) {
    binary(state, [](const Decimal& a, const Decimal& b) { return a * b; });
}
void BM_Divide(benchmark::State& state) {
    binary(state, [](const Decimal& a, const Decimal& b) { return a / b; });
}
void BM_StoreRounded(benchmark::State& state) {
    Record r;
    measure(state, [&] {
        r.set(Field::CI, gQuotient);
        benchmark::DoNotOptimize(r);
    });
}
void BM_ToDouble(benchmark::State& state) {
    measure(state, [] {
        double result = gQuotient.toDouble();
        benchmark::DoNotOptimize(result);
    });
}
void BM_FromDouble(benchmark::State& state) {
    measure(state, [] {
        Decimal result = Decimal::fromDouble(gDouble);
        benchmark::DoNotOptimize(result);
    });
}
// Text is not arithmetic: the long text of a quotient allocates, which shows that the
// counter counts. A stored field's text and picture fit the string's own buffer.
void BM_PlainText(benchmark::State& state) {
    measure(state, [] {
        std::string text = gQuotient.toPlainText();
        benchmark::DoNotOptimize(text);
    });
}
void BM_PlainTextStored(benchmark::State& state) {
    measure(state, [] {
        std::string text = gA.toPlainText();
        benchmark::DoNotOptimize(text);
    });
}
void BM_Picture(benchmark::State& state) {
    const auto picture = *vx::NumericPicture::parse("n-10.2");
    measure(state, [&picture] {
        std::string text = picture.format(gQuotient);
        benchmark::DoNotOptimize(text);
    });
}
BENCHMARK(BM_Add);
BENCHMARK(BM_Multiply);
BENCHMARK(BM_Divide);
BENCHMARK(BM_StoreRounded);
BENCHMARK(BM_ToDouble);
BENCHMARK(BM_FromDouble);
BENCHMARK(BM_PlainText);
BENCHMARK(BM_PlainTextStored);
BENCHMARK(BM_Picture);

// The console table as usual, keeping each benchmark's times per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                seconds_[run.run_name.function_name].push_back(run.real_accumulated_time /
                                                               static_cast<double>(run.iterations));
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Median seconds per iteration; 0 when the benchmark did not run.
    double median(const std::string& name) const {
        const auto found = seconds_.find(name);
        if (found == seconds_.end()) return 0.0;
        std::vector<double> times = found->second;
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
    }

private:
    std::map<std::string, std::vector<double>> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    constexpr double kGoal = 30.0;
    bool printed = false;
    for (const char* units : {"Imperial", "Metric"}) {
        const double exact = reporter.median(std::string("BM_FullRecalculation") + units);
        const double plain = reporter.median(std::string("BM_DoubleRecalculation") + units);
        if (exact <= 0.0 || plain <= 0.0) continue;
        if (!printed) std::printf("\nFull recalculation, exact decimals against plain doubles (medians):\n");
        printed = true;
        const double ratio = exact / plain;
        std::printf("  %-8s  exact %7.3f us   double %7.1f ns   ratio %5.1f  (goal at most %.0f: %s)\n",
                    units, exact * 1e6, plain * 1e9, ratio, kGoal, ratio <= kGoal ? "met" : "NOT MET");
    }
    benchmark::Shutdown();
    return 0;
}
