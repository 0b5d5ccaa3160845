// SPDX-License-Identifier: GPL-3.0-or-later
// The model check with the real nec2c: for several designs its figures are those nec2c itself
// gives for the exported deck (and for that deck tuned to F), and the model converges: the cut
// with twice the segments and 16 cage wires, solved with every check, changes the resonance,
// the coil and the feed resistance by less than 5 %.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <optional>
#include <thread>

#include "ModelDesigns.h"
#include "model/ImpedanceMath.h"
#include "model/ModelCheck.h"
#include "support/FakePrograms.h"

namespace {

using namespace std::chrono_literals;
using vx::Field;
using vx::model::ModelOptions;
using vx::model::ModelRun;
using vx::testing::ModelDesign;
using vx::testing::solvedByNec2c;

double omegaOf(double frequencyMHz) {
    return 2 * std::numbers::pi * frequencyMHz * 1e6;
}

// The deck up to its source card: the structure as exported, without load or frequencies.
std::string structureOf(const std::string& deck) {
    const auto source = deck.find("\nEX ");
    return deck.substr(0, deck.find('\n', source + 1) + 1);
}

std::string cards(double resistance, double inductance, std::initializer_list<double> frequencies) {
    char load[128];
    std::snprintf(load, sizeof load, "LD 0 2 1 1 %.10g %.10g 0\n", resistance, inductance);
    std::string text = load;
    for (double f : frequencies) {
        char card[64];
        std::snprintf(card, sizeof card, "FR 0 1 0 0 %.10g 0\nXQ\n", f);
        text += card;
    }
    return text + "EN\n";
}

class ModelAgainstNec2c : public ::testing::TestWithParam<ModelDesign> {};

TEST_P(ModelAgainstNec2c, FiguresAreNec2csOwnAndTheModelConverges) {
    const ModelDesign& design = GetParam();
    const vx::Record record = vx::testing::computed(design);
    const double f = record[Field::F].toDouble();
    const double wr = record[Field::WR].toDouble();
    ModelOptions options;
    options.sweep.points = 21;  // the default 101 only takes longer
    std::vector<vx::model::ModelProgress> seen;
    ModelRun run(record, design.units, options);
    const auto result = run.run([&](const vx::model::ModelProgress& progress) { seen.push_back(progress); });
    ASSERT_TRUE(result) << result.reason();
    const auto& figures = result->figures;
    ASSERT_TRUE(figures.resonanceMHz && figures.neededInductanceMicrohenry && figures.feedResistanceOhm &&
                figures.efficiencyPercent && figures.q && figures.bandwidthKHz);

    // The progress counts the nec2c runs as they end, several at once.
    ASSERT_FALSE(seen.empty());
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].done, std::min(seen[i - 1].done + 1, result->runs));
    EXPECT_EQ(seen.back().done, seen.back().total);
    EXPECT_EQ(seen.back().done, result->runs);
    EXPECT_EQ(seen.back().step, "Done");
    EXPECT_EQ(result->jobs, vx::model::jobsOf(options));

    // The sweep is nec2c's output for the exported deck, point by point.
    const auto deck = vx::model::deckOf(record, design.units, options);
    ASSERT_TRUE(deck) << deck.reason();
    const auto swept = solvedByNec2c(*deck);
    ASSERT_EQ(swept.size(), 21u);
    ASSERT_EQ(result->sweep.size(), 21u);
    for (std::size_t i = 0; i < swept.size(); ++i) {
        const auto& point = result->sweep[i];
        EXPECT_NEAR(point.frequencyMHz, swept[i].frequencyMHz, 1e-4 * point.frequencyMHz);
        EXPECT_NEAR(point.resistance, swept[i].impedance.real(), 1e-4 * std::abs(point.resistance));
        EXPECT_NEAR(point.reactance, swept[i].impedance.imag(), 1e-4 * std::abs(point.reactance));
        ASSERT_TRUE(point.swr);
        EXPECT_NEAR(*point.swr, *vx::model::standingWaveRatio(swept[i].impedance), 1e-3 * *point.swr);
    }
    EXPECT_DOUBLE_EQ(result->sweep.front().frequencyMHz, f / 2);
    EXPECT_NEAR(result->sweep.back().frequencyMHz, 2 * f, 1e-9);

    // With the designed coil the reactance crosses zero from below at the resonance.
    const std::string structure = structureOf(*deck);
    const double resonance = *figures.resonanceMHz;
    const auto around = solvedByNec2c(structure + cards(wr, record[Field::CI].toDouble() * 1e-6,
                                                        {resonance * (1 - 1e-4), resonance * (1 + 1e-4)}));
    ASSERT_EQ(around.size(), 2u);
    EXPECT_LT(around[0].impedance.imag(), 0) << design.name;
    EXPECT_GT(around[1].impedance.imag(), 0) << design.name;

    // Tuned to F by the needed coil, lossless, the model is resonant at F with the feed resistance
    // reported, and its reactance slope gives the reported Q.
    const double needed = *figures.neededInductanceMicrohenry * 1e-6;
    const double step = 0.005;
    const auto tuned = solvedByNec2c(structure + cards(0, needed, {f * (1 - step), f, f * (1 + step)}));
    ASSERT_EQ(tuned.size(), 3u);
    const double resistance = tuned[1].impedance.real();
    EXPECT_NEAR(tuned[1].impedance.imag(), 0, 1e-4 * omegaOf(f) * needed) << design.name;
    EXPECT_NEAR(*figures.feedResistanceOhm, resistance, 1e-4 * resistance) << design.name;
    EXPECT_NEAR(*figures.efficiencyPercent, 100 * resistance / (resistance + wr), 1e-3) << design.name;
    const double slope = (tuned[2].impedance.imag() - tuned[0].impedance.imag()) /
                         (omegaOf(f * (1 + step)) - omegaOf(f * (1 - step)));
    const double q = omegaOf(f) / (2 * resistance) * std::abs(slope);
    EXPECT_NEAR(*figures.q, q, 0.01 * q) << design.name;
    EXPECT_NEAR(*figures.bandwidthKHz, f * 1000 / *figures.q, 1e-9) << design.name;
    // With WR in the circuit the Q falls by the efficiency.
    ASSERT_TRUE(figures.qLoaded && figures.bandwidthLoadedKHz);
    EXPECT_NEAR(*figures.qLoaded, *figures.q * resistance / (resistance + wr), 1e-6 * *figures.qLoaded);
    EXPECT_NEAR(*figures.bandwidthLoadedKHz, f * 1000 / *figures.qLoaded, 1e-9);

    // The convergence: the finer mesh's largest change, under 5 % (0.6 to 3.6 % in these designs).
    const vx::model::FinerMesh& finer = result->finer;
    EXPECT_EQ(finer.missing, "");
    EXPECT_EQ(finer.mesh.cageWires, 16);
    EXPECT_EQ(finer.mesh.fineness, 2);
    EXPECT_GT(finer.segments, 3 * result->segments);
    ASSERT_TRUE(finer.resonanceMHz && finer.neededInductanceMicrohenry && finer.feedResistanceOhm &&
                figures.convergencePercent);
    const double largest =
        100 * std::max({std::abs(*finer.resonanceMHz / resonance - 1),
                        std::abs(*finer.neededInductanceMicrohenry / *figures.neededInductanceMicrohenry - 1),
                        std::abs(*finer.feedResistanceOhm / *figures.feedResistanceOhm - 1)});
    EXPECT_DOUBLE_EQ(*figures.convergencePercent, largest);
    RecordProperty("convergence_percent", std::to_string(largest));
    EXPECT_LT(largest, 5) << design.name << ": resonance " << resonance << " MHz, finer "
                          << *finer.resonanceMHz << "; L " << *figures.neededInductanceMicrohenry << " finer "
                          << *finer.neededInductanceMicrohenry << "; R " << *figures.feedResistanceOhm
                          << " finer " << *finer.feedResistanceOhm;
}

