// SPDX-License-Identifier: GPL-3.0-or-later
// What the accessibility helpers tell a screen reader, on plain widgets: the arrow keys' way
// through a group, a button's keys, a link, a grid told as a table.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "platform/widgets/Accessible.h"

namespace vx::platform {
namespace {

TEST(AccessibleTest, ArrowsSkipWhatCannotTakeTheFocusAndStopAtTheEnds) {
    QWidget window;
    QLineEdit first(&window), disabled(&window), hidden(&window), last(&window), outside(&window);
    disabled.setEnabled(false);
    hidden.hide();
    for (QLineEdit* e : {&first, &disabled, &hidden, &last}) e->setFocusPolicy(Qt::ClickFocus);
    moveWithArrows({&first, &disabled, &hidden, &last});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first.setFocus();
    QTest::keyClick(&first, Qt::Key_Down);
    EXPECT_TRUE(last.hasFocus());
    QTest::keyClick(&last, Qt::Key_Down);  // the end: it stays
    EXPECT_TRUE(last.hasFocus());
    QTest::keyClick(&last, Qt::Key_Down, Qt::ShiftModifier);  // not an arrow of the group
    EXPECT_TRUE(last.hasFocus());
    QTest::keyClick(&last, Qt::Key_Up);
    EXPECT_TRUE(first.hasFocus());
    QTest::keyClick(&first, Qt::Key_Up);
    EXPECT_TRUE(first.hasFocus());
}

TEST(AccessibleTest, AButtonTellsItsKeysAndADisabledOneIsNotPressed) {
    QWidget window;
    QPushButton button(QStringLiteral("&Save"), &window);
    int pressed = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++pressed; });
    setAccessibleKeys(&button, {QKeySequence(Qt::Key_F2), QKeySequence(Qt::ALT | Qt::Key_S)});
    EXPECT_EQ(accessibleKeys(&button).size(), 2);
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->role(), QAccessible::Button);
    EXPECT_EQ(told->text(QAccessible::Name), "Save");
    EXPECT_EQ(told->text(QAccessible::Accelerator), "F2");
    QAccessibleActionInterface* action = told->actionInterface();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
              QStringList({"F2", "Alt+S"}));
    action->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed == 1; }, 2000));
    button.setEnabled(false);
    EXPECT_EQ(action->keyBindingsForAction(QAccessibleActionInterface::pressAction()).size(), 2);
    action->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(300);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(tipWithKey(QStringLiteral("Save"), QKeySequence(Qt::Key_F2)), "Save (F2)");
}

TEST(AccessibleTest, ALinkIsActivatedByItsKeysAndItsAction) {
    QWidget window;
    LinkLabel link(QStringLiteral("a&b@example.org"), QStringLiteral("mailto:a&b@example.org"), &window);
    QStringList activated;
    QObject::connect(&link, &LinkLabel::activated, [&](const QString& target) { activated << target; });
    EXPECT_TRUE(link.text().contains("a&amp;b@example.org"));  // shown as it is written
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(&link);
    EXPECT_EQ(told->role(), QAccessible::Link);
    EXPECT_EQ(told->text(QAccessible::Name), "a&b@example.org");
    EXPECT_EQ(told->text(QAccessible::Value), "mailto:a&b@example.org");
    EXPECT_TRUE(told->state().linked);
    QTest::keyClick(&link, Qt::Key_Return);
    QTest::keyClick(&link, Qt::Key_Space);
    QTest::keyClick(&link, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&link, Qt::Key_Space, Qt::ControlModifier);  // not the link's key
    told->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(activated, QStringList(4, "mailto:a&b@example.org"));
}

TEST(AccessibleTest, AGridIsATableOfItsWidgets) {
    QWidget holder;
    auto* grid = new QGridLayout(&holder);
    grid->addWidget(new QLabel(&holder), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Left"), &holder), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Right"), &holder), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Height"), &holder), 1, 0);
    auto* value = new QLineEdit(QStringLiteral("12.5"), &holder);
    value->setAccessibleName(QStringLiteral("Left: Height"));
    grid->addWidget(value, 1, 1);
    grid->addWidget(new QLineEdit(QStringLiteral("7"), &holder), 1, 2);
    setGridTable(&holder, grid, QStringLiteral("Sizes"));

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&holder);
    ASSERT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->text(QAccessible::Name), "Sizes");
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->rowCount(), 2);
    EXPECT_EQ(cells->columnCount(), 3);
    EXPECT_EQ(table->childCount(), 6);
    EXPECT_EQ(cells->columnDescription(2), "Right");
    EXPECT_EQ(cells->rowDescription(1), "Height");
    EXPECT_EQ(cells->cellAt(2, 0), nullptr);  // outside
    QAccessibleInterface* cell = cells->cellAt(1, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->text(QAccessible::Name), "12.5");
    EXPECT_EQ(cell->text(QAccessible::Description), "Left: Height");
    EXPECT_EQ(cell->parent()->object(), &holder);
    EXPECT_EQ(table->indexOfChild(cell), 4);
    EXPECT_EQ(table->child(4)->object(), value);
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->rowIndex(), 1);
    EXPECT_EQ(place->columnIndex(), 1);
    EXPECT_EQ(place->columnHeaderCells().front()->text(QAccessible::Name), "Left");
    EXPECT_EQ(place->rowHeaderCells().front()->text(QAccessible::Name), "Height");
    EXPECT_TRUE(cells->cellAt(0, 1)->tableCellInterface()->columnHeaderCells().isEmpty());  // a header
}

}  // namespace
}  // namespace vx::platform
