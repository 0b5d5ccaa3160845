// The design window's entries and their recalculations, driven through its real widgets.

#include <QLabel>
#include <QTabWidget>

#include "DesignWindowTestSupport.h"
#include "shell/ProgramState.h"

using vx::Field;
using vx::UnitSystem;
using vx::windows::ButtonId;

namespace {

class DesignWindowTest : public vx::testing::DesignWindowFixture {};

TEST_F(DesignWindowTest, OpensEmptyWhenTheOpenDialogIsCancelled) {
    auto& w = open(UnitSystem::Imperial);
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts()[0].caption, "Choose File to Open");
    EXPECT_TRUE(w.currentFile().isEmpty());
    EXPECT_EQ(w.record(), vx::Record{});
    EXPECT_EQ(w.recalculationCount(), 0);
    EXPECT_EQ(w.unitLine(), "Linear measurements are in Inches");
    EXPECT_EQ(shown(Field::F), "0.000");
    EXPECT_EQ(shown(Field::XC), "0.00");
    EXPECT_EQ(shown(Field::BW), "0");
    EXPECT_EQ(vx::shell::programState().unitFlag, 0);
}

TEST_F(DesignWindowTest, FirstExampleIsRecalculatedAsItIsEntered) {
    open(UnitSystem::Imperial);
    enterFirstExample();
    using enum Field;
    const std::pair<Field, const char*> expected[] = {
        {FAC, "2.00"},  {PCCD, "2.00"},  {SCD, "1.50"}, {DPS, "6.0"},    {CCL, "12.0"},  {C, "10.67"},
        {XC, "2,100.86"}, {BW, "406"},   {Q, "17.51"},  {PCNT, "4.41"},  {ECC, "5.34"},  {EWC, "4.34"},
        {CI, "24.69"},  {NT, "28.10"},   {CL, "1.12"},  {LW, "132.42"},  {AE, "99.39"},  {V, "0.00"},
        {DBL, "-0.03"}, {SCI, "1.65"},   {SCT, "5.07"}, {SCL, "0.20"},   {XSC, "73.61"}, {SCWL, "23.89"},
        {TL, "29.12"},  {PWL, "1.75"},   {TPI, "25.00"}, {LPW, "27.73"}, {SCWD, "0.040"},
    };
    for (const auto& [field, text] : expected) {
        SCOPED_TRACE(std::string(vx::fieldDef(field).key));
        EXPECT_EQ(shown(field), text);
    }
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
            EXPECT_EQ(shown(XC), xc);
        }
    }
}

TEST_F(DesignWindowTest, LeavingAChangedFieldAcceptsItAndLeavingAnUnchangedOneDoesNot) {
    open(UnitSystem::Imperial);
    enterFirstExample();
    const int before = window().recalculationCount();
    typeInto(Field::WD, "0.05");
    QTest::keyClick(edit(Field::WD), Qt::Key_Tab);
    settle();
    EXPECT_EQ(window().recalculationCount(), before + 1);
    EXPECT_EQ(shown(Field::WD), "0.050");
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
    press(ButtonId::Recalc);
    EXPECT_NE(shown(Field::XC), "2,100.86");
    EXPECT_EQ(shown(Field::F), "14.200");
}

TEST_F(DesignWindowTest, KeysRecalculateOnceEach) {
    open(UnitSystem::Imperial);
    enterFirstExample();
    const int before = window().recalculationCount();
    QTest::keyClick(edit(Field::F), Qt::Key_F3);
    settle();
    EXPECT_EQ(window().recalculationCount(), before + 1);
}

}  // namespace
