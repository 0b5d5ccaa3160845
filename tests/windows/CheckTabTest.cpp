// SPDX-License-Identifier: GPL-3.0-or-later
// The Check tab as a screen reader sees it: a design typed into the window, the drawing's labels
// and the check's figures read through their accessible names, a factor found and applied, the
// model run with nec2c and its figures read.

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "DesignWindowTestSupport.h"
#include "model/ModelCheck.h"
#include "platform/widgets/Accessible.h"
#include "platform/widgets/ResultTable.h"
#include "support/FakePrograms.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"
#include "windows/CheckTab.h"
#include "windows/DesignField.h"
#include "windows/ModelSection.h"

using vx::Field;
using vx::UnitSystem;
using vx::testing::named;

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
        ASSERT_EQ(pages()->count(), 3);
        ASSERT_EQ(pages()->tabText(2), "   Check");
        pages()->setCurrentIndex(2);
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
        if (found != nullptr) return found->text(QAccessible::Value);
        found = cell(name);
        return found ? found->text(QAccessible::Name) : QString();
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
    EXPECT_EQ(shown(Field::NT), "28.10");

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

    // The coil check is a table: the coils head the columns, the figures' names lead the rows, and
    // each figure is read by its coil and its row's name.
    QAccessibleInterface* table = accessible("Coil Check", QAccessible::Table);
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface* grid = table->tableInterface();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->rowCount(), 8);
    EXPECT_EQ(grid->columnDescription(1), "Tuning Coil");
    EXPECT_EQ(grid->columnDescription(2), "Source Coil");
    int row = 0;
    for (const char* label :
         {"Wheeler's inductance in µH", "Accurate inductance in µH", "Difference in %",
          "Turns for the inductance, accurate", "Self-capacitance in pFd (estimate)",
          "Self-resonance in MHz (estimate)", "Apparent inductance at F in µH", "Warnings"}) {
        SCOPED_TRACE(label);
        EXPECT_EQ(grid->rowDescription(row), QString::fromUtf8(label));
        EXPECT_EQ(grid->cellAt(row, 0)->text(QAccessible::Name), QString::fromUtf8(label));
        QAccessibleInterface* figure = grid->cellAt(row, 1);
        ASSERT_NE(figure, nullptr);
        ASSERT_NE(figure->tableCellInterface(), nullptr);
        EXPECT_EQ(figure->tableCellInterface()->rowIndex(), row);
        EXPECT_EQ(figure->tableCellInterface()->columnIndex(), 1);
        // Qt makes the header cells anew for each call and leaves them to the caller.
        const QList<QAccessibleInterface*> headers = figure->tableCellInterface()->columnHeaderCells();
        EXPECT_EQ(headers.size(), 1);
        if (!headers.isEmpty()) {
            EXPECT_EQ(headers.front()->text(QAccessible::Name), "Tuning Coil");
        }
        for (QAccessibleInterface* header : headers)
            QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
        EXPECT_EQ(figure->parent()->object(), table->object());
        ++row;
    }
    EXPECT_EQ(value("Tuning coil: Wheeler's inductance in µH"), "24.6890");
    EXPECT_EQ(value("Tuning coil: Accurate inductance in µH"), "24.0975");
    EXPECT_EQ(value("Tuning coil: Difference in %"), "-2.40");
    EXPECT_EQ(value("Tuning coil: Turns for the inductance, accurate"), "28.60");
    EXPECT_EQ(value("Tuning coil: Self-resonance in MHz (estimate)"), "24.07");
    // At F its own capacitance makes it act 9.5 % larger: past the 5 % the check warns of.
    EXPECT_EQ(value("Tuning coil: Apparent inductance at F in µH"), "26.3944");
    EXPECT_EQ(value("Tuning coil: Warnings"), "near self-resonance");
    EXPECT_TRUE(cell("Tuning coil: Warnings")->text(QAccessible::Description).contains("5 % larger"));
    EXPECT_EQ(value("Source coil: Wheeler's inductance in µH"), "1.6472");
    EXPECT_EQ(value("Source coil: Warnings"), "short coil");
    EXPECT_TRUE(cell("Source coil: Warnings")->text(QAccessible::Description).contains("Wheeler"));

    // The builder's 28.5 turns: the factor that gives them, then into ?FAC.
    QAccessibleInterface* turns = accessible("Enter the Turns that worked:", QAccessible::EditableText);
    ASSERT_NE(turns, nullptr);
    auto* turnsEdit = qobject_cast<QLineEdit*>(turns->object());
    ASSERT_NE(turnsEdit, nullptr);
    turnsEdit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(turnsEdit, "28.5");
    EXPECT_EQ(turnsEdit->text(), "28.5");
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
    EXPECT_NEAR(value("Tuning coil: Wheeler's inductance in µH").toDouble(), shown(Field::CI).toDouble(),
                0.005);
    EXPECT_NE(value("Tuning coil: Wheeler's inductance in µH"), "24.6890");
    EXPECT_EQ(value("Capacitance Factor found"), "2.15");
    EXPECT_EQ(pages()->currentIndex(), 2);

    // Every control of the tab stands inside the window's layout; those of the sections inside their
    // column, which scrolls up and down but never sideways.
    auto* column = window().findChild<QScrollArea*>("checkSections");
    ASSERT_NE(column, nullptr);
    EXPECT_LE(column->widget()->width(), column->viewport()->width());
    QWidget* const layout = content();
    EXPECT_TRUE(layout->rect().contains(QRect(column->mapTo(layout, QPoint(0, 0)), column->size())));
    for (QWidget* child : pages()->currentWidget()->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(&window())) continue;
        QWidget* within = column->widget()->isAncestorOf(child) ? column->widget() : layout;
        const QRect r(child->mapTo(within, QPoint(0, 0)), child->size());
        EXPECT_TRUE(within->rect().contains(r)) << child->objectName().toStdString();
    }
}

