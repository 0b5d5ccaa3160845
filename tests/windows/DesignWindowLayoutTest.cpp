// SPDX-License-Identifier: GPL-3.0-or-later
// What the design window shows: captions, labels, fonts, tips, and the keyboard's way through it.

#include <QAccessible>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include "DesignWindowTestSupport.h"
#include "support/AccessibleTexts.h"
#include "windows/DesignField.h"
#include "windows/DesignLayout.h"

using vx::Field;
using vx::UnitSystem;
using vx::windows::ButtonId;

namespace {

// Adds lookups by object name to the fixture. They search the window that is open at the time of
// the call, so a pointer taken before another open() must be looked up again afterwards.
class DesignWindowLayoutTest : public vx::testing::DesignWindowFixture {
protected:
    // findChild searches the whole widget tree below the window, whichever page the label is on,
    // and returns null for a name that does not exist. A test whose lookup might fail asserts on
    // the pointer before using it.
    QLabel* label(const QString& name) { return window().findChild<QLabel*>(name); }
    // A field's label is named after the field's key with "label?" in front, so the entry ?WD has
    // the label "label?WD". Renaming a key in the field table therefore changes the names of both
    // widgets.
    QLabel* fieldLabel(Field f) {
        return label(QStringLiteral("label?") + QString::fromUtf8(vx::fieldDef(f).key));
    }
};

TEST_F(DesignWindowLayoutTest, WindowIsLaidOutInDialogUnitsOfItsFont) {
    auto& w = open(UnitSystem::Imperial);
    // The units come from the font the window really uses, so the expected size follows the font's
    // metrics on the machine running the test instead of being a fixed number of pixels.
    const vx::windows::DialogUnits du(w.font());
    // The window's layout, with the status line below the pages.
    EXPECT_EQ(content()->size(), QSize(du.x(529), du.y(334)));
    EXPECT_TRUE(w.font().families().contains("Arial"));
    EXPECT_EQ(w.font().pointSize(), 8);
    // Every control stays inside it.
    for (QWidget* child : content()->findChildren<QWidget*>()) {
        // Children on a page that is not showing are passed over, and so are children that are
        // top-level windows of their own, whose position has nothing to do with the content area.
        if (!child->isVisibleTo(&w) || child->window() != &w) continue;
        // A widget's geometry is relative to its direct parent. Mapping its origin to the content
        // area puts nested controls, such as those inside a page, in the same coordinates as the
        // rectangle they are checked against.
        const QRect r(child->mapTo(content(), QPoint(0, 0)), child->size());
        EXPECT_TRUE(content()->rect().contains(r)) << child->objectName().toStdString();
    }
}

TEST_F(DesignWindowLayoutTest, CaptionsAndTextsOfBothWindows) {
    struct Case {
        UnitSystem units;
        const char* heading;
        const char* unitLine;
        // The one font size that depends on the units: 11 points in the imperial window and 12 in
        // the metric one.
        int unitLinePoints;
        const char* noteUnit;
    };
    const Case cases[] = {
        {UnitSystem::Imperial, "VX Antenna Calculations... Imperial", "Linear measurements are in Inches", 11,
         "Linear dimensions are in inches."},
        {UnitSystem::Metric, "VX Antenna Calculations... Metric", "Linear measurements are in mm", 12,
         "Linear dimensions are in mm."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        // Each pass opens the window for its own units, and all labels are looked up again after
        // that.
        open(c.units);
        QLabel* heading = label("heading");
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->text(), c.heading);
        EXPECT_TRUE(heading->font().families().contains("Arial Rounded MT Bold"));
        EXPECT_EQ(heading->font().pointSize(), 16);
        QLabel* unit = label("unitLine");
        EXPECT_EQ(unit->text(), c.unitLine);
        EXPECT_TRUE(unit->font().bold());
        EXPECT_EQ(unit->font().pointSize(), c.unitLinePoints);
        EXPECT_EQ(unit->palette().color(QPalette::WindowText), QColor(Qt::red));
        // Only the sentence put in for %1 differs between the windows; the rest of the note has to
        // be the same text in both.
        EXPECT_EQ(
            label("coilNote")->text(),
            QStringLiteral("All coil dimensions are based on spacing specified. %1 Most entry fields have "
                           "'mouse over' help. All coils use the same wire diameter and spacing.")
                .arg(c.noteUnit));
        EXPECT_EQ(label("editNote")->text(),
                  "Entries in Bold are those you can change. All others are read only.");
        // The leading spaces are part of the tab's text and are compared too.
        EXPECT_EQ(pages()->tabText(0), "   Specifications");
        EXPECT_EQ(pages()->tabText(1), "   Help");
        EXPECT_TRUE(pages()->tabBar()->font().bold());
        EXPECT_EQ(pages()->tabBar()->font().pointSize(), 12);
        EXPECT_EQ(label("helpHeading")->text(), "General Help File");
        for (const char* section : {"Cylinder Specifications", "Source Coil Specifications",
                                    "Tuning Coil Specifications", "Phasing Coil Specifications"}) {
            // The section headings carry their own wording as object name, so the string that
            // finds the label here is a name, not its displayed text.
            QLabel* h = label(section);
            ASSERT_NE(h, nullptr) << section;
            EXPECT_TRUE(h->font().bold());
            EXPECT_EQ(h->font().pointSize(), 10);
            EXPECT_EQ(h->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        }
    }
}

TEST_F(DesignWindowLayoutTest, LabelsDifferOnlyWhereTheUnitsShow) {
    using enum Field;
    struct Case {
        Field field;
        const char* imperial;
        const char* metric;
    };
    // The texts are compared character by character, including the double space in "Cylinder
    // diameter" and the uneven use of colons. F, XSC and Q read the same in both windows, while
    // SCWL and LPW differ by no more than the closing colon.
    const Case cases[] = {
        {F, "Enter the Frequency in Megahertz", "Enter the Frequency in Megahertz"},
        {CD, "Enter Cylinder  diameter :", "Enter Cylinder  diameter in mm"},
        {CCL, "Length of cylinder :", "Length of cylinder in mm :"},
        {TL, "Total Length of Antenna :", "Total Length of Antenna in mm:"},
        {SCWD, "Source Coil Wire Diameter", "Source Coil Wire Diameter in mm"},
        {SCL, "Source coil length :", "Source coil length in mm"},
        {SCWL, "Source Coil Wire Length :", "Source Coil Wire Length"},
        {WD, "Enter the Wire Diameter :", "Enter the Wire Diameter in mm"},
        {SP, "Enter Spacing :", "Enter Spacing in mm"},
        {CCD, "Enter the Coil Diameter :", "Enter the Coil Diameter in mm:"},
        {TPI, "Calculated Turns per Inch", "Calculated Turns per mm"},
        {CL, "Coil Length :", "Coil Length in mm:"},
        {LW, "Length of wire required in Inches", "Length of wire required in mm:"},
        {LPW, "Length of Phasing Wire :", "Length of Phasing Wire"},
        {XSC, "Source Coil Reactance at 40ohms", "Source Coil Reactance at 40ohms"},
        {Q, "'Q' = :", "'Q' = :"},
    };
    for (UnitSystem units : {UnitSystem::Imperial, UnitSystem::Metric}) {
        open(units);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(vx::fieldDef(c.field).key));
            const char* expected = units == UnitSystem::Metric ? c.metric : c.imperial;
            // A failed ASSERT leaves the test body, so the two lines below never dereference a
            // missing label.
            ASSERT_NE(fieldLabel(c.field), nullptr);
            EXPECT_EQ(fieldLabel(c.field)->text(), expected);
            EXPECT_EQ(edit(c.field)->accessibleName(), expected);  // screen readers read the label
        }
    }
}

