// A design typed as a user types it: into the first field, then Tab to each next one.

#include <QApplication>
#include <QTest>

#include "DesignWindowTestSupport.h"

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