// Apply enters the factor as typing it and pressing Enter would: the window's check takes it,
// so a factor refused before no longer holds back a save.
TEST_F(CheckTabTest, ApplyPutsARefusedFactorRightThroughTheWindowsCheck) {
    openOnCheck(UnitSystem::Imperial);
    named<QTabWidget>(&window(), QStringLiteral("pages"))->setCurrentIndex(0);
    settle();
    dialogs().answer(vx::windows::Answer::Ok);
    typeInto(Field::FAC, "150");
    QTest::keyClick(edit(Field::FAC), Qt::Key_Tab);
    settle();
    ASSERT_EQ(dialogs().messages(),
              QStringList{"Invalid figure. Valid values are between\n1 and 99. Please re-enter"});
    dialogs().clear();

    named<QTabWidget>(&window(), QStringLiteral("pages"))->setCurrentIndex(2);
    settle();
    auto* check = qobject_cast<vx::windows::CheckTab*>(
        named<QTabWidget>(&window(), QStringLiteral("pages"))->currentWidget());
    ASSERT_NE(check, nullptr);
    QTest::keyClicks(named<QLineEdit>(check, QStringLiteral("measuredTurns")), "28.5");
    press("Find Factor");
    const int before = window().recalculationCount();
    press("Apply");
    EXPECT_TRUE(dialogs().messages().isEmpty());
    EXPECT_EQ(window().recalculationCount(), before + 1);
    EXPECT_EQ(window().record().get(Field::FAC).toPlainText(), "2.15");
    EXPECT_FALSE(qobject_cast<vx::windows::DesignField*>(edit(Field::FAC))->changedByUser());
    window().buttonPressed(vx::windows::ButtonId::Save);
    settle();
    EXPECT_TRUE(dialogs().messages().isEmpty());
    EXPECT_NE(vx::testing::slurp(workDir() / "726.ini").find("\r\nFAC=2.15\r\n"), std::string::npos);
}

