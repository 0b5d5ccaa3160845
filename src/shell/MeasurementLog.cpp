// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/MeasurementLog.h"

#include <array>
#include <charconv>
#include <ctime>

#include "base/Text.h"
#include "shell/UserFile.h"

namespace vx::shell {

namespace {

using enum Field;

// The entries that make the antenna as built.
constexpr std::array<Field, 9> kBuiltFrom = {F, CD, LD, WD, SP, CCD, PCCD, SCD, DPS};

bool withinPlaces(const Decimal& value, int places) {
    return value.rounded(places) == value;
}

Status refused(std::string text) {
    return Status::failure(StatusKind::Invalid, std::move(text));
}

// Above 0 (or at least `lowest`), below `limit`, with at most `places` places.
Status checkFigure(const Decimal& value, std::string_view what, const Decimal& lowest, bool lowestTaken,
                   const Decimal& limit, int places) {
    const bool low = lowestTaken ? value < lowest : value <= lowest;
    if (low || value >= limit || !withinPlaces(value, places)) {
        return refused(std::string(what) + " must be " + (lowestTaken ? "at least " : "above ") +
                       lowest.toPlainText() + " and below " + limit.toPlainText() + ", with at most " +
                       std::to_string(places) + " decimal places.");
    }
    return Status::ok();
}

bool leapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool calendarDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    auto number = [&](std::size_t from, std::size_t count, int& out) {
        for (std::size_t i = from; i < from + count; ++i)
            if (text[i] < '0' || text[i] > '9') return false;
        return std::from_chars(text.data() + from, text.data() + from + count, out).ec == std::errc();
    };
    int year = 0, month = 0, day = 0;
    if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day)) return false;
    if (year < 1900 || month < 1 || month > 12 || day < 1) return false;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int days = month == 2 && leapYear(year) ? 29 : kDays[month - 1];
    return day <= days;
}

std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

}  // namespace

std::string_view bandwidthKindName(BandwidthKind kind) {
    switch (kind) {
        case BandwidthKind::Swr2:
            return "swr2";
        case BandwidthKind::ThreeDb:
            return "3db";
        case BandwidthKind::None:
            break;
    }
    return "";
}

std::optional<BandwidthKind> bandwidthKindByName(std::string_view name) {
    for (BandwidthKind kind : {BandwidthKind::Swr2, BandwidthKind::ThreeDb})
        if (name == bandwidthKindName(kind)) return kind;
    return std::nullopt;
}

std::string_view bandwidthKindWords(BandwidthKind kind) {
    switch (kind) {
        case BandwidthKind::Swr2:
            return "2:1 SWR";
        case BandwidthKind::ThreeDb:
            return "3 dB";
        case BandwidthKind::None:
            break;
    }
    return "";
}

Status checkMeasurement(const Measurement& e) {
    if (!calendarDate(e.date))
        return refused("The date must be a calendar date written YYYY-MM-DD, from 1900 on.");
    const Decimal zero;
    if (Status s = checkFigure(e.turns, "The turns", zero, false, Decimal::fromInt(100000), 2); !s) return s;
    if (Status s =
            checkFigure(e.resonanceMHz, "The resonance in MHz", zero, false, Decimal::fromInt(100000), 4);
        !s)
        return s;
    if (e.bandwidthKHz.has_value() != (e.bandwidthKind != BandwidthKind::None))
        return refused("A bandwidth needs its kind (2:1 SWR or 3 dB), and a kind its bandwidth.");
    if (e.bandwidthKHz) {
        if (Status s = checkFigure(*e.bandwidthKHz, "The bandwidth in kHz", zero, false,
                                   Decimal::fromInt(100000), 2);
            !s)
            return s;
    }
    if (e.swr) {
        if (Status s = checkFigure(*e.swr, "The SWR", Decimal::fromInt(1), true, Decimal::fromInt(100), 2);
            !s)
            return s;
    }
    if (Status s = checkStoredText(e.note, "A note"); !s) return s;
    if (characters(e.note) > kNoteWidth)
        return refused("A note can hold " + std::to_string(kNoteWidth) + " characters at most.");
    return Status::ok();
}

std::string todayIsoDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

DesignKey designKeyOf(const Record& design, UnitSystem units) {
    Record r = design;
    fullRecalculation(r, units);
    DesignKey key{units, {}};
    for (Field field : kBuiltFrom) {
        if (!key.entries.empty()) key.entries += ' ';
        key.entries += std::string(fieldDef(field).key) + '=' + r[field].toPlainText();
    }
    return key;
}

std::string_view unitsName(UnitSystem units) {
    return units == UnitSystem::Metric ? "metric" : "imperial";
}

}  // namespace vx::shell
