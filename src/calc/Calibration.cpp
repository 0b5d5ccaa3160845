// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/Calibration.h"

#include <algorithm>
#include <map>
#include <optional>

namespace vx {

namespace {

using enum Field;

constexpr int kFactors = static_cast<int>(kHighestFactorHundredths - kLowestFactorHundredths) + 1;

Decimal factorAt(int index) {
    return Decimal::fromInt(kLowestFactorHundredths + index) / Decimal::fromInt(100);
}

// The tuning-coil turns of the design recalculated at each factor, each recalculation run once.
class TurnsByFactor {
public:
    TurnsByFactor(const Record& design, UnitSystem units) : design_(design), units_(units) {}

    Record recalculated(int index) {
        Record r = design_;
        r.set(FAC, factorAt(index));
        fullRecalculation(r, units_);
        ++recalculations_;
        turns_[index] = r[NT];
        return r;
    }

    const Decimal& at(int index) {
        const auto found = turns_.find(index);
        if (found != turns_.end()) return found->second;
        recalculated(index);
        return turns_[index];
    }

    // The first index in [from, to) whose turns are `past` (`to` when none is); once past, the
    // turns of every higher index are, as they rise with the factor over that range.
    template <class Past>
    int firstWhere(int from, int to, Past past) {
        while (from < to) {
            const int middle = from + (to - from) / 2;
            if (past(at(middle))) {
                to = middle;
            } else {
                from = middle + 1;
            }
        }
        return from;
    }

    int recalculations() const { return recalculations_; }

private:
    const Record& design_;
    UnitSystem units_;
    std::map<int, Decimal> turns_;
    int recalculations_ = 0;
};

// The turns rise with the factor when every step between them does: a larger factor gives a
// smaller coil capacitance (C not negative), a smaller total capacitance that stays above zero
// gives a larger inductance, and a larger inductance more turns (spacing and diameter not
// negative). `top` is the design at factor 99, where the total capacitance is smallest.
bool turnsRiseWithFactor(const Record& top) {
    if (top[C].sign() < 0 || top[SP].sign() < 0 || top[CCD].sign() < 0) return false;
    return top[F].isZero() || ((top[C] + top[EWC]) + top[ECC]).sign() > 0;
}

// The factor index nearest to `present` within [first, last]; its distance in hundredths.
std::pair<int, std::int64_t> nearestWithin(int first, int last, std::int64_t present) {
    const std::int64_t at = std::clamp<std::int64_t>(present, first, last);
    return {static_cast<int>(at), at > present ? at - present : present - at};
}

}  // namespace

std::string_view reachName(Reach reach) {
    switch (reach) {
        case Reach::Below:
            return "below";
        case Reach::Inside:
            return "inside";
        case Reach::Above:
            return "above";
    }
    return "";
}

Calibration calibrateFactor(const Record& design, UnitSystem units, const Decimal& measuredTurns) {
    const Decimal& t = measuredTurns;
    // The present factor as the recalculation guard leaves it, as an index of hundredths.
    const Decimal present = design[FAC] < Decimal::fromInt(1) ? Decimal::fromInt(2) : design[FAC];
    const std::int64_t presentIndex = (present * Decimal::fromInt(100)).toInt64() - kLowestFactorHundredths;

    TurnsByFactor turns(design, units);
    const Record top = turns.recalculated(kFactors - 1);

    // Each candidate is a factor index; the best is nearest in turns, then nearest to the
    // present factor, then the smaller.
    struct Best {
        int index = -1;
        Decimal distance;
        std::int64_t fromPresent = 0;
    } best;
    auto consider = [&](int index, const Decimal& distance, std::int64_t fromPresent) {
        if (best.index < 0 || distance < best.distance ||
            (distance == best.distance &&
             (fromPresent < best.fromPresent || (fromPresent == best.fromPresent && index < best.index)))) {
            best = {index, distance, fromPresent};
        }
    };

    Calibration result;
    if (turnsRiseWithFactor(top)) {
        const Decimal lowest = turns.at(0);
        const Decimal highest = turns.at(kFactors - 1);
        result.reach = t < lowest ? Reach::Below : t > highest ? Reach::Above : Reach::Inside;
        // The flat stretch at or just above the measured turns, and the one just below them.
        const int first = turns.firstWhere(0, kFactors, [&](const Decimal& n) { return n >= t; });
        std::optional<Decimal> above, below;
        if (first < kFactors) above = turns.at(first) - t;
        if (first > 0) below = t - turns.at(first - 1);
        const bool takeAbove = above && (!below || *above <= *below);
        const bool takeBelow = below && (!above || *below <= *above);
        if (takeAbove) {
            // The stretch runs from `first` on; its far end matters only beyond the present factor.
            int last = first;
            if (presentIndex > first) {
                const Decimal value = turns.at(first);
                last = turns.firstWhere(first, kFactors, [&](const Decimal& n) { return n > value; }) - 1;
            }
            const auto [index, fromPresent] = nearestWithin(first, last, presentIndex);
            consider(index, *above, fromPresent);
        }
        if (takeBelow) {
            const int last = first - 1;
            int start = last;
            if (presentIndex < last) {
                const Decimal value = turns.at(last);
                start = turns.firstWhere(0, last, [&](const Decimal& n) { return n >= value; });
            }
            const auto [index, fromPresent] = nearestWithin(start, last, presentIndex);
            consider(index, *below, fromPresent);
        }
    } else {
        // Outside the design's physical range the turns need not rise: every factor is tried.
        Decimal lowest = turns.at(0);
        Decimal highest = lowest;
        for (int i = 0; i < kFactors; ++i) {
            const Decimal& n = turns.at(i);
            lowest = std::min(lowest, n);
            highest = std::max(highest, n);
            consider(i, (n - t).abs(), i > presentIndex ? i - presentIndex : presentIndex - i);
        }
        result.reach = t < lowest ? Reach::Below : t > highest ? Reach::Above : Reach::Inside;
    }
    result.factor = factorAt(best.index);
    result.turns = turns.at(best.index);
    result.recalculations = turns.recalculations();
    return result;
}

}  // namespace vx