TEST_F(CheckTabTest, MetricWindowLabelsInMillimetresAndRedrawsOnEveryRecalculation) {
    openOnCheck(UnitSystem::Metric);
    QAccessibleInterface* drawing = accessible("Antenna drawing");
    ASSERT_NE(drawing, nullptr);
    EXPECT_TRUE(drawing->text(QAccessible::Description)
                    .contains("Upper cylinder: 304.80 mm long, 50.80 mm diameter"));
    EXPECT_TRUE(drawing->text(QAccessible::Description).contains("739.75 mm"));
    EXPECT_EQ(value("Tuning coil: Accurate inductance in µH"), "24.0975");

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
    pages()->setCurrentIndex(2);
    settle();
    auto* check = qobject_cast<vx::windows::CheckTab*>(pages()->currentWidget());
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(named<QPushButton>(check, QStringLiteral("findFactor"))->isEnabled());
    EXPECT_FALSE(named<QPushButton>(check, QStringLiteral("applyFactor"))->isEnabled());
    EXPECT_EQ(value("Tuning coil: Wheeler's inductance in µH"), "");
    EXPECT_EQ(value("Tuning coil: Warnings"), "no coil");
    EXPECT_TRUE(
        accessible("Antenna drawing")->text(QAccessible::Description).startsWith("Not calculated yet"));
    QTest::keyClicks(named<QLineEdit>(check, QStringLiteral("measuredTurns")),
                     "abc");  // refused by the field
    EXPECT_EQ(named<QLineEdit>(check, QStringLiteral("measuredTurns"))->text(), "");
    QTest::keyClicks(named<QLineEdit>(check, QStringLiteral("measuredTurns")), "12");
    EXPECT_TRUE(named<QPushButton>(check, QStringLiteral("findFactor"))->isEnabled());
}

TEST_F(CheckTabTest, TheHelpTextPointsToTheCheckTab) {
    open(UnitSystem::Imperial);
    auto* help = window().findChild<QPlainTextEdit*>("helpText");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(
        help->toPlainText().contains("The Check tab finds that factor for you from the turns that worked."));
}

// The model check, driven and read as a screen reader would: the real nec2c where figures are
// read, a stand-in that never answers where a run is stopped.
class ModelCheckTest : public CheckTabTest {
protected:
    vx::windows::ModelSection& section() {
        return *qobject_cast<vx::windows::CheckTab*>(pages()->widget(2))->modelSection();
    }
    // A run of the real nec2c takes seconds; more on a busy machine.
    bool waitForTheRun() {
        return QTest::qWaitFor([this] { return !section().running(); }, 180000);
    }
    QString status() {
        const QString text = named<QLabel>(&section(), QStringLiteral("modelStatus"))->text();
        QAccessibleInterface* label =
            QAccessible::queryAccessibleInterface(named<QLabel>(&section(), QStringLiteral("modelStatus")));
        EXPECT_EQ(label->text(QAccessible::Name), text);
        return text;
    }
    bool enabled(const QString& button) {
        QAccessibleInterface* found = accessible(button, QAccessible::Button);
        return found != nullptr && !found->state().disabled;
    }
    QAccessibleTableInterface* tableNamed(const QString& name) {
        QAccessibleInterface* table = accessible(name, QAccessible::Table);
        return table != nullptr ? table->tableInterface() : nullptr;
    }
    QAccessibleTableInterface* figures() { return tableNamed("Model check figures"); }
    // The cell of a table by the names of its row and its column, as a screen reader tells them:
    // the cell's own row and column headers.
    QAccessibleInterface* cellOf(const QString& table, const QString& row, const QString& column) {
        QAccessibleTableInterface* t = tableNamed(table);
        // An item view's cell makes new header interfaces on every call and leaves them to the
        // caller: they are handed to the registry, which deletes them, once read.
        const auto headerName = [](const QList<QAccessibleInterface*>& headers) {
            const QString name = headers.size() == 1 ? headers.front()->text(QAccessible::Name) : QString();
            for (QAccessibleInterface* header : headers)
                QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
            return name;
        };
        for (int r = 0; t != nullptr && r < t->rowCount(); ++r) {
            for (int c = 0; c < t->columnCount(); ++c) {
                QAccessibleTableCellInterface* cell = t->cellAt(r, c)->tableCellInterface();
                if (cell != nullptr && headerName(cell->rowHeaderCells()) == row &&
                    headerName(cell->columnHeaderCells()) == column)
                    return t->cellAt(r, c);
            }
        }
        ADD_FAILURE() << "no cell " << row.toStdString() << " / " << column.toStdString() << " in "
                      << table.toStdString();
        return nullptr;
    }
    QString read(const QString& table, const QString& row, const QString& column) {
        QAccessibleInterface* cell = cellOf(table, row, column);
        return cell != nullptr ? cell->text(QAccessible::Name) : QString();
    }
    // The figure of that row in a column: 0 the calculator's, 1 the model's, 2 the short dipole's.
    QString figure(const QString& label, int column) {
        static const char* const kColumns[] = {"Calculator", "Model", "Short dipole"};
        QString name = QString::fromUtf8(kColumns[column]);
        if (column == 1 && section().stale()) name += " (earlier)";
        return read("Model check figures", label, name);
    }
    double modelFigure(const QString& label) { return figure(label, 1).toDouble(); }

