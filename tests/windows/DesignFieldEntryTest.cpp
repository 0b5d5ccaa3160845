// SPDX-License-Identifier: GPL-3.0-or-later
// Typing into the design window's fields key by key, and pasting: a refused key is refused
// visibly and never changes what the following keys mean.

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>

#include "DesignWindowTestSupport.h"
#include "files/DesignFile.h"
#include "support/RowNames.h"
#include "windows/DesignField.h"

using vx::Field;
using vx::UnitSystem;
using vx::windows::DesignField;

namespace {

class DesignFieldEntryTest : public vx::testing::DesignWindowFixture {
protected:
    DesignField* field(Field f) { return static_cast<DesignField*>(edit(f)); }

    // Clears the field and types the keys one by one; "{BS}" is Backspace, "{LEFT}" the left arrow.
    void typeKeys(Field f, const QString& keys) {
        QLineEdit* e = edit(f);
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (keys.mid(i).startsWith(QLatin1String("{BS}"))) {
                QTest::keyClick(e, Qt::Key_Backspace);
                i += 3;
            } else if (keys.mid(i).startsWith(QLatin1String("{LEFT}"))) {
                QTest::keyClick(e, Qt::Key_Left);
                i += 5;
            } else {
                QTest::keyClicks(e, QString(keys[i]));
            }
        }
    }
};

using enum Field;

// Keys typed one by one into a field of an empty window, then Enter.
struct TypedKeys {
    const char* name;
    Field field;
    const char* keys;
    const char* shownWhileTyping;
    int refusals;
    const char* tip;       // a piece of the tip at the refusal
    const char* accepted;  // the value once Enter takes it, as plain text
};
void PrintTo(const TypedKeys& row, std::ostream* out) {
    *out << row.name;
}
const TypedKeys kTypedKeys[] = {
    // A refused point: the digits that would have been decimals are refused too.
    {"PointInAWholeNumber", MBW, "12.5", "12", 2, "Whole numbers only", "12"},
    {"CommaInAWholeNumber", MBW, "12,5", "12", 2, "Whole numbers only", "12"},
    // Digits past the places.
    {"DigitPastTheOnePlace", LD, "6.25", "6.2", 1, "At most 1 digit after the decimal point", "6.2"},
    {"DigitsPastTheThreePlaces", F, "7.12345", "7.123", 2, "At most 3 digits after", "7.123"},
    // A comma is the decimal point, as a design file reads it.
    {"CommaIsThePoint", F, "7,15", "7,15", 0, "", "7.15"},
    {"CommaIsThePointOfADiameter", CD, "1,5", "1,5", 0, "", "1.5"},
    {"DigitPastThePlacesAfterAComma", CD, "1,234", "1,23", 1, "At most 2 digits after", "1.23"},
    {"PointAfterACommaPoint", F, "7,1.5", "7,1", 2, "decimal point already", "7.1"},
    // No minus where the picture shows none, and nothing taken after it.
    {"MinusWhereTheFieldShowsNone", F, "-7", "", 2, "cannot be negative", "0"},
    {"MinusWhereTheFieldShowsOne", FAC, "-1.5", "-1.5", 0, "", "-1.5"},
    {"MinusAfterADigit", SCD, "1-2", "1", 2, "minus sign goes before", "1"},
    // No more whole digits than the field holds: a point after them does not make decimals.
    {"WholeDigitsPastTheField", CD, "123456.5", "12345", 3, "At most 5 digits before", "12345"},
    {"SecondPoint", SCD, "1.5.2", "1.5", 2, "decimal point already", "1.5"},
    {"Letter", F, "7a1", "7", 2, "Not part of a number", "7"},
    {"BlankInside", F, "7 1", "7", 2, "No blanks inside", "7"},
    // Moving the cursor or deleting ends what a refusal holds back.
    {"BackspaceEndsTheRefusal", MBW, "12.{BS}5", "15", 1, "Whole numbers only", "15"},
    {"MovingTheCursorEndsTheRefusal", LD, "6.25{LEFT}{LEFT}{LEFT}1", "16.2", 1, "At most 1 digit after",
     "16.2"},
};

class RefusedKeys : public DesignFieldEntryTest, public ::testing::WithParamInterface<TypedKeys> {};