INSTANTIATE_TEST_SUITE_P(Designs, ModelAgainstNec2c, ::testing::ValuesIn(vx::testing::modelDesigns()),
                         [](const ::testing::TestParamInfo<ModelDesign>& param) { return param.param.name; });

// The first worked example, as a window would run it: on a worker thread, cancelled part way.
TEST(ModelCheckTest, ACancelFromAnotherThreadEndsTheRunAndLeavesNothing) {
    const vx::testing::TempFolder temporary;
    const vx::testing::ScopedEnv tmpdir("TMPDIR", temporary.path().string());
    const auto& design = vx::testing::modelDesigns()[0];
    ModelRun run(vx::testing::computed(design), design.units);
    std::atomic<bool> started{false};
    std::optional<vx::Result<vx::model::ModelResult>> result;
    std::thread worker([&] { result = run.run([&](const vx::model::ModelProgress&) { started = true; }); });
    while (!started) std::this_thread::sleep_for(5ms);
    std::this_thread::sleep_for(30ms);  // into the next nec2c run
    const auto cancelledAt = std::chrono::steady_clock::now();
    run.cancel();
    worker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, 1s);
    ASSERT_TRUE(result);
    ASSERT_FALSE(*result);
    EXPECT_EQ(result->reason(), vx::model::kCancelledText);
    EXPECT_TRUE(run.cancelled());
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path())) << "the model's folder outlived the run";
}

