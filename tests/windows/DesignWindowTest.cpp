// SPDX-License-Identifier: GPL-3.0-or-later
// The design window's entries and their recalculations, driven through its real widgets.

#include <QLabel>
#include <QTabWidget>

#include "DesignWindowTestSupport.h"
#include "shell/ProgramState.h"
#include "support/TestFiles.h"
#include "windows/DesignField.h"

using vx::Field;
using vx::UnitSystem;
using vx::windows::ButtonId;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class DesignWindowTest : public vx::testing::DesignWindowFixture {};

TEST_F(DesignWindowTest, OpensEmptyWhenTheOpenDialogIsCancelled) {
    auto& w = open(UnitSystem::Imperial);
    // Stops the test here if the count is wrong, because the next line reads the first prompt.
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts()[0].caption, "Choose File to Open");
    EXPECT_TRUE(w.currentFile().isEmpty());
    EXPECT_EQ(w.record(), vx::Record{});
    EXPECT_EQ(w.recalculationCount(), 0);
    EXPECT_EQ(unitLine(), "Linear measurements are in Inches");
    // An empty record shows zeros, each with the number of decimals of its field: three for F, two
    // for XC and none for BW.
    EXPECT_EQ(shown(Field::F), "0.000");
    EXPECT_EQ(shown(Field::XC), "0.00");
    EXPECT_EQ(shown(Field::BW), "0");
    EXPECT_EQ(vx::shell::programState().unitFlag, 0);
}

TEST_F(DesignWindowTest, FirstExampleIsRecalculatedAsItIsEntered) {
    open(UnitSystem::Imperial);
    enterFirstExample();
    using enum Field;
    // The results appear without the recalculate button being pressed. Some can be checked by
    // hand: CL = 28.10 x 0.04 = 1.12, LW = 28.10 x 1.5 x pi = 132.42, and TPI = 1 / 0.04 = 25.00.
    const std::pair<Field, const char*> expected[] = {
        {FAC, "2.00"},    {PCCD, "2.00"}, {SCD, "1.50"},  {DPS, "6.0"},   {CCL, "12.0"},   {C, "10.67"},
        {XC, "2,100.86"}, {BW, "406"},    {Q, "17.51"},   {PCNT, "4.41"}, {ECC, "5.34"},   {EWC, "4.34"},
        {CI, "24.69"},    {NT, "28.10"},  {CL, "1.12"},   {LW, "132.42"}, {AE, "99.39"},   {V, "0.00"},
        {DBL, "-0.03"},   {SCI, "1.65"},  {SCT, "5.07"},  {SCL, "0.20"},  {XSC, "73.61"},  {SCWL, "23.89"},
        {TL, "29.12"},    {PWL, "1.75"},  {TPI, "25.00"}, {LPW, "27.73"}, {SCWD, "0.040"},
    };
    for (const auto& [field, text] : expected) {
        SCOPED_TRACE(std::string(vx::fieldDef(field).key));
        EXPECT_EQ(shown(field), text);
    }
    // The thousands separator belongs to the displayed text; the stored value turns into text
    // without it.
    EXPECT_EQ(window().record().get(XC).toFixed(2), "2100.86");
}

// Which accepted entries queue the recalculate key, and which do not.
TEST_F(DesignWindowTest, AcceptedEntriesQueueTheRecalculateKeyOnlyWhereTheyShould) {
    using enum Field;
    struct Case {
        Field field;
        const char* text;
        bool recalculates;
    };
    // The entries pile up, since the window is not reopened between rows. The counter is therefore
    // read again before each one, and the rows that must not recalculate come last.
    const Case cases[] = {
        {LD, "6.5", true},   {PCCD, "1.0", true}, {WD, "0.05", true}, {SP, "0.06", true},
        {CCD, "1.25", true}, {MBW, "300", true},  {SCD, "1.4", true}, {DPS, "7.5", true},
        {FAC, "2.5", true},  {F, "14.2", false},  {CD, "3", false},   {SCWL, "20", false},
    };
    open(UnitSystem::Imperial);
    enterFirstExample();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(vx::fieldDef(c.field).key));
        const int before = window().recalculationCount();
        const QString xc = shown(XC);
        enter(c.field, c.text);
        EXPECT_EQ(window().recalculationCount(), before + (c.recalculates ? 1 : 0));
        if (!c.recalculates) {
            // A recalculation with the new frequency would change XC, so an unchanged text
            // confirms what the counter says.
            EXPECT_EQ(shown(XC), xc);
        }
    }
}

