// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The design window as a form, without widgets: the fields in screen order with their labels
// and tips in both unit systems, the sections, the buttons' captions, the texts in which the
// Imperial and the Metric window differ, and the fixed texts. The desktop window and the web
// page both build themselves from these tables.

#include <cstdint>
#include <span>
#include <string_view>

#include "calc/Calc.h"
#include "calc/Record.h"

namespace vx::form {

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

std::string_view labelOf(const FieldRow& row, UnitSystem units);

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
const ButtonDef& designButton(ButtonId id);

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
inline constexpr std::string_view kErrorCaption = "VX Error Message";
inline constexpr std::string_view kFactorMessage =
    "Invalid figure. Valid values are between|1 and 99. Please re-enter";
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

// The Help tab's text and its two notes.
extern const std::string_view kHelpText;
extern const std::string_view kHelpDrawingNote;
extern const std::string_view kHelpLengthNote;

}  // namespace vx::form