TEST_F(DesignWindowLayoutTest, EditableFieldsAndTheirLabelsAreBold) {
    open(UnitSystem::Imperial);
    using enum Field;
    // The eleven entries shown in bold. SCWL is left out on purpose of the check below: it can be
    // typed into, yet is not bold.
    const Field typedBold[] = {F, CD, LD, MBW, SCD, DPS, WD, SP, CCD, FAC, PCCD};
    int controls = 0;
    for (const auto& def : vx::fieldTable()) {
        // A field with an empty picture exists in the table and in the record but must have no
        // control in the window.
        if (def.picture.empty()) {
            EXPECT_EQ(window().findChild<QLineEdit*>(QStringLiteral("?") + QString::fromUtf8(def.key)),
                      nullptr)
                << def.key;
            continue;
        }
        QLineEdit* e = edit(def.field);
        // Counts the fields that do have a control, for the total checked after the loop.
        ++controls;
        SCOPED_TRACE(std::string(def.key));
        ASSERT_NE(e, nullptr);
        const bool bold =
            std::find(std::begin(typedBold), std::end(typedBold), def.field) != std::end(typedBold);
        EXPECT_EQ(e->font().bold(), bold);
        EXPECT_EQ(fieldLabel(def.field)->font().bold(), bold);
        // Bold and editable go together except for SCWL. With the eleven bold entries that makes
        // twelve editable fields, and every other control must be read-only.
        EXPECT_EQ(e->isReadOnly(), !bold && def.field != SCWL);
        EXPECT_EQ(e->objectName(), QStringLiteral("?") + QString::fromUtf8(def.key));
    }
    // Without this total the loop would still pass if fields lost their picture and were skipped.
    // Of the 37 controls, 12 are editable and 25 are read-only. A field added with a picture
    // changes this number.
    EXPECT_EQ(controls, 37);
}