TEST_F(DesignWindowTest, LeavingAChangedFieldAcceptsItAndLeavingAnUnchangedOneDoesNot) {
    open(UnitSystem::Imperial);
    enterFirstExample();
    const int before = window().recalculationCount();
    typeInto(Field::WD, "0.05");
    // Tab moves the focus away, which accepts the text typed; "0.05" is then shown with the
    // field's three decimals.
    QTest::keyClick(edit(Field::WD), Qt::Key_Tab);
    settle();
    EXPECT_EQ(window().recalculationCount(), before + 1);
    EXPECT_EQ(shown(Field::WD), "0.050");
    // Back into the field and out again without typing: the counter has to stay where the first
    // Tab left it.
    edit(Field::WD)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit(Field::WD), Qt::Key_Tab);
    settle();
    EXPECT_EQ(window().recalculationCount(), before + 1);
}

TEST_F(DesignWindowTest, NewFrequencyChangesNothingUntilTheRecalculateButton) {
    open(UnitSystem::Imperial);
    enterFirstExample();
    enter(Field::F, "14.2");
    EXPECT_EQ(shown(Field::XC), "2,100.86");
    // The new frequency is already stored by now, so the button alone is enough to bring it into
    // the results.
    press(ButtonId::Recalc);
    EXPECT_NE(shown(Field::XC), "2,100.86");
    EXPECT_EQ(shown(Field::F), "14.200");
}

TEST_F(DesignWindowTest, KeysRecalculateOnceEach) {
    open(UnitSystem::Imperial);
    enterFirstExample();
    const int before = window().recalculationCount();
    // The key is sent to an entry field, not to the window, so this also covers F3 while the focus
    // is in a field. One more than before means that the key was not handled twice on its way.
    QTest::keyClick(edit(Field::F), Qt::Key_F3);
    settle();
    EXPECT_EQ(window().recalculationCount(), before + 1);
}

TEST_F(DesignWindowTest, CapacitanceFactorOutsideOneToNinetyNineIsRefused) {
    struct Case {
        const char* text;
        bool passes;
        const char* shownAfter;
    };
    // Both limits belong to the valid range. A refused figure stays as it was typed, "0.5", while
    // an accepted one is shown with two decimals, "1.00".
    const Case cases[] = {
        {"0.5", false, "0.5"}, {"150", false, "150"}, {"1", true, "1.00"}, {"99", true, "99.00"}};
    open(UnitSystem::Imperial);
    enterFirstExample();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dialogs().clear();
        if (!c.passes) dialogs().answer(vx::windows::Answer::Ok);
        const int before = window().recalculationCount();
        enter(Field::WD, "0.04");  // somewhere else to leave the focus
        // Entering WD queues a recalculation of its own, so the count for the factor starts from
        // here and not from before.
        const int afterWd = window().recalculationCount();
        EXPECT_EQ(afterWd, before + 1);
        // Empties the list of prompts, so that the checks below see only what leaving the factor
        // brings up. The answer is set before the Tab because the message appears while that key
        // is being handled.
        dialogs().clear();
        if (!c.passes) dialogs().answer(vx::windows::Answer::Ok);
        typeInto(Field::FAC, c.text);
        QTest::keyClick(edit(Field::FAC), Qt::Key_Tab);  // leaving the field accepts it
        settle();
        EXPECT_EQ(shown(Field::FAC), c.shownAfter);
        if (c.passes) {
            EXPECT_TRUE(dialogs().prompts().empty());
            EXPECT_EQ(window().recalculationCount(), afterWd + 1);
        } else {
            ASSERT_EQ(dialogs().prompts().size(), 1u);
            EXPECT_EQ(dialogs().prompts()[0].text,
                      "Invalid figure. Valid values are between\n1 and 99. Please re-enter");
            EXPECT_EQ(dialogs().prompts()[0].caption, "VX Error Message");
            // A refused factor queues no recalculation, and the focus goes back to the field to be
            // corrected.
            EXPECT_EQ(window().recalculationCount(), afterWd);
            EXPECT_EQ(QApplication::focusWidget(), edit(Field::FAC));
        }
    }
}

TEST_F(DesignWindowTest, RefusedFactorIsGuardedByTheNextRecalculation) {
    open(UnitSystem::Imperial);
    enterFirstExample();
    dialogs().answer(vx::windows::Answer::Ok);
    enter(Field::FAC, "0.5");
    // Refusing the factor does not restore the old one: 0.5 is in the record. The recalculation is
    // what replaces it, with 2.
    EXPECT_EQ(window().record().get(Field::FAC).toFixed(2), "0.50");
    press(ButtonId::Recalc);
    EXPECT_EQ(shown(Field::FAC), "2.00");
}

