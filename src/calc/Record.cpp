// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/Record.h"

#include <algorithm>
#include <cctype>

namespace vx {

namespace {

constexpr Shape k94{9, 4};
constexpr Shape k72{7, 2};
constexpr Shape k73{7, 3};
constexpr Shape k74{7, 4};

using enum Field;
using enum Role;
using enum Quantity;

const std::array<FieldDef, kFieldCount> kTable{{
    {F, "F", k94, "n11.3", In, Frequency, "operating (centre) frequency"},
    {RFR, "RFR", k72, "", Kept, None, "kept with the design, never computed or shown"},
    {AF, "AF", k72, "", Kept, None, "kept with the design, never computed or shown"},
    {RR, "RR", k72, "", Out, Resistance, "radiation resistance from the cylinder's bandwidth"},
    {MRR, "MRR", k73, "n-10.2", Out, Resistance, "radiation resistance from the measured bandwidth"},
    {CD, "CD", k72, "n6.2", In, Length, "outside diameter of each cylinder"},
    {LD, "LD", k72, "n6.1", In, Ratio, "cylinder length-to-diameter ratio"},
    {C, "C", k72, "n10.2", Out, Capacitance, "cylinder capacitance"},
    {XC, "XC", k72, "n-10.2", Out, Reactance, "reactance of C at F"},
    {BW, "BW", k72, "n10", Out, Bandwidth, "3 dB bandwidth"},
    {Q, "Q", k72, "n10.2", Out, None, "quality factor"},
    {TL, "TL", k72, "n-10.2", Out, Length, "total length of the antenna"},
    {MBW, "MBW", k72, "n-10", In, Bandwidth, "measured bandwidth (2:1 VSWR points)"},
    {V, "V", k94, "n-8.2", Out, Percent, "variance of the radiation resistance from 120 ohms"},
    {WD, "WD", k74, "n6.3", In, Length, "wire diameter (all coils)"},
    {SP, "SP", k74, "n6.3", In, Length, "wire spacing, centre to centre (all coils)"},
    {TPI, "TPI", k72, "n8.2", Out, PerLength, "turns per inch, or per millimetre"},
    {EWC, "EWC", k72, "n10.2", Out, Capacitance, "cylinder-to-wire capacitance"},
    {ECC, "ECC", k72, "n-10.2", Out, Capacitance, "estimated coil capacitance"},
    {CI, "CI", k72, "n-10.2", Out, Inductance, "tuning coil inductance"},
    {NT, "NT", k72, "n-10.2", Out, Turns, "tuning coil turns"},
    {CL, "CL", k72, "n-10.2", Out, Length, "tuning coil length"},
    {LW, "LW", k72, "n-10.2", Out, Length, "length of wire for the tuning coil"},
    {CCL, "CCL", k72, "n-10.1", Out, Length, "length of one cylinder"},
    {CCD, "CCD", k72, "n8.2", In, Length, "tuning coil diameter"},
    {PWL, "PWL", k74, "n-8.2", Out, Percent, "total length as a percentage of the wavelength"},
    {LPW, "LPW", k72, "n-10.2", Out, Length, "length of the phasing wire"},
    {PCCD, "PCCD", k72, "n-10.2", In, Length, "phasing coil diameter"},
    {PCNT, "PCNT", k72, "n-10.2", Out, Turns, "phasing coil turns"},
    {RAT, "RAT", k72, "", Out, Ratio, "ratio of coil length to cylinder length"},
    {FAC, "FAC", k72, "n-10.2", In, Factor, "capacitance factor"},
    {AE, "AE", k74, "n-9.2", Out, Percent, "antenna efficiency"},
    {DBL, "DBL", k74, "n-9.2", Out, Decibel, "loss"},
    {SCT, "SCT", k72, "n-10.2", Out, Turns, "source coil turns"},
    {SCL, "SCL", k72, "n-10.2", Out, Length, "source coil length"},
    {SCI, "SCI", k72, "n-10.2", Out, Inductance, "source coil inductance"},
    {SCD, "SCD", k72, "n-10.2", In, Length, "source coil diameter"},
    {SCWL, "SCWL", k72, "n-10.2", Out, Length, "length of wire for the source coil"},
    {SCWD, "SCWD", k73, "n-8.3", Out, Length, "source coil wire diameter"},
    {XSC, "XSC", k72, "n-10.2", Out, Reactance, "reactance of the source coil at F"},
    {DPS, "DPS", k72, "n-4.1", In, Degrees, "degrees of phase of the source coil"},
    {PCWD, "PCWD", k73, "", Working, Length, "phasing coil wire diameter"},
    {WR, "WR", k74, "", Working, Resistance, "high-frequency resistance of the tuning coil wire"},
}};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::toupper(x) == std::toupper(y); });
}

}  // namespace

const std::array<FieldDef, kFieldCount>& fieldTable() {
    return kTable;
}

const FieldDef& fieldDef(Field field) {
    assert(static_cast<std::size_t>(field) < kFieldCount);  // a Field made from a number
    return kTable[static_cast<std::size_t>(field)];
}

std::optional<Field> fieldByKey(std::string_view key) {
    for (const auto& def : kTable) {
        if (equalsIgnoringCase(def.key, key)) return def.field;
    }
    return std::nullopt;
}

Decimal Shape::largest() const {
    // 10^(digits - places) less one unit of the last place.
    std::int64_t whole = 1;
    std::int64_t unit = 1;
    for (int i = 0; i < digits; ++i) whole *= 10;
    for (int i = 0; i < places; ++i) unit *= 10;
    return Decimal::fromInt(whole - 1) / Decimal::fromInt(unit);
}

bool Record::set(Field field, const Decimal& value) {
    static const std::array<Decimal, kFieldCount> largest = [] {
        std::array<Decimal, kFieldCount> out;
        // At the field's own places, so that a store compares without aligning scales.
        for (const auto& def : kTable) out[index(def.field)] = def.shape.largest().rounded(def.shape.places);
        return out;
    }();
    const std::size_t i = index(field);
    const Decimal stored = value.rounded(kTable[i].shape.places);
    if (stored.abs() > largest[i]) {
        values_[i] = stored.sign() < 0 ? -largest[i] : largest[i];
        saturated_.set(i);
        return false;
    }
    values_[i] = stored;
    saturated_.reset(i);
    return true;
}

std::vector<Field> Record::saturatedFields() const {
    std::vector<Field> out;
    for (const auto& def : kTable) {
        if (saturated(def.field)) out.push_back(def.field);
    }
    return out;
}

}  // namespace vx
