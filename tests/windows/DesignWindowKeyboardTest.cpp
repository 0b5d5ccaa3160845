// SPDX-License-Identifier: GPL-3.0-or-later
// A design typed as a user types it: into the first field, then Tab to each next one.

#include <QApplication>
#include <QTest>

#include "DesignWindowTestSupport.h"
#include "files/DesignFile.h"

using vx::Field;
using vx::UnitSystem;

namespace {

class DesignWindowKeyboardTest : public vx::testing::DesignWindowFixture {
protected:
    // Keys go to whatever has the focus, as they would from the keyboard.
    void type(const QString& text) {
        for (QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    void key(Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        settle();
    }
};

TEST_F(DesignWindowKeyboardTest, TabbingIntoAFieldAndTypingReplacesItsValue) {
    auto& w = open(UnitSystem::Imperial);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    edit(Field::F)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), edit(Field::F));
    type("7.1");
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), edit(Field::CD));
    type("2");
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), edit(Field::LD));
    type("6");
    key(Qt::Key_Tab);
    EXPECT_EQ(shown(Field::F), "7.100");
    EXPECT_EQ(shown(Field::CD), "2.00");
    EXPECT_EQ(shown(Field::LD), "6.0");
    EXPECT_EQ(shown(Field::CCL), "12.0");  // the ratio's partial recalculation ran
}

}  // namespace

namespace {

// Enter on a field the user did not touch accepts it (and recalculates) without putting the
// shown, rounded text in place of the stored value.
TEST_F(DesignWindowKeyboardTest, EnterOnAnUntouchedFieldKeepsTheStoredPlaces) {
    vx::Record design;
    design.set(Field::F, vx::Decimal::fromText("7.1236").value());
    design.set(Field::CD, vx::Decimal::fromInt(2));
    design.set(Field::LD, vx::Decimal::fromInt(6));
    design.set(Field::WD, vx::Decimal::fromText("0.0405").value());
    design.set(Field::SP, vx::Decimal::fromText("0.0405").value());
    design.set(Field::CCD, vx::Decimal::fromText("1.5").value());
    ASSERT_TRUE(vx::files::saveDesign(workDir() / "7206.ini", design, 0));
    auto& w = open(UnitSystem::Imperial, workPath("7206.ini"));
    ASSERT_EQ(shown(Field::WD), "0.041");
    const int before = w.recalculationCount();
    for (Field field : {Field::WD, Field::F}) {
        edit(field)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(edit(field), Qt::Key_Return);
        settle();
    }
    EXPECT_EQ(w.recalculationCount(), before + 1);  // ?WD queues a recalculation; ?F sets nothing off
    EXPECT_EQ(w.record().get(Field::WD).toPlainText(), "0.0405");
    EXPECT_EQ(w.record().get(Field::F).toPlainText(), "7.1236");
}

}  // namespace