// A refused factor is never saved, printed or mailed: SAVE, Print/View and email Report show
// the refusal again and do nothing else, whether the factor was refused on leaving the field or
// is taken by the button's update step.
TEST_F(DesignWindowTest, RefusedFactorIsNeitherSavedNorReported) {
    struct Case {
        ButtonId button;
        // True when Tab has already brought up the refusal once before the button is pressed;
        // false when the text is still being edited and the button is the first to take it.
        bool leftTheField;
    };
    const Case cases[] = {{ButtonId::Save, true},   {ButtonId::Save, false}, {ButtonId::Print, true},
                          {ButtonId::Print, false}, {ButtonId::Mail, true},  {ButtonId::Mail, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.button) << (c.leftTheField ? " left" : " typed"));
        open(UnitSystem::Imperial);
        enterFirstExample();
        typeInto(Field::FAC, "0.5");
        if (c.leftTheField) {
            dialogs().answer(vx::windows::Answer::Ok);
            QTest::keyClick(edit(Field::FAC), Qt::Key_Tab);
            settle();
        }
        // Drops the prompts so far, including the refusal from leaving the field, so that the
        // message expected below can only come from the button.
        dialogs().clear();
        // Set beforehand to a known value, so that the check after the button shows that a refused
        // report leaves the mode alone.
        vx::shell::programState().reportMode = vx::shell::ReportMode::Print;
        const int recalculations = window().recalculationCount();
        dialogs().answer(vx::windows::Answer::Ok);
        if (c.leftTheField) {
            press(c.button);  // the mouse, from another field
        } else {
            // Called directly because a click would first move the focus out of ?FAC, and that
            // would accept the text before the button does.
            window().buttonPressed(c.button);  // as its key does, the focus still in ?FAC
            settle();
        }
        EXPECT_EQ(dialogs().messages(),
                  QStringList{"Invalid figure. Valid values are between\n1 and 99. Please re-enter"});
        EXPECT_EQ(QApplication::focusWidget(), edit(Field::FAC));
        EXPECT_EQ(window().record().get(Field::FAC).toFixed(2), "0.50");  // the typed value stays
        // The name a save would use for this example: frequency 7.1 gives 7, the cylinder diameter
        // 2 and the ratio 6.
        EXPECT_FALSE(std::filesystem::exists(workDir() / "726.ini"));
        EXPECT_FALSE(std::filesystem::exists(workDir() / "vx.csv"));
        EXPECT_EQ(vx::shell::programState().reportMode, vx::shell::ReportMode::Print);
        EXPECT_EQ(window().recalculationCount(), recalculations);
    }
    // Put right, or guarded by a recalculation (below 1 becomes 2), the factor saves.
    enter(Field::FAC, "2.5");
    press(ButtonId::Save);
    // The line breaks on both sides make this match a whole line. Without the one at the end, the
    // later search for "FAC=2" would also be satisfied by "FAC=2.5".
    EXPECT_NE(vx::testing::slurp(workDir() / "726.ini").find("\r\nFAC=2.5\r\n"), std::string::npos);
    // Entering 0.5 brings up the refusal again, so its answer has to be ready first.
    dialogs().answer(vx::windows::Answer::Ok);
    enter(Field::FAC, "0.5");
    press(ButtonId::Recalc);
    press(ButtonId::Save);
    EXPECT_NE(vx::testing::slurp(workDir() / "726.ini").find("\r\nFAC=2\r\n"), std::string::npos);
}

TEST_F(DesignWindowTest, PhasingCoilDiameterShowsItsTurnsAtOnce) {
    open(UnitSystem::Imperial);
    enterFirstExample();
    const int before = window().recalculationCount();
    // Typing and Return are sent without settle(), which enter() would not allow for, so the state
    // between accepting and recalculating can be looked at. Halving the diameter from 2.00 to 1.0
    // about doubles the turns, from 4.41 to 8.83.
    typeInto(Field::PCCD, "1.0");
    QTest::keyClick(edit(Field::PCCD), Qt::Key_Return);
    // Before the queued recalculation has run:
    EXPECT_EQ(shown(Field::PCNT), "8.83");
    // The turns were already new above although the counter has not moved: the partial calculation
    // is not counted.
    EXPECT_EQ(window().recalculationCount(), before);
    settle();
    EXPECT_EQ(window().recalculationCount(), before + 1);
    EXPECT_EQ(shown(Field::PCNT), "8.83");
}

TEST_F(DesignWindowTest, RatioRunsTheCylinderLengthBeforeTheQueuedRecalculation) {
    open(UnitSystem::Imperial);
    enterFirstExample();
    typeInto(Field::LD, "7");
    QTest::keyClick(edit(Field::LD), Qt::Key_Return);
    // Cylinder length is diameter times ratio, 2 x 7 = 14. It is read from the record before
    // settle(), so the queued recalculation cannot have supplied it.
    EXPECT_EQ(window().record().get(Field::CCL).toFixed(2), "14.00");
    settle();
    EXPECT_EQ(shown(Field::CCL), "14.0");
}

