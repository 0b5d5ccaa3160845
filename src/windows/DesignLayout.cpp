// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/DesignLayout.h"

#include <QFontMetricsF>
#include <QStringList>
#include <array>
#include <cmath>

namespace vx::windows {

// Supplies the design window's fonts, key table and fixed texts. The wording comes from the form's
// tables as string views and is converted by qs(), while designShortcuts(), shortcutKey() and
// buttonShortcut() share one constant key table. Each font names a second family for systems that
// lack the first.
QFont windowFont(int pointSize, bool bold) {
    QFont font;
    font.setFamilies(QStringList{QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

QFont headingFont() {
    QFont font;
    font.setFamilies(QStringList{QStringLiteral("Arial Rounded MT Bold"), QStringLiteral("Comfortaa")});
    font.setPointSize(16);
    font.setBold(true);
    return font;
}

namespace {

constexpr std::array<ShortcutDef, 3> kShortcuts{{
    {ButtonId::Recalc, Qt::Key_F3, "Recalculate"},
    {ButtonId::Save, Qt::Key_F2, "Save"},
    {ButtonId::Forum, Qt::Key_F8, "VX Forum"},
}};

}  // namespace

QString fieldLabel(const FieldRow& row, UnitSystem units) {
    return qs(form::labelOf(row, units));
}

std::span<const ShortcutDef> designShortcuts() {
    return kShortcuts;
}

Qt::Key shortcutKey(ButtonId id) {
    for (const auto& s : kShortcuts) {
        if (s.button == id) return s.key;
    }
    // Tells the caller that the button has no key in the table.
    return Qt::Key_unknown;
}

const ShortcutDef* buttonShortcut(ButtonId id) {
    // The help page's forum button has no row of its own, so it takes Forum's.
    if (id == ButtonId::HelpForum) id = ButtonId::Forum;
    for (const auto& s : kShortcuts) {
        // Points into the constant table, so it stays valid and is not the caller's to free.
        if (s.button == id) return &s;
    }
    return nullptr;
}

QString helpText() {
    return qs(form::kHelpText);
}

QString helpDrawingNote() {
    return qs(form::kHelpDrawingNote);
}

QString helpLengthNote() {
    return qs(form::kHelpLengthNote);
}

}  // namespace vx::windows