TEST_F(DesignWindowLayoutTest, ButtonsTipsAndKeys) {
    open(UnitSystem::Imperial);
    // key: what a screen reader is told presses the button, and what the first line of its tip
    // names; ?BUTTON9 presses the forum's F8.
    struct Case {
        ButtonId id;
        const char* control;
        const char* caption;
        const char* key;
        const char* tipLine;
    };
    // An empty key means the button must report no key at all, and an empty tipLine that the first
    // line of its tip is empty.
    const Case cases[] = {
        {ButtonId::Select, "?BUTTON10", "Select Antenna", "", ""},
        {ButtonId::Recalc, "?RECALCBUTTON", "Click on this button to recalculate after making changes", "F3",
         "Recalculate (F3)"},
        {ButtonId::Save, "?OKBUTTON", "SAVE", "F2", "Save (F2)"},
        {ButtonId::Print, "?BUTTON7", "Print/View", "", "You MUST save first to print"},
        {ButtonId::Mail, "?BUTTON8", "email Report", "",
         "Uses Outlook for email. Other mailers may not work."},
        {ButtonId::Forum, "?FORUMBUTTON", "VX Forum", "F8", "VX Forum (F8)"},
        {ButtonId::Excel, "?EXCELBUTTON", "Open Excel", "", ""},
        {ButtonId::Email, "?EMAILBUTTON", "Email Results", "", ""},
        {ButtonId::Close, "?CANCELBUTTON", "Close", "", ""},
        {ButtonId::HelpForum, "?BUTTON9", "Click to log onto the VX Forum", "F8", "VX Forum (F8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        QPushButton* b = button(c.id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->objectName(), c.control);
        EXPECT_EQ(b->text(), c.caption);
        EXPECT_TRUE(b->font().bold());
        EXPECT_EQ(b->font().pointSize(), 10);
        // Compares two truths: the navy text has to be there on every button but Close, and must
        // be absent on Close.
        EXPECT_EQ(b->palette().color(QPalette::Active, QPalette::ButtonText) == QColor(0, 0, 128),
                  c.id != ButtonId::Close);
        // QPushButton switches autoDefault on by itself inside a QDialog, where Enter would then
        // press a button instead of just accepting the field being edited.
        EXPECT_FALSE(b->autoDefault());
        // Takes the text before the first line break, so longer tips are checked by their opening
        // line alone.
        EXPECT_EQ(b->toolTip().section('\n', 0, 0), c.tipLine);

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(b);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Button);
        EXPECT_EQ(accessible->text(QAccessible::Name), c.caption);
        ASSERT_NE(accessible->actionInterface(), nullptr);
        // A button without a key gives an empty list, which joins to the empty string in the
        // table. A second binding would appear as "F3;..." and fail the comparison.
        const QStringList keys =
            accessible->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(keys.join(';'), c.key);
        EXPECT_EQ(accessible->text(QAccessible::Accelerator), c.key);
    }
    EXPECT_EQ(vx::windows::shortcutKey(ButtonId::Recalc), Qt::Key_F3);
    EXPECT_EQ(vx::windows::shortcutKey(ButtonId::Save), Qt::Key_F2);
    EXPECT_EQ(vx::windows::shortcutKey(ButtonId::Forum), Qt::Key_F8);

    EXPECT_EQ(edit(Field::F)->toolTip(),
              "Enter the Centre Frequency in Megahertz. \nMaximum of 3 decimal points.");
    EXPECT_EQ(edit(Field::SP)->toolTip(),
              "Close wound coils are usually spaced the same\ndiameter as the wire diameter.");
    EXPECT_EQ(edit(Field::CD)->toolTip(), "Enter the outside diameter of the cylinder in inches");
    // Five line breaks, which makes a tip of six lines.
    EXPECT_EQ(edit(Field::DPS)->toolTip().count('\n'), 5);
    EXPECT_EQ(
        button(ButtonId::Save)->toolTip(),
        "Save (F2)\nSaves the file with the name like 726.ini\n7 = frequency in mhz\n2 = cylinder diameter "
        "in inches\n"
        "6 = diameter to length ratio\nAn 'M' first letter denotes Metric calculations.");
    // The text searched for spans a blank line, so the paragraph break is checked along with the
    // words on either side of it.
    EXPECT_TRUE(
        button(ButtonId::Recalc)->toolTip().contains("recalculate the coil inductance.\n\nUse a number"));
}