// Selecting a read-only coil field recomputes from what is stored, before any queued recalculation.
TEST_F(DesignWindowTest, SelectingTheCoilFieldsRunsTheirPartialRecalculations) {
    using enum Field;
    struct Case {
        Field changed;
        const char* text;
        Field selected;
        Field observed;
        const char* expected;
    };
    // In the last row the frequency doubles from 7.1 to 14.2 and CI falls to a quarter, 24.69 / 4
    // = 6.17.
    const Case cases[] = {
        {SP, "0.05", NT, CL, "1.41"},  // CL = NT x SP = 28.10 x 0.05
        {CCD, "2", CL, LW, "176.56"},  // LW = NT x CCD x pi = 28.10 x 2 x pi
        {F, "14.2", ECC, CI, "6.17"},  // CI from the new frequency
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(vx::fieldDef(c.selected).key));
        open(UnitSystem::Imperial);
        enterFirstExample();
        const int before = window().recalculationCount();
        typeInto(c.changed, c.text);
        // The click does two things: it takes the focus from the changed field, which stores the
        // new value, and it selects the coil field, which runs the partial calculation. There is
        // no settle() before the checks, so the unchanged counter shows that the full
        // recalculation has not run yet.
        QTest::mouseClick(edit(c.selected), Qt::LeftButton);
        EXPECT_EQ(shown(c.observed), c.expected);
        EXPECT_EQ(window().recalculationCount(), before);
        settle();
    }
}

TEST_F(DesignWindowTest, SelectingTheCoilFieldsRightAfterARecalculationChangesNothing) {
    open(UnitSystem::Imperial);
    enterFirstExample();
    // A copy, not a reference, since the window's record is compared with it after each click.
    const vx::Record before = window().record();
    for (Field f : {Field::CL, Field::NT, Field::CI, Field::ECC}) {
        SCOPED_TRACE(std::string(vx::fieldDef(f).key));
        QTest::mouseClick(edit(f), Qt::LeftButton);
        settle();
        EXPECT_EQ(window().record(), before);
    }
}

TEST_F(DesignWindowTest, SaturatedFieldsAreMarked) {
    open(UnitSystem::Imperial);
    enterFirstExample();
    // The mark belongs to DesignField, while the lookup returns the field as a line edit. The cast
    // is not checked at run time.
    auto* ci = static_cast<vx::windows::DesignField*>(edit(Field::CI));
    EXPECT_FALSE(ci->marked());
    // CI grows with the inverse square of the frequency: (7.1 / 0.01)² is about 504,000, which
    // would take 24.69 to over 12 million.
    enter(Field::F, "0.01");
    press(ButtonId::Recalc);
    EXPECT_TRUE(window().record().saturated(Field::CI));
    EXPECT_TRUE(ci->marked());
    EXPECT_TRUE(ci->toolTip().startsWith("value exceeds the field's capacity"));
    enter(Field::F, "7.1");
    press(ButtonId::Recalc);
    EXPECT_FALSE(ci->marked());
    // The warning goes together with the mark, and leaves the tip empty.
    EXPECT_EQ(ci->toolTip(), "");
}

TEST_F(DesignWindowTest, UnitSystemOfTheRecalculations) {
    struct Case {
        UnitSystem window;
        std::uint8_t flag;
        UnitSystem expected;
    };
    // Flag 1 makes the calculations metric in either window; flag 0 leaves them in the window's
    // own units. The result is imperial only when both say so.
    const Case cases[] = {{UnitSystem::Imperial, 0, UnitSystem::Imperial},
                          {UnitSystem::Imperial, 1, UnitSystem::Metric},
                          {UnitSystem::Metric, 0, UnitSystem::Metric},
                          {UnitSystem::Metric, 1, UnitSystem::Metric}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flag));
        open(c.window);
        enterFirstExample();
        // Set after the example has been entered, so the button press below is what brings the
        // flag into the results.
        vx::shell::programState().unitFlag = c.flag;
        EXPECT_EQ(window().calculationUnits(), c.expected);
        press(ButtonId::Recalc);
        // Recalculates a copy directly in the expected units. Results already worked out in those
        // units do not change when this is repeated, so a difference in CI or TPI means that the
        // window used the other system.
        vx::Record expected = window().record();
        vx::fullRecalculation(expected, c.expected);
        EXPECT_EQ(window().record().get(Field::CI), expected.get(Field::CI));
        EXPECT_EQ(window().record().get(Field::TPI), expected.get(Field::TPI));
    }
}

}  // namespace
