// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The measurements log: what a builder measured on an antenna built to a design, kept in the user
// file (UserFile) beside the designer profiles. An entry belongs to a design by its unit system
// and its entries: the antenna as built, so a design reopened from its file finds its log. The
// capacitance factor and the measured bandwidth are not among them: the factor is what the log
// calibrates and the bandwidth is a measurement, and changing either builds no other antenna.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Status.h"
#include "calc/Calc.h"
#include "calc/Decimal.h"
#include "calc/Record.h"

namespace vx::shell {

enum class BandwidthKind : std::uint8_t { None, Swr2, ThreeDb };
// "swr2" and "3db", as the file and the command line write them; empty for None.
std::string_view bandwidthKindName(BandwidthKind kind);
std::optional<BandwidthKind> bandwidthKindByName(std::string_view name);
// "2:1 SWR" and "3 dB", as the windows and the sheet show them.
std::string_view bandwidthKindWords(BandwidthKind kind);

inline constexpr std::size_t kNoteWidth = 200;  // characters of a note

struct Measurement {
    std::int64_t id = 0;
    std::string date;                     // YYYY-MM-DD
    Decimal turns;                        // wound, after pruning; 2 places
    Decimal resonanceMHz;                 // 4 places
    std::optional<Decimal> bandwidthKHz;  // 2 places, with its kind
    BandwidthKind bandwidthKind = BandwidthKind::None;
    std::optional<Decimal> swr;  // at resonance; 2 places, 1 or more
    std::string note;
};

// Ok for an entry that can be stored; Invalid, naming the figure and what it takes, otherwise:
// a calendar date, turns and a resonance above 0 (a bandwidth above 0 with its kind, an SWR of 1
// or more) within their places, and a note of at most kNoteWidth characters that passes the
// same check as a designer name.
Status checkMeasurement(const Measurement& entry);

// Today's date as YYYY-MM-DD, in local time.
std::string todayIsoDate();

// The design an entry belongs to.
struct DesignKey {
    UnitSystem units = UnitSystem::Imperial;
    std::string entries;  // "F=7.1 CD=2 LD=6 WD=0.04 SP=0.04 CCD=1.5 PCCD=2 SCD=1.5 DPS=6"
    friend bool operator==(const DesignKey&, const DesignKey&) = default;
};
// The key of a design as a full recalculation leaves it (its defaults filled in), so the same
// entries typed or loaded from a file give one key.
DesignKey designKeyOf(const Record& design, UnitSystem units);
// "imperial" or "metric".
std::string_view unitsName(UnitSystem units);

struct LoggedMeasurement {
    DesignKey design;
    Measurement entry;
};

}  // namespace vx::shell