    static std::map<std::string, std::string> filesIn(const std::filesystem::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) files[entry.path().string()] = vx::testing::slurp(entry.path());
        }
        return files;
    }
};

const char* const kFigureLabels[] = {
    "Resonance (MHz)",
    "Coil inductance for F (µH)",
    "Radiation resistance (ohm), the calculator's RR from the cylinders' bandwidth",
    "Efficiency (%)",
    "Q, lossless",
    "Bandwidth, lossless (kHz)",
    "Q with WR",
    "Bandwidth with WR (kHz)",
    "Convergence, largest change with the finer mesh (%)"};

TEST_F(ModelCheckTest, RunsTheModelReadsItsFiguresExportsTheDeckAndMarksThemWhenTheDesignChanges) {
    openOnCheck(UnitSystem::Imperial);
    const vx::Record design = window().record();
    const auto files = filesIn(workDir());
    EXPECT_NE(accessible("Model check", QAccessible::StaticText), nullptr);
    EXPECT_NE(accessible(QString::fromUtf8(vx::model::kModelAssumptions.data(),
                                           static_cast<qsizetype>(vx::model::kModelAssumptions.size())),
                         QAccessible::StaticText),
              nullptr);

    // One table: the figures' names in the first column and heading the rows (a screen reader
    // reads a row with its name), the calculator's, the model's (none before a run) and the short
    // dipole's the columns.
    QAccessibleTableInterface* table = figures();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 9);
    ASSERT_EQ(table->columnCount(), 4);
    EXPECT_EQ(table->columnDescription(0), "Figure");
    EXPECT_EQ(table->columnDescription(1), "Calculator");
    EXPECT_EQ(table->columnDescription(2), "Model");
    EXPECT_EQ(table->columnDescription(3), "Short dipole");
    for (int row = 0; row < 9; ++row) {
        EXPECT_EQ(table->rowDescription(row), QString::fromUtf8(kFigureLabels[row]));
        EXPECT_EQ(table->cellAt(row, 0)->text(QAccessible::Name), QString::fromUtf8(kFigureLabels[row]));
    }
    const std::pair<const char*, const char*> calculator[] = {
        {kFigureLabels[0], "7.100"}, {kFigureLabels[1], "24.69"}, {kFigureLabels[2], "120.00"},
        {kFigureLabels[3], "99.39"}, {kFigureLabels[4], "17.51"}, {kFigureLabels[5], "406"},
        {kFigureLabels[6], "17.40"}, {kFigureLabels[7], "408"},   {kFigureLabels[8], ""}};
    for (const auto& [label, value] : calculator) {
        EXPECT_EQ(figure(QString::fromUtf8(label), 0), value) << label;
        EXPECT_EQ(figure(QString::fromUtf8(label), 1), "") << label;
    }
    // The textbook's short dipole of the antenna's length, 0.0606 ohm, beside the radiation resistance.
    EXPECT_EQ(figure(QString::fromUtf8(kFigureLabels[2]), 2), "0.0606");
    EXPECT_TRUE(named<QLabel>(&section(), QStringLiteral("modelMeaning"))
                    ->text()
                    .startsWith("A short dipole as long as this antenna (1.75 % of a wavelength)"))
        << named<QLabel>(&section(), QStringLiteral("modelMeaning"))->text().toStdString();
    EXPECT_TRUE(
        accessible("Model impedance chart")->text(QAccessible::Description).startsWith("No sweep yet"));

    named<QPushButton>(&section(), QStringLiteral("runModel"))->setFocus(Qt::TabFocusReason);
    press("Run model");
    EXPECT_FALSE(enabled("Run model"));
    EXPECT_EQ(QApplication::focusWidget(),
              named<QPushButton>(&section(), QStringLiteral("cancelModel")));  // not on to Export
    // The window goes on while nec2c works: its progress comes in through the event loop.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return named<QProgressBar>(&section(), QStringLiteral("modelProgress"))->value() > 0; },
        60000));
    EXPECT_NE(accessible("Model run progress", QAccessible::ProgressBar), nullptr);
    ASSERT_TRUE(waitForTheRun());
    EXPECT_TRUE(status().startsWith("Solved by nec2c: ")) << status().toStdString();
    EXPECT_TRUE(enabled("Run model"));
    EXPECT_FALSE(enabled("Cancel"));
    // The focus goes to the model's figures, and the run's end is told.
    EXPECT_EQ(QApplication::focusWidget(),
              static_cast<QWidget*>(named<QTableWidget>(&section(), QStringLiteral("modelFigures"))));
    EXPECT_EQ(named<QTableWidget>(&section(), QStringLiteral("modelFigures"))->currentColumn(),
              2);  // the model's
    auto* told = window().findChild<QWidget*>("vxAnnouncer");
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(told)->role(), QAccessible::Notification);
    EXPECT_EQ(told->accessibleName(), status());

    // The first worked example as the model has it, each figure consistent with the others.
    const double resonance = modelFigure(kFigureLabels[0]);
    EXPECT_GT(resonance, 13);
    EXPECT_LT(resonance, 17);
    EXPECT_GT(modelFigure(kFigureLabels[1]), 90);
    EXPECT_LT(modelFigure(kFigureLabels[1]), 125);
    const double feed = modelFigure(kFigureLabels[2]);
    EXPECT_GT(feed, 0);
    const double wireResistance = design[Field::WR].toDouble();
    EXPECT_NEAR(modelFigure(kFigureLabels[3]), 100 * feed / (feed + wireResistance), 0.01);
    const double q = modelFigure(kFigureLabels[4]);
    EXPECT_GT(q, 0);
    EXPECT_NEAR(modelFigure(kFigureLabels[5]), 7100 / q, 0.001);
    const QString chart = accessible("Model impedance chart")->text(QAccessible::Description);
    EXPECT_TRUE(chart.contains("R (ohm) and X (ohm)")) << chart.toStdString();
    EXPECT_TRUE(chart.contains("Marked: F at 7.100 MHz and the model's resonance at " +
                               figure(kFigureLabels[0], 1) + " MHz"))
        << chart.toStdString();
    // With WR the Q falls by the efficiency; the finer mesh changes the figures by a few per cent.
    EXPECT_NEAR(modelFigure(kFigureLabels[6]), q * modelFigure(kFigureLabels[3]) / 100, 0.002 * q);
    EXPECT_NEAR(modelFigure(kFigureLabels[7]), 7100 / modelFigure(kFigureLabels[6]), 0.001);
    EXPECT_GT(modelFigure(kFigureLabels[8]), 0);
    EXPECT_LT(modelFigure(kFigureLabels[8]), 5);
    EXPECT_TRUE(status().contains("cut finer (1169 segments, 16 wires)")) << status().toStdString();
    EXPECT_TRUE(named<QLabel>(&section(), QStringLiteral("modelMeaning"))
                    ->text()
                    .contains("The model's feed resistance, " + figure(kFigureLabels[2], 1) + " ohm, is 1."))
        << named<QLabel>(&section(), QStringLiteral("modelMeaning"))->text().toStdString();

    // The coil to wind, the calculator's and the model's, by the names a screen reader reads.
    const QString coils = "The tuning coil to wind";
    EXPECT_EQ(read(coils, "Inductance at F (µH)", "Calculator's coil"), "24.69");
    EXPECT_EQ(read(coils, "Inductance at F (µH)", "Model's coil"), figure(kFigureLabels[1], 1));
    EXPECT_EQ(read(coils, "Turns, accurate, no self-capacitance", "Calculator's coil"), "28.60");
    const double turns = read(coils, "Turns, accurate, no self-capacitance", "Model's coil").toDouble();
    const double atF = read(coils, "Turns to wind for the inductance at F", "Model's coil").toDouble();
    EXPECT_GT(turns, 85);
    EXPECT_LT(atF, turns);
    EXPECT_NEAR(read(coils, "Coil length (in)", "Model's coil").toDouble(), atF * 0.04, 0.006);
    EXPECT_NEAR(read(coils, "Wire length (in)", "Model's coil").toDouble(), atF * 1.5 * M_PI, 0.03);
    EXPECT_GT(read(coils, "Self-resonance (estimate) (MHz)", "Model's coil").toDouble(), 7.1);
    EXPECT_EQ(read(coils, "Warnings", "Model's coil"), "near-self-resonance");

    // At the default 100 W: I = sqrt(P / (R + WR)), V = I 2 pi F L, by the calculator and by the model.
    QAccessibleInterface* power = accessible("Transmit power (W)", QAccessible::EditableText);
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->text(QAccessible::Value), "100");
    const QString atPower = "At the transmit power";
    const double current = std::sqrt(100 / (feed + wireResistance));
    EXPECT_NEAR(read(atPower, "Feed current (A)", "Model").toDouble(), current, 0.001);
    EXPECT_EQ(read(atPower, "Feed current (A)", "Calculator"), "0.910");
    EXPECT_NEAR(read(atPower, "Voltage across the tuning coil, RMS (V)", "Model").toDouble(),
                current * 2 * M_PI * 7.1 * modelFigure(kFigureLabels[1]), 60);
    EXPECT_EQ(read(atPower, "Voltage across the tuning coil, RMS (V)", "Calculator"), "1002");
    EXPECT_NEAR(read(atPower, "Power lost in the coil (W)", "Model").toDouble(),
                current * current * wireResistance, 0.01);
    // Over 5 kV peak: the warning, told as a notification, says what it means.
    QLabel* warning = named<QLabel>(&section(), QStringLiteral("highVoltage"));
    EXPECT_TRUE(warning->isVisible());
    QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(warning);
    EXPECT_EQ(notice->role(), QAccessible::Notification);
    EXPECT_TRUE(notice->text(QAccessible::Name).startsWith("At 100 W the tuning coil has 7"))
        << notice->text(QAccessible::Name).toStdString();
    EXPECT_TRUE(notice->text(QAccessible::Name).contains("insulation"))
        << notice->text(QAccessible::Name).toStdString();
    // A power typed in changes both sides at once; at 20 mW the coil stays under 5 kV.
    auto* powerEdit = qobject_cast<QLineEdit*>(power->object());
    powerEdit->setFocus(Qt::TabFocusReason);
    powerEdit->selectAll();
    QTest::keyClicks(powerEdit, "0.02");
    EXPECT_NEAR(read(atPower, "Feed current (A)", "Model").toDouble(),
                std::sqrt(0.02 / (feed + wireResistance)), 0.001);
    EXPECT_EQ(read(atPower, "Feed current (A)", "Calculator"), "0.013");
    EXPECT_FALSE(warning->isVisible());
    QTest::keyClicks(powerEdit, "5x");  // a third place and a letter are refused
    EXPECT_EQ(powerEdit->text(), "0.02");
    powerEdit->selectAll();
    QTest::keyClick(powerEdit, Qt::Key_Backspace);
    EXPECT_EQ(read(atPower, "Feed current (A)", "Model"), "");
    QTest::keyClicks(powerEdit, "100");
    EXPECT_TRUE(warning->isVisible());

    // The run changed neither the design nor any file.
    EXPECT_EQ(window().record(), design);
    EXPECT_EQ(filesIn(workDir()), files);

    // The deck of the design, with the name given or with .nec added to it.
    for (const char* name : {"first.nec", "second"}) {
        dialogs().chooseFile(workPath(QString::fromUtf8(name)));
        press("Export NEC deck…");
        ASSERT_FALSE(dialogs().prompts().empty());
        EXPECT_EQ(dialogs().prompts().back().caption, "Export NEC deck");
    }
    EXPECT_EQ(vx::testing::slurp(workDir() / "first.nec"), *vx::model::deckOf(design, UnitSystem::Imperial));
    EXPECT_EQ(vx::testing::slurp(workDir() / "second.nec"), vx::testing::slurp(workDir() / "first.nec"));
    EXPECT_TRUE(status().contains("second.nec")) << status().toStdString();

    // A change the model does not see (the measured bandwidth) changes the calculator's side only.
    enter(Field::MBW, "12");
    EXPECT_NE(figure(kFigureLabels[3], 0), "99.39");
    EXPECT_FALSE(section().stale());
    EXPECT_EQ(table->columnDescription(2), "Model");
    // One it does see leaves the figures, marked as of the earlier design, until the design is
    // back as it was.
    const QString feedText = figure(kFigureLabels[2], 1);
    enter(Field::CCD, "1.6");
    EXPECT_TRUE(section().stale());
    EXPECT_EQ(table->columnDescription(2), "Model (earlier)");
    EXPECT_EQ(figure(kFigureLabels[2], 1), feedText);
    EXPECT_TRUE(status().contains("before the last change")) << status().toStdString();
    EXPECT_TRUE(accessible("Model impedance chart")
                    ->text(QAccessible::Description)
                    .contains("before the last change"));
    EXPECT_TRUE(enabled("Run model"));
    enter(Field::CCD, "1.5");
    EXPECT_FALSE(section().stale());
    EXPECT_EQ(table->columnDescription(2), "Model");
}