// Tab goes over the entries and the buttons in the order the screen shows them, column by column,
// and round again; the read-only results are left to the arrow keys of their section.
TEST_F(DesignWindowLayoutTest, TabGoesOverEntriesAndButtonsInScreenOrder) {
    open(UnitSystem::Imperial);
    ASSERT_EQ(QApplication::focusWidget(), edit(Field::F));  // the window opens on the first entry
    // From the first entry round to it again: the entries of the cylinder, the source coil and the
    // tuning coil, the recalculate button, the phasing coil's entry, then the buttons from Select
    // Antenna to Close; and back the same way.
    const QStringList forwards = {
        "?CD",      "?LD",      "?MBW",         "?SCD",          "?DPS",         "?SCWL",         "?WD",
        "?SP",      "?CCD",     "?FAC",         "?RECALCBUTTON", "?PCCD",        "?BUTTON10",     "?OKBUTTON",
        "?BUTTON7", "?BUTTON8", "?FORUMBUTTON", "?EXCELBUTTON",  "?EMAILBUTTON", "?CANCELBUTTON", "?F",
    };
    const QStringList backwards = {
        "?CANCELBUTTON", "?EMAILBUTTON", "?EXCELBUTTON",  "?FORUMBUTTON", "?BUTTON8", "?BUTTON7", "?OKBUTTON",
        "?BUTTON10",     "?PCCD",        "?RECALCBUTTON", "?FAC",         "?CCD",     "?SP",      "?WD",
        "?SCWL",         "?DPS",         "?SCD",          "?MBW",         "?LD",      "?CD",      "?F",
    };
    // Presses the key until the focus is back on ?F and returns the names passed on the way. The
    // limit of 40 presses ends the walk if the focus gets stuck or circles without reaching ?F; a
    // full round needs 21.
    const auto walk = [&](Qt::Key key) {
        QStringList stops;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QWidget* now = QApplication::focusWidget();
            stops << (now ? now->objectName() : QStringLiteral("(none)"));
            // Checked after the name has been added, so ?F itself closes the list.
            if (now == edit(Field::F)) break;
        }
        return stops;
    };
    // The order of the two walks is free only because each one ends on ?F, which is where the next
    // has to start.
    EXPECT_EQ(walk(Qt::Key_Tab), forwards);
    EXPECT_EQ(walk(Qt::Key_Backtab), backwards);
    // This is why the tab bar is missing from both lists.
    EXPECT_EQ(pages()->tabBar()->focusPolicy(), Qt::NoFocus);
}