// The finer mesh's figures are nec2c's own for the finer deck: at F, and the crossing of its
// reactance with the designed coil at the resonance given.
TEST(ModelCheckTest, TheFinerMeshIsNec2csOwn) {
    const auto& design = vx::testing::modelDesigns()[0];
    const vx::Record record = vx::testing::computed(design);
    ModelOptions options;
    options.sweep.points = 2;
    const auto result = ModelRun(record, design.units, options).run();
    ASSERT_TRUE(result) << result.reason();
    const vx::model::FinerMesh& finer = result->finer;
    ASSERT_TRUE(finer.resonanceMHz && finer.neededInductanceMicrohenry && finer.feedResistanceOhm);
    ModelOptions fine = options;
    fine.mesh = finer.mesh;
    const auto deck = vx::model::deckOf(record, design.units, fine);
    ASSERT_TRUE(deck) << deck.reason();
    const std::string structure = structureOf(*deck);
    const double f = record[Field::F].toDouble();
    const auto atF = solvedByNec2c(structure + cards(0, 0, {f}));
    ASSERT_EQ(atF.size(), 1u);
    EXPECT_NEAR(*finer.feedResistanceOhm, atF[0].impedance.real(), 1e-4 * atF[0].impedance.real());
    EXPECT_NEAR(*finer.neededInductanceMicrohenry * 1e-6 * omegaOf(f), -atF[0].impedance.imag(),
                1e-4 * -atF[0].impedance.imag());
    // A thousandth either side the reactance is of either sign: the crossing is found to far better.
    const double r = *finer.resonanceMHz;
    const auto around =
        solvedByNec2c(structure + cards(record[Field::WR].toDouble(), record[Field::CI].toDouble() * 1e-6,
                                        {r * (1 - 1e-3), r * (1 + 1e-3)}));
    ASSERT_EQ(around.size(), 2u);
    EXPECT_LT(around[0].impedance.imag(), 0);
    EXPECT_GT(around[1].impedance.imag(), 0);
}

// A nec2c that fails in one of the runs going at once fails the check with its own words, and
// leaves nothing behind.
TEST(ModelCheckTest, AFailingRunAmongManyFailsTheCheckWithItsWords) {
    const vx::testing::TempFolder temporary;
    const vx::testing::FakePrograms fakes;
    const vx::testing::ScopedEnv tmpdir("TMPDIR", temporary.path().string());
    // The run at the scan's lowest frequency fails; the others take their time.
    fakes.addScript("nec2c",
                    "#!/bin/sh\nif grep -q 'FR 0 1 0 0 0.71 ' \"$2\"; then echo 'nec2c: out of memory' >&2; "
                    "exit 2; fi\nexec sleep 20\n");
    const auto& design = vx::testing::modelDesigns()[0];
    ModelOptions options;
    options.jobs = 4;
    const auto start = std::chrono::steady_clock::now();
    const auto result = ModelRun(vx::testing::computed(design), design.units, options).run();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.reason(), "nec2c ended with exit status 2: nec2c: out of memory");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "the other runs were stopped";
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
}

