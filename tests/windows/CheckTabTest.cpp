// The Check tab as a screen reader sees it: a design typed into the window, the drawing's labels
// and the check's figures read through their accessible names, a factor found and applied.

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include "DesignWindowTestSupport.h"
#include "windows/CheckTab.h"

using vx::Field;
using vx::UnitSystem;

namespace {

class CheckTabTest : public vx::testing::DesignWindowFixture {
protected:
    // Opens the window, types the first worked design and turns to the Check tab.
    void openOnCheck(UnitSystem units) {
        open(units);
        if (units == UnitSystem::Metric) {
            using enum Field;
            enter(F, "7.1");
            enter(CD, "50.8");
            enter(LD, "6");
            enter(WD, "1.016");
            enter(SP, "1.016");
            enter(CCD, "38.1");
        } else {
            enterFirstExample();
        }
        ASSERT_EQ(window().tabs()->count(), 3);
        ASSERT_EQ(window().tabs()->tabText(2), "Check");
        window().tabs()->setCurrentIndex(2);
        settle();
    }

    // The control of that accessible name, of that role when one is given (a label and its field
    // share the name).
    static QAccessibleInterface* find(QAccessibleInterface* at, const QString& name, QAccessible::Role role) {
        if (at == nullptr) return nullptr;
        if (at->text(QAccessible::Name) == name && (role == QAccessible::NoRole || at->role() == role))
            return at;
        for (int i = 0; i < at->childCount(); ++i) {
            if (QAccessibleInterface* found = find(at->child(i), name, role)) return found;
        }
        return nullptr;
    }
    QAccessibleInterface* accessible(const QString& name, QAccessible::Role role = QAccessible::NoRole) {
        QAccessibleInterface* found = find(QAccessible::queryAccessibleInterface(&window()), name, role);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // The cell of the coil table that a screen reader describes by that name.
    static QAccessibleInterface* findCell(QAccessibleInterface* at, const QString& name) {
        if (at == nullptr) return nullptr;
        const QString description = at->text(QAccessible::Description);
        if (at->role() == QAccessible::Cell && (description == name || description.startsWith(name + ". ")))
            return at;
        for (int i = 0; i < at->childCount(); ++i) {
            if (QAccessibleInterface* found = findCell(at->child(i), name)) return found;
        }
        return nullptr;
    }
    QAccessibleInterface* cell(const QString& name) {
        QAccessibleInterface* found = findCell(QAccessible::queryAccessibleInterface(&window()), name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // What a screen reader reads as the value of the field or the table's cell of that name.
    QString value(const QString& name) {
        QAccessibleInterface* found =
            find(QAccessible::queryAccessibleInterface(&window()), name, QAccessible::EditableText);
        if (found == nullptr) found = cell(name);
        return found ? found->text(QAccessible::Value) : QString();
    }
    void press(const QString& name) {
        QAccessibleInterface* found = accessible(name, QAccessible::Button);
        ASSERT_NE(found, nullptr);
        ASSERT_NE(found->actionInterface(), nullptr);
        // A press through the accessible action is an animated click: down now, up a moment later.
        auto* button = qobject_cast<QAbstractButton*>(found->object());
        ASSERT_NE(button, nullptr);
        found->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(QTest::qWaitFor([button] { return !button->isDown(); }, 5000));
        settle();
    }
};

TEST_F(CheckTabTest, ReadsTheDrawingAndTheCheckThroughAccessibleNamesAndAppliesTheFactor) {
    openOnCheck(UnitSystem::Imperial);
    ASSERT_EQ(shown(Field::NT), "28.10");

    // The drawing's labels, as its description tells them.
    QAccessibleInterface* drawing = accessible("Antenna drawing");
    ASSERT_NE(drawing, nullptr);
    const QString description = drawing->text(QAccessible::Description);
    for (const char* line :
         {"Upper cylinder: 12.00 in long, 2.00 in diameter", "Spacing above the tuning coil: 2.00 in",
          "Tuning coil: 28.10 turns at 0.040 in, 1.12 in long, 1.50 in diameter",
          "Lower cylinder: 12.00 in long, 2.00 in diameter",
          "Overall length of the cylinders and the tuning coil: 29.12 in",
          "Phasing coil: 4.41 turns at 0.040 in, 2.00 in diameter",
          "Source coil: 5.07 turns, 0.20 in long, 1.50 in diameter"}) {
        EXPECT_TRUE(description.contains(QString::fromUtf8(line)))
            << line << " in " << description.toStdString();
    }

    // The coil check is a table: the coils head the columns, the figures' names the rows, and
    // each figure is read by its coil and its row's label.
    QAccessibleInterface* table = accessible("Coil Check", QAccessible::Table);
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface* grid = table->tableInterface();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->rowCount(), 8);
    EXPECT_EQ(grid->columnDescription(1), "Tuning Coil");
    EXPECT_EQ(grid->columnDescription(2), "Source Coil");
    int row = 1;
    for (const char* label : {"Wheeler's inductance in uH", "Accurate inductance in uH", "Difference in %",
                              "Turns for the inductance, accurate", "Self-capacitance in pFd (estimate)",
                              "Self-resonance in MHz (estimate)", "Warnings"}) {
        SCOPED_TRACE(label);
        EXPECT_EQ(grid->rowDescription(row), QString::fromUtf8(label));
        QAccessibleInterface* figure = grid->cellAt(row, 1);
        ASSERT_NE(figure, nullptr);
        ASSERT_NE(figure->tableCellInterface(), nullptr);
        EXPECT_EQ(figure->tableCellInterface()->rowIndex(), row);
        EXPECT_EQ(figure->tableCellInterface()->columnIndex(), 1);
        ASSERT_EQ(figure->tableCellInterface()->rowHeaderCells().size(), 1);
        EXPECT_EQ(figure->tableCellInterface()->rowHeaderCells().front()->text(QAccessible::Name),
                  QString::fromUtf8(label));
        EXPECT_EQ(figure->tableCellInterface()->columnHeaderCells().front()->text(QAccessible::Name),
                  "Tuning Coil");
        EXPECT_EQ(figure->parent()->object(), table->object());
        EXPECT_EQ(table->child(table->indexOfChild(figure))->object(), figure->object());
        ++row;
    }
    EXPECT_EQ(value("Tuning coil: Wheeler's inductance in uH"), "24.6890");
    EXPECT_EQ(value("Tuning coil: Accurate inductance in uH"), "24.0975");
    EXPECT_EQ(value("Tuning coil: Difference in %"), "-2.40");
    EXPECT_EQ(value("Tuning coil: Turns for the inductance, accurate"), "28.60");
    EXPECT_EQ(value("Tuning coil: Self-resonance in MHz (estimate)"), "24.07");
    EXPECT_EQ(value("Tuning coil: Warnings"), "");
    EXPECT_EQ(value("Source coil: Wheeler's inductance in uH"), "1.6472");
    EXPECT_EQ(value("Source coil: Warnings"), "short coil");
    EXPECT_TRUE(cell("Source coil: Warnings")->text(QAccessible::Description).contains("Wheeler"));

    // The builder's 28.5 turns: the factor that gives them, then into ?FAC.
    QAccessibleInterface* turns = accessible("Enter the Turns that worked:", QAccessible::EditableText);
    ASSERT_NE(turns, nullptr);
    auto* turnsEdit = qobject_cast<QLineEdit*>(turns->object());
    ASSERT_NE(turnsEdit, nullptr);
    turnsEdit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(turnsEdit, "28.5");
    ASSERT_EQ(turnsEdit->text(), "28.5");
    press("Find Factor");
    EXPECT_EQ(value("Capacitance Factor found"), "2.15");
    EXPECT_EQ(value("Number of Turns it gives"), "28.49");
    EXPECT_EQ(value("The turns that worked lie"), "inside what factors 1 to 99 give");

    const int before = window().recalculationCount();
    press("Apply");
    EXPECT_EQ(window().recalculationCount(), before + 1);
    EXPECT_EQ(shown(Field::FAC), "2.15");
    EXPECT_EQ(window().record().get(Field::FAC).toPlainText(), "2.15");
    EXPECT_EQ(shown(Field::NT), "28.49");
    // Redrawn and checked again with the new turns; the factor found stays.
    EXPECT_TRUE(drawing->text(QAccessible::Description).contains("Tuning coil: 28.49 turns at 0.040 in"));
    // Wheeler's inductance is again the new CI to its rounding.
    EXPECT_NEAR(value("Tuning coil: Wheeler's inductance in uH").toDouble(), shown(Field::CI).toDouble(),
                0.005);
    EXPECT_NE(value("Tuning coil: Wheeler's inductance in uH"), "24.6890");
    EXPECT_EQ(value("Capacitance Factor found"), "2.15");
    EXPECT_EQ(window().tabs()->currentIndex(), 2);

    // Every control of the tab stands inside the window.
    for (QWidget* child : window().tabs()->currentWidget()->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(&window())) continue;
        const QRect r(child->mapTo(&window(), QPoint(0, 0)), child->size());
        EXPECT_TRUE(window().rect().contains(r)) << child->objectName().toStdString();
    }
}

TEST_F(CheckTabTest, MetricWindowLabelsInMillimetresAndRedrawsOnEveryRecalculation) {
    openOnCheck(UnitSystem::Metric);
    QAccessibleInterface* drawing = accessible("Antenna drawing");
    ASSERT_NE(drawing, nullptr);
    EXPECT_TRUE(drawing->text(QAccessible::Description)
                    .contains("Upper cylinder: 304.80 mm long, 50.80 mm diameter"));
    EXPECT_TRUE(drawing->text(QAccessible::Description).contains("739.75 mm"));
    EXPECT_EQ(value("Tuning coil: Accurate inductance in uH"), "24.0975");

    // A larger coil diameter, accepted on the Specifications tab, recalculates and redraws.
    enter(Field::CCD, "50.8");
    EXPECT_TRUE(drawing->text(QAccessible::Description).contains("50.80 mm diameter"));
    EXPECT_TRUE(
        drawing->text(QAccessible::Description).contains("Tuning coil: " + shown(Field::NT) + " turns"));
}

// Nothing typed, nothing found: Find waits for turns, Apply for a factor; a coil that is none
// has no figures.
TEST_F(CheckTabTest, AnEmptyDesign) {
    open(UnitSystem::Imperial);
    window().tabs()->setCurrentIndex(2);
    settle();
    auto* check = qobject_cast<vx::windows::CheckTab*>(window().tabs()->currentWidget());
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->findButton()->isEnabled());
    EXPECT_FALSE(check->applyButton()->isEnabled());
    EXPECT_EQ(value("Tuning coil: Wheeler's inductance in uH"), "");
    EXPECT_EQ(value("Tuning coil: Warnings"), "no coil");
    EXPECT_TRUE(
        accessible("Antenna drawing")->text(QAccessible::Description).startsWith("Not calculated yet"));
    QTest::keyClicks(check->turnsField(), "abc");  // refused by the field
    EXPECT_EQ(check->turnsField()->text(), "");
    QTest::keyClicks(check->turnsField(), "12");
    EXPECT_TRUE(check->findButton()->isEnabled());
}

TEST_F(CheckTabTest, TheHelpTextPointsToTheCheckTab) {
    open(UnitSystem::Imperial);
    auto* help = window().findChild<QPlainTextEdit*>("helpText");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(
        help->toPlainText().contains("The Check tab finds that factor for you from the turns that worked."));
}

}  // namespace
