// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Designs the model tests share, computed as the design window computes them, and nec2c run on a
// deck as a user would run it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "calc/Calc.h"
#include "calc/Record.h"
#include "model/NecOutput.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace vx::testing {

struct ModelDesign {
    const char* name;
    UnitSystem units;
    std::vector<std::pair<Field, const char*>> entries;
};

// A failure names the design, not its bytes.
inline void PrintTo(const ModelDesign& design, std::ostream* out) {
    *out << design.name;
}

// Imperial and Metric, short and long cylinders, 3.6 to 21 MHz.
inline const std::vector<ModelDesign>& modelDesigns() {
    static const std::vector<ModelDesign> designs = {
        {"ImperialFirstWorkedExample",
         UnitSystem::Imperial,
         {{Field::F, "7.1"},
          {Field::CD, "2"},
          {Field::LD, "6"},
          {Field::WD, "0.04"},
          {Field::SP, "0.04"},
          {Field::CCD, "1.5"}}},
        {"ImperialShort",
         UnitSystem::Imperial,
         {{Field::F, "14.2"},
          {Field::CD, "1.5"},
          {Field::LD, "2"},
          {Field::WD, "0.04"},
          {Field::SP, "0.05"},
          {Field::CCD, "1"}}},
        {"ImperialLong",
         UnitSystem::Imperial,
         {{Field::F, "3.6"},
          {Field::CD, "3"},
          {Field::LD, "15"},
          {Field::WD, "0.05"},
          {Field::SP, "0.06"},
          {Field::CCD, "2"}}},
        {"MetricLong",
         UnitSystem::Metric,
         {{Field::F, "14.2"},
          {Field::CD, "40"},
          {Field::LD, "12"},
          {Field::WD, "1"},
          {Field::SP, "1.2"},
          {Field::CCD, "30"}}},
        {"MetricShort",
         UnitSystem::Metric,
         {{Field::F, "21"},
          {Field::CD, "30"},
          {Field::LD, "3"},
          {Field::WD, "1.2"},
          {Field::SP, "1.5"},
          {Field::CCD, "25"}}},
    };
    return designs;
}

inline Record computed(const ModelDesign& design) {
    Record record;
    for (const auto& [field, text] : design.entries) record.set(field, *Decimal::fromText(text));
    fullRecalculation(record, design.units);
    return record;
}

// nec2c's input impedances for a deck, run in a folder of its own.
inline std::vector<model::InputImpedance> solvedByNec2c(std::string_view deck) {
    const TempFolder folder;
    spit(folder / "deck.nec", std::string(deck));
    const ProgramRun run = runTool("nec2c", {"-i", "deck.nec", "-o", "deck.out"}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    auto impedances = model::readInputImpedances(slurp(folder / "deck.out"));
    EXPECT_TRUE(impedances) << impedances.reason();
    return impedances ? *impedances : std::vector<model::InputImpedance>();
}

}  // namespace vx::testing