TEST(ModelCheckTest, RunsThatCannotBeDone) {
    const auto& design = vx::testing::modelDesigns()[0];
    const vx::Record record = vx::testing::computed(design);
    const auto empty = ModelRun(vx::Record(), vx::UnitSystem::Imperial).run();
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.kind(), vx::StatusKind::Invalid);

    ModelOptions missing;
    missing.program = "vx-test-no-such-nec2c";
    const auto without = ModelRun(record, design.units, missing).run();
    ASSERT_FALSE(without);
    EXPECT_EQ(without.kind(), vx::StatusKind::NotFound);
    EXPECT_EQ(without.reason(), vx::model::nec2cMissingText());

    for (const vx::model::FrequencyRange& range :
         {vx::model::FrequencyRange{8, 7, 5}, {-1, 7, 5}, {1, 7, 1}, {1, 7, 20000}}) {
        ModelOptions wrong;
        wrong.sweep = range;
        const auto refused = ModelRun(record, design.units, wrong).run();
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.kind(), vx::StatusKind::Invalid) << range.fromMHz << " to " << range.toMHz;
        wrong.sweep = {};
        wrong.scan = range;
        EXPECT_EQ(ModelRun(record, design.units, wrong).run().kind(), vx::StatusKind::Invalid);
    }
}

// A scan that holds no crossing: no resonance, and the figures at F all the same.
TEST(ModelCheckTest, NoResonanceWithinTheScan) {
    const auto& design = vx::testing::modelDesigns()[0];
    ModelOptions narrow;
    narrow.scan = {7, 9, 3};  // the resonance is near 14.7 MHz
    narrow.sweep = {7, 8, 2};
    const auto result = ModelRun(vx::testing::computed(design), design.units, narrow).run();
    ASSERT_TRUE(result) << result.reason();
    EXPECT_FALSE(result->figures.resonanceMHz);
    EXPECT_TRUE(result->figures.neededInductanceMicrohenry);
    ASSERT_EQ(result->sweep.size(), 2u);
    EXPECT_EQ(vx::model::figureText(vx::model::figureTable()[0], result->figures), "");
}

TEST(ModelCheckTest, TheDeckAndTheSweepAsFiles) {
    const vx::testing::TempFolder folder;
    const auto& design = vx::testing::modelDesigns()[0];
    const vx::Record record = vx::testing::computed(design);
    ASSERT_TRUE(vx::model::exportDeck(record, design.units, folder / "vx.nec"));
    EXPECT_EQ(vx::testing::slurp(folder / "vx.nec"), *vx::model::deckOf(record, design.units));
    EXPECT_TRUE(vx::testing::slurp(folder / "vx.nec").starts_with("CM VX antenna for 7.1 MHz"));
    const vx::Status nowhere = vx::model::exportDeck(record, design.units, folder / "missing" / "vx.nec");
    EXPECT_FALSE(nowhere);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    EXPECT_FALSE(vx::model::exportDeck(vx::Record(), design.units, folder / "empty.nec"));
    EXPECT_FALSE(std::filesystem::exists(folder / "empty.nec"));

    const vx::model::SweepPoint sweep[] = {{3.55, 0.75157, -9034.1, 2171920.5},
                                           {7.1, 0, -3345.1, std::nullopt}};
    ASSERT_TRUE(vx::model::writeSweepCsv(sweep, folder / "sweep.csv"));
    EXPECT_EQ(vx::testing::slurp(folder / "sweep.csv"),
              "frequency_mhz,r_ohm,x_ohm,swr_50\n"
              "3.55,0.75157,-9034.1,2.17192e+06\n"
              "7.1,0,-3345.1,\n");
    EXPECT_FALSE(vx::model::writeSweepCsv(sweep, folder / "missing" / "sweep.csv"));
}