TEST_F(ModelCheckTest, CancelARecalculationThatChangesTheModelAndClosingTheWindowEachEndARun) {
    vx::testing::FakePrograms programs;
    programs.addScript("nec2c", "#!/bin/sh\nexec sleep 20\n");
    openOnCheck(UnitSystem::Metric);

    press("Run model");
    EXPECT_TRUE(section().running());
    EXPECT_TRUE(enabled("Cancel"));
    EXPECT_EQ(vx::platform::accessibleKeys(named<QPushButton>(&section(), QStringLiteral("cancelModel"))),
              QList<QKeySequence>{QKeySequence("Alt+C")});
    // Escape while it runs asks first; No keeps the window and the run.
    dialogs().answer(vx::windows::Answer::No);
    QTest::keyClick(&window(), Qt::Key_Escape);
    settle();
    ASSERT_EQ(dialogs().prompts().size(), 2u);  // the open dialog, then the question
    EXPECT_EQ(dialogs().prompts().back().text,
              "The model check is still running.\nStop it and close the window?");
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(section().running());
    press("Cancel");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !section().running(); }, 10000));
    EXPECT_EQ(status(), vx::model::kCancelledText);
    EXPECT_EQ(figure(kFigureLabels[0], 1), "");
    EXPECT_TRUE(enabled("Run model"));
    EXPECT_FALSE(enabled("Cancel"));

    press("Run model");
    enter(Field::CCD, "40");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !section().running(); }, 10000));
    EXPECT_EQ(status(), "The design changed, so the run was cancelled: run the model again.");

    // A change the model does not see lets the run go on; the window closing ends it.
    press("Run model");
    enter(Field::MBW, "12");
    EXPECT_TRUE(section().running());
}

