// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The design record: one table of fields that files, windows, report and the command line read.

#include <array>
#include <bitset>
#include <cassert>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "calc/Decimal.h"

namespace vx {

// Fields in their declared order, then the working values PCWD and WR that the
// calculation stores like fields (PCWD goes into the design file, WR into the results file).
enum class Field : std::uint8_t {
    F,
    RFR,
    AF,
    RR,
    MRR,
    CD,
    LD,
    C,
    XC,
    BW,
    Q,
    TL,
    MBW,
    V,
    WD,
    SP,
    TPI,
    EWC,
    ECC,
    CI,
    NT,
    CL,
    LW,
    CCL,
    CCD,
    PWL,
    LPW,
    PCCD,
    PCNT,
    RAT,
    FAC,
    AE,
    DBL,
    SCT,
    SCL,
    SCI,
    SCD,
    SCWL,
    SCWD,
    XSC,
    DPS,
    PCWD,
    WR,
};
inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(Field::WR) + 1;

// Digits and places of a field; it holds magnitudes up to 10^(digits-places) minus one unit.
struct Shape {
    std::uint8_t digits;
    std::uint8_t places;
    Decimal largest() const;
};

enum class Role : std::uint8_t {
    In,       // the user enters it
    Out,      // the calculation writes it
    Kept,     // only travels with the design file
    Working,  // a working value of the calculation, not shown in the window
};

// What a field measures; lengths follow the unit system (inches or millimetres).
enum class Quantity : std::uint8_t {
    Frequency,
    Length,
    PerLength,
    Capacitance,
    Reactance,
    Resistance,
    Bandwidth,
    Inductance,
    Turns,
    Percent,
    Ratio,
    Factor,
    Decibel,
    Degrees,
    None,
};

struct FieldDef {
    Field field;
    std::string_view key;  // design file key and control name ("CD" for ?CD)
    Shape shape;
    std::string_view picture;  // display and entry picture, empty when the window has no control
    Role role;
    Quantity quantity;
    std::string_view meaning;
};

// The design file's keys 1 to 42 in their order: the record order with PCWD between
// PCNT and RAT. Key 43, the unit key "Metric", is not a field.
inline constexpr std::array<Field, 42> kDesignFileFields{
    Field::F,    Field::RFR,  Field::AF,  Field::RR,   Field::MRR,  Field::CD,  Field::LD,
    Field::C,    Field::XC,   Field::BW,  Field::Q,    Field::TL,   Field::MBW, Field::V,
    Field::WD,   Field::SP,   Field::TPI, Field::EWC,  Field::ECC,  Field::CI,  Field::NT,
    Field::CL,   Field::LW,   Field::CCL, Field::CCD,  Field::PWL,  Field::LPW, Field::PCCD,
    Field::PCNT, Field::PCWD, Field::RAT, Field::FAC,  Field::AE,   Field::DBL, Field::SCT,
    Field::SCL,  Field::SCI,  Field::SCD, Field::SCWL, Field::SCWD, Field::XSC, Field::DPS,
};

const std::array<FieldDef, kFieldCount>& fieldTable();
const FieldDef& fieldDef(Field field);
// Key lookup without regard to letter case.
std::optional<Field> fieldByKey(std::string_view key);

class Record {
public:
    // A new record has every field zero.
    Record() = default;

    const Decimal& get(Field field) const { return values_[index(field)]; }
    const Decimal& operator[](Field field) const { return get(field); }

    // Stores with the field's places (half away from zero). A value beyond the field's
    // capacity saturates at its largest magnitude, keeping the sign, and the field is
    // marked saturated until its next store. Returns false when it saturated.
    bool set(Field field, const Decimal& value);

    bool saturated(Field field) const { return saturated_.test(index(field)); }
    std::vector<Field> saturatedFields() const;

    friend bool operator==(const Record&, const Record&) = default;

private:
    static std::size_t index(Field field) {
        assert(static_cast<std::size_t>(field) < kFieldCount);  // a Field made from a number
        return static_cast<std::size_t>(field);
    }
    std::array<Decimal, kFieldCount> values_{};
    std::bitset<kFieldCount> saturated_;
};

}  // namespace vx
