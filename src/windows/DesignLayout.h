// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the design window shows: the form's tables (form/DesignForm.h, which the web page
// shares), the window's fonts and its keys. The window builds itself from these; nothing is
// written twice.

#include <QFont>
#include <QKeySequence>
#include <QRect>
#include <QString>
#include <cstdint>
#include <span>
#include <string_view>

#include "calc/Calc.h"
#include "calc/Record.h"
#include "form/DesignForm.h"
#include "windows/DialogUnits.h"

namespace vx::windows {

// A font asked for by its face name, with an installed face as fallback.
QFont windowFont(int pointSize = 8, bool bold = false);
QFont headingFont();  // the rounded face of the window heading, 16 point

// The window's form, shared with the web page.
using form::ButtonDef;
using form::ButtonId;
using form::Column;
using form::designButton;
using form::designFieldRow;
using form::designFieldRows;
using form::designSections;
using form::FieldRow;
using form::isBoldField;
using form::isTypedField;
using form::Section;
using form::SectionDef;
using form::unitVariant;
using form::UnitVariant;

QString fieldLabel(const FieldRow& row, UnitSystem units);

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

using form::kEditNote;
using form::kFactorMessage;
using form::kHelpHeading;
using form::kHelpTab;
using form::kMetricPrintMessage;
using form::kNegativeHiddenTip;
using form::kOpenFilterName;
using form::kOpenFilterPattern;
using form::kOpenTitle;
using form::kOverflowTip;
using form::kSaturatedTip;
using form::kSaveWithoutDesigner;
using form::kSpecificationsTab;
// The open dialog's Cancel when the window opens: cancelling there gives an empty design.
inline constexpr std::string_view kNewDesign = "New design";
// Where the window's files go, under the unit line.
inline constexpr std::string_view kWorkingFolderLine = "Files go to: ";
// A save whose file holds another design: "Replace", "Save under another name…" or "Cancel".
inline constexpr std::string_view kReplaceCaption = "Replace Design?";
inline constexpr std::string_view kSaveAsTitle = "Save Design As";

QString helpText();
QString helpDrawingNote();
QString helpLengthNote();

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace vx::windows