TEST(ModelCheckTest, FigureTexts) {
    vx::model::ModelFigures figures;
    figures.resonanceMHz = 14.74216;
    figures.neededInductanceMicrohenry = 107.254;
    figures.feedResistanceOhm = 0.077534;
    figures.efficiencyPercent = -0.0001;
    figures.q = 61843.6;
    figures.qLoaded = 5919.49;
    figures.convergencePercent = 1.734;
    const std::map<std::string_view, std::string> expected = {
        {"MODEL_RESONANCE_MHZ", "14.742"},
        {"MODEL_L_NEEDED_UH", "107.25"},
        {"MODEL_R_FEED_OHM", "0.0775"},
        {"MODEL_EFFICIENCY_PERCENT", "0.00"},
        {"MODEL_Q", "61844"},
        {"MODEL_BW_KHZ", ""},
        {"MODEL_Q_LOADED", "5919"},
        {"MODEL_BW_LOADED_KHZ", ""},
        {"MODEL_CONVERGENCE_PERCENT", "1.73"},
    };
    ASSERT_EQ(vx::model::figureTable().size(), expected.size());
    for (const auto& figure : vx::model::figureTable())
        EXPECT_EQ(vx::model::figureText(figure, figures), expected.at(figure.key)) << figure.key;
}

// What the first worked example's figures come to for the builder, without a run: the figures
// the model gives it, wound on its former and driven with 100 W.
TEST(ModelCheckTest, BuilderFiguresBesideTheCalculators) {
    const auto& design = vx::testing::modelDesigns()[0];
    const vx::Record record = vx::testing::computed(design);
    vx::model::ModelFigures figures;
    figures.neededInductanceMicrohenry = 107.25;
    figures.feedResistanceOhm = 0.0775;
    const vx::model::BuilderFigures built = vx::model::builderFigures(record, design.units, &figures, 100);
    EXPECT_EQ(vx::figureText(built.calculatorCoil, vx::windingFigures()[0]), "28.60");
    EXPECT_EQ(vx::figureText(built.modelCoil, vx::windingFigures()[0]), "91.46");
    EXPECT_EQ(vx::figureText(built.modelCoil, vx::windingFigures()[1]), "68.99");
    const auto text = [](const vx::PowerFigures& power, std::size_t row) {
        return vx::model::figureText(vx::model::powerFigureTable()[row], power);
    };
    EXPECT_EQ(text(built.calculatorPower, 0), "0.910");
    EXPECT_EQ(text(built.calculatorPower, 1), "1002");
    EXPECT_EQ(text(built.modelPower, 0), "11.113");
    EXPECT_EQ(text(built.modelPower, 1), "53171");
    EXPECT_EQ(text(built.modelPower, 2), "75195");
    EXPECT_EQ(text(built.modelPower, 3), "90.43");
    EXPECT_EQ(built.warnings, (std::vector<std::string_view>{"near-self-resonance", "high-voltage"}));
    const std::string meaning = vx::model::highVoltageMeaning(built);
    EXPECT_TRUE(
        meaning.starts_with("At 100 W the tuning coil has 75.2 kV peak across it by the model's figures,"))
        << meaning;
    EXPECT_NE(meaning.find("(75 mm here)"), std::string::npos) << meaning;

    // Before a run, or at 1 W, the calculator's side alone and no warning.
    const vx::model::BuilderFigures before = vx::model::builderFigures(record, design.units, nullptr, 100);
    EXPECT_FALSE(before.modelCoil.turns);
    EXPECT_FALSE(before.modelPower.feedCurrent);
    EXPECT_TRUE(before.warnings.empty());
    EXPECT_EQ(vx::model::highVoltageMeaning(before), "");
    EXPECT_TRUE(vx::model::builderFigures(record, design.units, &figures, 0.1).warnings ==
                std::vector<std::string_view>{"near-self-resonance"});
    // The short dipole beside the radiation resistance.
    EXPECT_EQ(vx::model::referenceText(vx::model::figureTable()[2], record, design.units), "0.0606");
    EXPECT_EQ(vx::model::calculatedText(vx::model::figureTable()[6], record), "17.40");
}

}  // namespace
