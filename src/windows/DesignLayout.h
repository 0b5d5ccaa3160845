// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the design window shows, as tables: the fields in screen order with their labels
// and tips, the buttons with their keys, and the few texts in which the Imperial and the
// Metric window differ. The window builds itself from these; nothing is written twice.

#include <QFont>
#include <QKeySequence>
#include <QRect>
#include <QString>
#include <cstdint>
#include <span>
#include <string_view>

#include "calc/Calc.h"
#include "calc/Record.h"
#include "windows/DialogUnits.h"

namespace vx::windows {

// A font asked for by its face name, with an installed face as fallback.
QFont windowFont(int pointSize = 8, bool bold = false);
QFont headingFont();  // the rounded face of the window heading, 16 point

enum class Section : std::uint8_t { Cylinder, SourceCoil, TuningCoil, PhasingCoil };
enum class Column : std::uint8_t { Middle, Right };

struct SectionDef {
    Section section;
    Column column;
    std::string_view heading;
};
std::span<const SectionDef> designSections();

struct FieldRow {
    Field field;
    Section section;
    std::string_view imperialLabel;
    std::string_view metricLabel;  // empty when the Metric window uses the Imperial label
    std::string_view tip;          // lines separated by '\n'; empty for none
};
// Every field with a control, in screen order (column by column, top to bottom).
std::span<const FieldRow> designFieldRows();
const FieldRow* designFieldRow(Field field);

// Fields the user types into: the entries of the field table, and SCWL, which takes
// typing but has no action of its own and keeps the normal weight.
bool isTypedField(Field field);
bool isBoldField(Field field);

QString fieldLabel(const FieldRow& row, UnitSystem units);

enum class ButtonId : std::uint8_t {
    Select,     // ?BUTTON10
    Recalc,     // ?RECALCBUTTON
    Save,       // ?OKBUTTON
    Print,      // ?BUTTON7
    Mail,       // ?BUTTON8
    Forum,      // ?FORUMBUTTON
    Excel,      // ?EXCELBUTTON
    Email,      // ?EMAILBUTTON
    Close,      // ?CANCELBUTTON
    HelpForum,  // ?BUTTON9
};

struct ButtonDef {
    ButtonId id;
    std::string_view control;  // object name of the button, as the controls are known
    std::string_view caption;
    std::string_view tip;  // lines separated by '\n'
};
std::span<const ButtonDef> designButtons();
const ButtonDef& designButton(ButtonId id);

// The window's keys: one table, used for the shortcuts, for the queued presses and for what the
// buttons tell of their keys (their tips, "Save (F2)", and their key binding for screen readers).
struct ShortcutDef {
    ButtonId button;
    Qt::Key key;
    std::string_view what;  // what the key does, as the tip names it
};
std::span<const ShortcutDef> designShortcuts();
Qt::Key shortcutKey(ButtonId id);
// The key that does what the button does: its own, or for ?BUTTON9 the F8 it presses. Null
// for a button without one.
const ShortcutDef* buttonShortcut(ButtonId id);

// Everything in which the two windows differ besides the labels.
struct UnitVariant {
    UnitSystem units;
    std::uint8_t unitFlagOnOpening;
    std::uint8_t acceptedUnitKey;  // the unit key of the designs this window is made for
    std::string_view title;
    std::string_view heading;
    std::string_view unitLine;
    int unitLinePointSize;
    std::string_view note;
    std::string_view loadedUnitLine;    // after loading a design of this unit system
    std::string_view wrongUnitLine;     // after loading a design of the other one
    std::string_view wrongUnitMessage;  // '|' starts a new line
};
const UnitVariant& unitVariant(UnitSystem units);

// Fixed texts of the window.
inline constexpr std::string_view kEditNote =
    "Entries in Bold are those you can change. All others are read only.";
inline constexpr std::string_view kSpecificationsTab = "   Specifications";
inline constexpr std::string_view kHelpTab = "   Help";
inline constexpr std::string_view kHelpHeading = "General Help File";
inline constexpr std::string_view kOpenTitle = "Choose File to Open";
inline constexpr std::string_view kOpenFilterName = "Antenna Ini Files M = Metric";
inline constexpr std::string_view kOpenFilterPattern = "*.ini";
inline constexpr std::string_view kFactorMessage =
    "Invalid figure. Valid values are between|1 and 99. Please re-enter";
// The capacitance factor check: 1 to 99, both included (the design window and the band sweep).
inline bool factorInRange(const Decimal& value) {
    return value >= Decimal::fromInt(1) && value <= Decimal::fromInt(99);
}
// After the user file's reason, when the designer of a results line cannot be read.
inline constexpr std::string_view kSaveWithoutDesigner =
    "||The results line in vx.csv names the designer of the first profile. Save the design "
    "without a designer?";
inline constexpr std::string_view kMetricPrintMessage =
    "You are printing a metric|antenna. Measurements will default to mm.";
// The marks of a field whose value is not shown as it is, each with its own tip.
inline constexpr std::string_view kSaturatedTip = "value exceeds the field's capacity";
inline constexpr std::string_view kOverflowTip = "value too wide for this field to show";
inline constexpr std::string_view kNegativeHiddenTip = "value is negative; this field shows no minus sign";

QString helpText();
QString helpDrawingNote();
QString helpLengthNote();

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace vx::windows