TEST_F(ModelCheckTest, WithoutADesignOrNec2cItSaysWhyAndItsButtonsAreTabStops) {
    open(UnitSystem::Imperial);
    pages()->setCurrentIndex(2);
    settle();
    EXPECT_FALSE(enabled("Run model"));
    EXPECT_FALSE(enabled("Export NEC deck…"));
    EXPECT_TRUE(status().startsWith("The model needs")) << status().toStdString();

    enterFirstExample();
    pages()->setCurrentIndex(2);
    settle();
    const vx::testing::TempFolder nowhere;
    setEnv("PATH", nowhere.path().string());
    press("Run model");
    ASSERT_TRUE(waitForTheRun());
    EXPECT_EQ(status().toStdString(), vx::model::nec2cMissingText());
    EXPECT_EQ(figure(kFigureLabels[0], 1), "");

    // A deck that cannot be written is told once, by the window.
    dialogs().chooseFile(workPath("no such folder/deck.nec"));
    press("Export NEC deck…");
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().front().startsWith("deck.nec could not be written."));
    dialogs().clear();

    // Tab goes from button to button, then into each table once and on to the power entry; the
    // arrows move inside a table, and Tab leaves it.
    for (const char* name : {"Run model", "Cancel", "Export NEC deck…"}) {
        QAccessibleInterface* button = accessible(QString::fromUtf8(name), QAccessible::Button);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(qobject_cast<QWidget*>(button->object())->toolTip().isEmpty()) << name;
    }
    named<QPushButton>(&section(), QStringLiteral("runModel"))->setFocus(Qt::TabFocusReason);
    const auto tab = [](Qt::Key key = Qt::Key_Tab) {
        QTest::keyClick(QApplication::focusWidget(), key);
        return QApplication::focusWidget();
    };
    EXPECT_EQ(tab(), named<QPushButton>(&section(), QStringLiteral("exportDeck")));  // Cancel waits for a run
    EXPECT_EQ(tab(), named<QTableWidget>(&section(), QStringLiteral("modelFigures")));
    QTest::keyClick(named<QTableWidget>(&section(), QStringLiteral("modelFigures")), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), named<QTableWidget>(&section(), QStringLiteral("modelFigures")));
    EXPECT_EQ(tab(), named<QTableWidget>(&section(), QStringLiteral("modelWinding")));
    EXPECT_EQ(tab(), named<QLineEdit>(&section(), QStringLiteral("transmitPower")));
    EXPECT_EQ(tab(), named<QTableWidget>(&section(), QStringLiteral("modelPower")));
    EXPECT_FALSE(section().isAncestorOf(tab()));
    EXPECT_EQ(tab(Qt::Key_Backtab), named<QTableWidget>(&section(), QStringLiteral("modelPower")));
    EXPECT_EQ(tab(Qt::Key_Backtab), named<QLineEdit>(&section(), QStringLiteral("transmitPower")));
}

}  // namespace