// The tab bar takes no focus: Ctrl+Tab and Ctrl+Page Down, Ctrl+Shift+Tab and Ctrl+Page Up turn
// the pages from anywhere in the window.
TEST_F(DesignWindowLayoutTest, CtrlTabTurnsThePagesFromAnywhere) {
    open(UnitSystem::Imperial);
    struct Case {
        QWidget* from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    };
    // The rows build on one another and cannot be reordered: from page 0 the current page goes 1,
    // 2, 0, 2, 1, 2. The third row wraps from the last page to the first, and the fourth wraps
    // back the other way.
    const Case cases[] = {
        {button(ButtonId::Select), Qt::Key_Tab, Qt::ControlModifier, 1},
        {edit(Field::F), Qt::Key_Tab, Qt::ControlModifier, 2},  // a field of a hidden page: the window's
        {button(ButtonId::Select), Qt::Key_Tab, Qt::ControlModifier, 0},
        {button(ButtonId::Select), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
        {button(ButtonId::Select), Qt::Key_PageUp, Qt::ControlModifier, 1},
        {button(ButtonId::Select), Qt::Key_PageDown, Qt::ControlModifier, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // When the row's widget is on a page that is not showing, the key goes to whatever has the
        // focus, as it would from a real keyboard.
        QWidget* target = c.from->isVisible() ? c.from : QApplication::focusWidget();
        QTest::keyClick(target, c.key, c.modifiers);
        settle();
        EXPECT_EQ(pages()->currentIndex(), c.page);
    }
}

// Up and Down go through every field of a section, the read-only ones too, and stop at its ends.
TEST_F(DesignWindowLayoutTest, ArrowsReachTheReadOnlyResultsOfTheirSection) {
    open(UnitSystem::Imperial);
    enterFirstExample();
    edit(Field::WD)->setFocus(Qt::TabFocusReason);
    QStringList stops;
    // Ten fields follow ?WD in its section. The two extra presses show that Down stays on ?LW
    // instead of wrapping round or moving on.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        stops << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(stops, QStringList({"?SP", "?CCD", "?TPI", "?EWC", "?ECC", "?FAC", "?CI", "?NT", "?CL", "?LW",
                                  "?LW", "?LW"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), edit(Field::CL));
    for (Field f : {Field::CL, Field::NT, Field::TL}) {
        SCOPED_TRACE(vx::fieldDef(f).key);
        // ClickFocus lets the mouse put the focus on the field but keeps Tab from stopping there,
        // so the arrow keys are the keyboard's way in.
        EXPECT_EQ(edit(f)->focusPolicy(), Qt::ClickFocus);
        EXPECT_TRUE(edit(f)->isReadOnly());
    }
    // The first field of the next section is not reached from the last of this one.
    edit(Field::DBL)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(edit(Field::DBL), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), edit(Field::DBL));
}

// On every page of both windows, each text is told as it is shown and the logo and the drawings
// as images with a description; each field by its label.
TEST_F(DesignWindowLayoutTest, EveryTextAndPictureIsToldToAScreenReader) {
    for (UnitSystem units : {UnitSystem::Imperial, UnitSystem::Metric}) {
        auto& w = open(units);
        enterFirstExample();
        for (int page = 0; page < pages()->count(); ++page) {
            SCOPED_TRACE(pages()->tabText(page).toStdString());
            // The check runs once for each page, with that page turned to first and the events
            // settled, so that it sees the page as a user would.
            pages()->setCurrentIndex(page);
            settle();
            vx::testing::expectEveryTextAndPictureTold(&w);
        }
        // Unlike the texts above, the fields are asked once per window: their names depend on the
        // units, not on the page showing.
        for (const auto& row : vx::windows::designFieldRows()) {
            QAccessibleInterface* told = QAccessible::queryAccessibleInterface(edit(row.field));
            EXPECT_EQ(told->text(QAccessible::Name), vx::windows::fieldLabel(row, units));
            // The state told to a screen reader must be the exact opposite of whether the field is
            // typed into, so SCWL counts as editable here too.
            EXPECT_EQ(told->state().readOnly, !vx::windows::isTypedField(row.field));
        }
        QAccessibleInterface* logo = QAccessible::queryAccessibleInterface(label("logo"));
        EXPECT_EQ(logo->text(QAccessible::Name), "VX logo");
    }
}

TEST_F(DesignWindowLayoutTest, HelpTabHoldsTheDrawingTheTextAndTheNotes) {
    open(UnitSystem::Metric);
    // The Help page has to be the current one before the end of the test, since a button on a page
    // that is not showing is not visible.
    pages()->setCurrentIndex(1);
    settle();
    QLabel* drawing = label("drawing");
    ASSERT_NE(drawing, nullptr);
    // A label can exist with no picture in it, when the image did not load for example; its pixmap
    // is then null.
    EXPECT_FALSE(drawing->pixmap().isNull());
    EXPECT_TRUE(label("drawingNote")->font().bold());
    EXPECT_TRUE(label("drawingNote")->text().contains("VX Zenna"));
    EXPECT_TRUE(label("lengthNote")->font().bold());
    EXPECT_TRUE(button(ButtonId::HelpForum)->isVisible());
}

}  // namespace