TEST_P(RefusedKeys, AreRefusedVisiblyAndChangeNothingAfterThem) {
    const TypedKeys& c = GetParam();
    open(UnitSystem::Imperial);
    QSignalSpy refusals(field(c.field), &DesignField::refused);
    typeKeys(c.field, QString::fromUtf8(c.keys));
    EXPECT_EQ(shown(c.field), QString::fromUtf8(c.shownWhileTyping));
    EXPECT_EQ(refusals.count(), c.refusals);
    if (c.refusals > 0) {
        const QString tip = field(c.field)->refusalTip();
        EXPECT_TRUE(tip.contains(QString::fromUtf8(c.tip))) << tip.toStdString();
        EXPECT_TRUE(tip.contains("Takes")) << tip.toStdString();  // what the field does take
        // A key held back after a refused one says how to go on.
        EXPECT_EQ(tip.contains("Delete or move the cursor"), c.refusals > 1) << tip.toStdString();
        EXPECT_EQ(refusals.last().at(0).toString(), tip);
        EXPECT_EQ(QToolTip::text(), tip);
    }
    if (c.field == FAC) dialogs().answer(vx::windows::Answer::Ok);  // -1.5 is below 1
    QTest::keyClick(edit(c.field), Qt::Key_Return);
    settle();
    EXPECT_EQ(window().record().get(c.field).toPlainText(), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(Typed, RefusedKeys, ::testing::ValuesIn(kTypedKeys),
                         vx::testing::rowNames(kTypedKeys, &TypedKeys::name));

// Text pasted into a field of an empty window.
struct PastedText {
    const char* name;
    Field field;
    const char* clipboard;
    const char* shown;
    bool refused;
};
void PrintTo(const PastedText& row, std::ostream* out) {
    *out << row.name;
}
const PastedText kPastedTexts[] = {
    {"SpreadsheetCellWithItsLineEnd", F, "7.15\r\n", "7.15", false},
    {"BlanksAroundACommaPoint", F, "\t 7,15 \n", "7,15", false},
    {"GroupCommaAndPoint", SCD, "1,234.50\n", "1,234.50", false},
    {"PointInAWholeNumber", MBW, " 12.5 ", "", true},
    {"LineEndInside", F, "7.1\n5", "", true},
    {"DigitPastThePlaces", LD, "6.25", "", true},
};

class PastedTexts : public DesignFieldEntryTest, public ::testing::WithParamInterface<PastedText> {};

TEST_P(PastedTexts, AreTrimmedAndReadAsTypingIs) {
    const PastedText& c = GetParam();
    open(UnitSystem::Imperial);
    QSignalSpy refusals(field(c.field), &DesignField::refused);
    typeKeys(c.field, "");
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
    QTest::keySequence(edit(c.field), QKeySequence::Paste);
    EXPECT_EQ(shown(c.field), QString::fromUtf8(c.shown));
    EXPECT_EQ(refusals.count(), c.refused ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Pasted, PastedTexts, ::testing::ValuesIn(kPastedTexts),
                         vx::testing::rowNames(kPastedTexts, &PastedText::name));

// The edit menu's Paste reads the clipboard as the paste key does.
TEST_F(DesignFieldEntryTest, TheEditMenusPasteIsReadAsAPaste) {
    open(UnitSystem::Imperial);
    typeKeys(Field::F, "");
    QGuiApplication::clipboard()->setText(QStringLiteral("14.2\r\n"));
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QLatin1String("edit-paste")) action->trigger();
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                            edit(Field::F)->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(edit(Field::F), &event);
    EXPECT_EQ(shown(Field::F), "14.2");
}

// While the user is in a field it shows its value without group commas, so that a comma typed
// into it reads one way; leaving it shows the commas again.
TEST_F(DesignFieldEntryTest, AFieldBeingTypedInShowsNoGroupCommas) {
    open(UnitSystem::Imperial);
    typeKeys(Field::MBW, "1234");
    QTest::keyClick(edit(Field::MBW), Qt::Key_Tab);
    settle();
    EXPECT_EQ(shown(Field::MBW), "1,234");
    QTest::mouseClick(edit(Field::MBW), Qt::LeftButton);
    EXPECT_EQ(shown(Field::MBW), "1234");
    QTest::keyClick(edit(Field::MBW), Qt::Key_End);
    QTest::keyClicks(edit(Field::MBW), "5");
    QTest::keyClick(edit(Field::MBW), Qt::Key_Return);
    settle();
    EXPECT_EQ(window().record().get(Field::MBW).toPlainText(), "12345");
    edit(Field::F)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(shown(Field::MBW), "12,345");
}

TEST_F(DesignFieldEntryTest, ReadOnlyFieldsTakeNoTyping) {
    open(UnitSystem::Imperial);
    QTest::mouseClick(edit(Field::BW), Qt::LeftButton);
    QTest::keyClicks(edit(Field::BW), "5");
    EXPECT_EQ(shown(Field::BW), "0");
}

// A value the field cannot show as it is carries a mark, and each kind of mark its own tip.
TEST_F(DesignFieldEntryTest, ValuesNotShownAsTheyAreAreMarkedEachWithItsTip) {
    using Mark = DesignField::Mark;
    vx::Record design;
    design.set(Field::F, vx::Decimal::fromText("7.1").value());
    design.set(Field::CD, vx::Decimal::fromText("-2").value());       // n6.2 shows no minus
    design.set(Field::LD, vx::Decimal::fromText("12345.6").value());  // 7 characters in n6.1
    design.set(Field::SCD, vx::Decimal::fromText("-1.5").value());    // n-10.2 shows its minus
    design.set(Field::CCD, vx::Decimal::fromText("-0.001").value());  // shown as 0.00: nothing hidden
    ASSERT_TRUE(vx::files::saveDesign(workDir() / "marks.ini", design, 0));
    open(UnitSystem::Imperial, workPath("marks.ini"));  // the entries stay as loaded
    struct Case {
        Field field;
        std::vector<Mark> marks;
        const char* shown;
        const char* tip;
    };
    const Case cases[] = {
        {Field::CD, {Mark::NegativeHidden}, "2.00", "value is negative; this field shows no minus sign"},
        {Field::LD, {Mark::Overflow}, "######", "value too wide for this field to show"},
        {Field::SCD, {}, "-1.50", ""},
        {Field::F, {}, "7.100", ""},
        {Field::CCD, {}, "0.00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(vx::fieldDef(c.field).key));
        EXPECT_EQ(field(c.field)->marks(), c.marks);
        EXPECT_EQ(shown(c.field), c.shown);
        if (*c.tip) {
            EXPECT_TRUE(field(c.field)->toolTip().startsWith(c.tip))
                << field(c.field)->toolTip().toStdString();
            EXPECT_FALSE(field(c.field)->toolTip().contains("capacity"));
        }
    }
    // Saturation keeps its own tip.
    field(Field::CI)->showValue(vx::Decimal::fromInt(1), true);
    EXPECT_EQ(field(Field::CI)->marks(), std::vector<Mark>{Mark::Saturated});
    EXPECT_TRUE(field(Field::CI)->toolTip().startsWith("value exceeds the field's capacity"));
}

}  // namespace
