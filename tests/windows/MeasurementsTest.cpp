// SPDX-License-Identifier: GPL-3.0-or-later
// The Check tab's measurements and build sheet as a user meets them: entries added, changed and
// deleted through the real dialog into the working folder's user file, the table reached from
// the keyboard with its headers in words, a refused entry said at the field at fault, a locked
// user file told with nothing lost, the factor found from the log as from the same turns, and the
// build sheet shown in the previewer at its true size.

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <QAccessible>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "DesignWindowTestSupport.h"
#include "calc/Calibration.h"
#include "platform/widgets/PagePreview.h"
#include "shell/UserFile.h"
#include "windows/CheckTab.h"
#include "windows/LogChart.h"
#include "windows/MeasurementsSection.h"
#include "windows/ModelSection.h"

using vx::Field;
using vx::UnitSystem;
using vx::shell::Measurement;
using vx::testing::named;
using vx::windows::MeasurementDialog;

namespace {

class MeasurementsTest : public vx::testing::DesignWindowFixture {
protected:
    void SetUp() override {
        DesignWindowFixture::SetUp();
        open(UnitSystem::Imperial);
        enterFirstExample();
        pages()->setCurrentIndex(2);
        settle();
        check_ = qobject_cast<vx::windows::CheckTab*>(pages()->currentWidget());
        ASSERT_NE(check_, nullptr);
        section_ = named<vx::windows::MeasurementsSection>(check_, QStringLiteral("measurements"));
        ASSERT_NE(section_, nullptr);
        // Each entry through the real dialog, as typed into its fields.
        section_->setEditor([this](QWidget* parent, const Measurement& start, const QString& title) {
            MeasurementDialog dialog(start, title, parent);
            shownStart_ = start;
            if (!typing_) return std::optional<Measurement>();
            typing_(dialog);
            dialog.accept();
            refusal_ = named<QLabel>(&dialog, QStringLiteral("measurementProblem"))->isHidden()
                           ? QString()
                           : named<QLabel>(&dialog, QStringLiteral("measurementProblem"))->text();
            // Read now: the dialog and its fields end with this call.
            QWidget* focus = dialog.focusWidget();
            focusAtRefusal_ = focus ? focus->objectName() : QString();
            refusalSpoken_ = focus ? focus->accessibleDescription() : QString();
            return dialog.result() == QDialog::Accepted ? std::optional(dialog.entry()) : std::nullopt;
        });
    }

    static void type(QLineEdit* field, const QString& text) {
        field->selectAll();
        field->insert(text);
    }

    std::vector<std::string> stored() {
        std::vector<std::string> notes;
        const auto file = vx::shell::UserFile::open(workDir());
        EXPECT_TRUE(file) << file.reason();
        if (!file) return notes;
        for (const auto& row : (*file)->allMeasurements().value().entries) notes.push_back(row.entry.note);
        return notes;
    }

    QString cell(int row, int column) {
        return named<QTableWidget>(section_, QStringLiteral("measurementsTable"))->item(row, column)->text();
    }

    vx::windows::CheckTab* check_ = nullptr;
    vx::windows::MeasurementsSection* section_ = nullptr;
    std::function<void(MeasurementDialog&)> typing_;
    Measurement shownStart_;
    QString refusal_;
    QString focusAtRefusal_;
    QString refusalSpoken_;
};

TEST_F(MeasurementsTest, AddEditAndDeleteThroughTheDialogIntoTheUserFile) {
    QTableWidget* table = named<QTableWidget>(section_, QStringLiteral("measurementsTable"));
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_FALSE(named<QPushButton>(section_, QStringLiteral("editMeasurement"))->isEnabled());
    EXPECT_EQ(named<QLabel>(section_, QStringLiteral("measurementsStatus"))->text(),
              "No measurements of this design yet.");

    typing_ = [](MeasurementDialog& d) {
        type(named<QLineEdit>(&d, QStringLiteral("measuredOn")), "2024-05-01");
        type(named<QLineEdit>(&d, QStringLiteral("turnsWound")), "30,5");  // a comma is the decimal point
        type(named<QLineEdit>(&d, QStringLiteral("resonanceMeasured")), "6.95");
        type(named<QLineEdit>(&d, QStringLiteral("bandwidthMeasured")), "21");
        named<QRadioButton>(&d, QStringLiteral("bandwidth3db"))->setChecked(true);
        type(named<QLineEdit>(&d, QStringLiteral("swrMeasured")), "1.4");
        type(named<QLineEdit>(&d, QStringLiteral("measurementNote")), "wound long");
    };
    named<QPushButton>(section_, QStringLiteral("addMeasurement"))->click();
    settle();
    // The dialog starts from today and the design's own turns.
    EXPECT_EQ(shownStart_.turns, window().record().get(Field::NT));
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), "2024-05-01");
    EXPECT_EQ(cell(0, 1), "30.50");
    EXPECT_EQ(cell(0, 2), "6.95");
    EXPECT_EQ(cell(0, 3), "21");
    EXPECT_EQ(cell(0, 4), "3 dB");
    EXPECT_EQ(cell(0, 5), "1.40");
    EXPECT_EQ(cell(0, 6), "wound long");
    // What was done is said, and heard where the focus goes: the new row.
    EXPECT_EQ(named<QLabel>(section_, QStringLiteral("measurementsStatus"))->text(),
              "Added: 30.50 turns at 6.95 MHz on 2024-05-01.");
    EXPECT_EQ(QApplication::focusWidget(), table);
    EXPECT_EQ(table->currentRow(), 0);
    EXPECT_EQ(stored(), std::vector<std::string>{"wound long"});

    typing_ = [](MeasurementDialog& d) {
        EXPECT_EQ(named<QLineEdit>(&d, QStringLiteral("turnsWound"))->text(), "30.5");
        EXPECT_TRUE(named<QRadioButton>(&d, QStringLiteral("bandwidth3db"))->isChecked());
        type(named<QLineEdit>(&d, QStringLiteral("turnsWound")), "29.25");
        type(named<QLineEdit>(&d, QStringLiteral("bandwidthMeasured")), "");
        type(named<QLineEdit>(&d, QStringLiteral("measurementNote")), "pruned");
    };
    QTest::keyClick(table, Qt::Key_Return);  // Enter in the table edits its row
    settle();
    EXPECT_EQ(cell(0, 1), "29.25");
    EXPECT_EQ(cell(0, 3), "");
    EXPECT_EQ(cell(0, 4), "");
    EXPECT_EQ(named<QLabel>(section_, QStringLiteral("measurementsStatus"))->text(),
              "Changed: 29.25 turns at 6.95 MHz on 2024-05-01.");
    EXPECT_EQ(stored(), std::vector<std::string>{"pruned"});

    dialogs().answer(vx::windows::Answer::No);
    QTest::keyClick(table, Qt::Key_Delete);
    settle();
    EXPECT_EQ(table->rowCount(), 1);
    dialogs().answer(vx::windows::Answer::Yes);
    named<QPushButton>(section_, QStringLiteral("deleteMeasurement"))->click();
    settle();
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(named<QLabel>(section_, QStringLiteral("measurementsStatus"))->text(),
              "Deleted: 29.25 turns at 6.95 MHz on 2024-05-01.");
    EXPECT_EQ(QApplication::focusWidget(), named<QPushButton>(section_, QStringLiteral("addMeasurement")));
    EXPECT_TRUE(stored().empty());
    ASSERT_GE(dialogs().prompts().size(), 2u);
    EXPECT_EQ(dialogs().prompts().back().text,
              "Delete the measurement of 29.25 turns at 6.95 MHz on 2024-05-01?");
}

TEST_F(MeasurementsTest, ARefusedEntryIsSaidAtTheFieldAtFaultAndNothingIsStored) {
    struct Case {
        const char* name;
        std::function<void(MeasurementDialog&)> typing;
        const char* says;
        const char* field;
    } cases[] = {
        {"no resonance",
         [](MeasurementDialog& d) { type(named<QLineEdit>(&d, QStringLiteral("resonanceMeasured")), ""); },
         "The resonance in MHz must be above 0", "resonanceMeasured"},
        {"a date that is none",
         [](MeasurementDialog& d) { type(named<QLineEdit>(&d, QStringLiteral("measuredOn")), "2024-02-30"); },
         "calendar date", "measuredOn"},
        {"turns to thousandths",
         [](MeasurementDialog& d) { type(named<QLineEdit>(&d, QStringLiteral("turnsWound")), "28.125"); },
         "2 decimal places", "turnsWound"},
        {"an SWR below 1",
         [](MeasurementDialog& d) { type(named<QLineEdit>(&d, QStringLiteral("swrMeasured")), "0.5"); },
         "The SWR must be at least 1", "swrMeasured"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typing_ = [&](MeasurementDialog& d) {
            type(named<QLineEdit>(&d, QStringLiteral("resonanceMeasured")), "7.1");
            c.typing(d);
        };
        named<QPushButton>(section_, QStringLiteral("addMeasurement"))->click();
        settle();
        EXPECT_THAT(refusal_.toStdString(), ::testing::HasSubstr(c.says));
        EXPECT_EQ(focusAtRefusal_, c.field);
        // A screen reader hears the reason with the field.
        EXPECT_EQ(refusalSpoken_, refusal_);
    }
    EXPECT_EQ(named<QTableWidget>(section_, QStringLiteral("measurementsTable"))->rowCount(), 0);
    EXPECT_TRUE(stored().empty());
    // Every entry is labelled for a screen reader.
    MeasurementDialog dialog(Measurement{}, "Add a measurement");
    for (QLineEdit* field : {named<QLineEdit>(&dialog, QStringLiteral("measuredOn")),
                             named<QLineEdit>(&dialog, QStringLiteral("turnsWound")),
                             named<QLineEdit>(&dialog, QStringLiteral("resonanceMeasured")),
                             named<QLineEdit>(&dialog, QStringLiteral("bandwidthMeasured")),
                             named<QLineEdit>(&dialog, QStringLiteral("swrMeasured")),
                             named<QLineEdit>(&dialog, QStringLiteral("measurementNote"))})
        EXPECT_FALSE(field->accessibleName().isEmpty()) << field->objectName().toStdString();
}

TEST_F(MeasurementsTest, TheTableIsOneStopOfTabWithItsHeadersInWords) {
    typing_ = [](MeasurementDialog& d) {
        type(named<QLineEdit>(&d, QStringLiteral("resonanceMeasured")), "7.02");
    };
    named<QPushButton>(section_, QStringLiteral("addMeasurement"))->click();
    typing_ = [](MeasurementDialog& d) {
        type(named<QLineEdit>(&d, QStringLiteral("resonanceMeasured")), "7.08");
    };
    named<QPushButton>(section_, QStringLiteral("addMeasurement"))->click();
    settle();
    QTableWidget* table = named<QTableWidget>(section_, QStringLiteral("measurementsTable"));
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(table->tabKeyNavigation());
    // The arrows move inside; Tab goes on to the next control.
    table->setFocus(Qt::TabFocusReason);
    table->setCurrentCell(0, 0);
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->currentRow(), 1);
    QTest::keyClick(table, Qt::Key_Right);
    EXPECT_EQ(table->currentColumn(), 1);
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), table);

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(table);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Table);
    EXPECT_EQ(iface->text(QAccessible::Name), "Measurements");
    QAccessibleTableInterface* grid = iface->tableInterface();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 2);
    // The header a screen reader reads with a cell. Qt 6.4 makes it anew for each question and
    // leaves it to the asker: the cache takes it over, as the accessibility bridge would.
    auto columnHeader = [&](int row, int column) {
        QAccessibleInterface* cell = grid->cellAt(row, column);
        if (cell == nullptr) return QString();
        const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
        for (QAccessibleInterface* header : headers) QAccessible::registerAccessibleInterface(header);
        return headers.size() == 1 ? headers.front()->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(columnHeader(1, 1), "Turns wound");
    EXPECT_EQ(columnHeader(1, 2), "Resonance in MHz");
    EXPECT_EQ(grid->cellAt(1, 2)->text(QAccessible::Name), "7.08");

    // The chart tells its points in words.
    EXPECT_THAT(
        named<vx::windows::LogChart>(section_, QStringLiteral("logChart"))->description().toStdString(),
        ::testing::HasSubstr("Measured: 28.10 turns at 7.020 MHz; 28.10 turns at 7.080 MHz"));
    EXPECT_EQ(named<vx::windows::LogChart>(section_, QStringLiteral("logChart"))->lineCount(),
              1);  // the calculator's; no model run
}

TEST_F(MeasurementsTest, ALockedUserFileIsToldAndNothingIsLost) {
    typing_ = [](MeasurementDialog& d) {
        type(named<QLineEdit>(&d, QStringLiteral("resonanceMeasured")), "7.02");
        type(named<QLineEdit>(&d, QStringLiteral("measurementNote")), "kept");
    };
    named<QPushButton>(section_, QStringLiteral("addMeasurement"))->click();
    settle();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((workDir() / "VX1.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    typing_ = [](MeasurementDialog& d) {
        type(named<QLineEdit>(&d, QStringLiteral("resonanceMeasured")), "7.1");
    };
    dialogs().answer(vx::windows::Answer::Ok);
    named<QPushButton>(section_, QStringLiteral("addMeasurement"))->click();
    settle();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_THAT(dialogs().messages().front().toStdString(), ::testing::HasSubstr("VX1.db"));
    EXPECT_THAT(dialogs().messages().front().toStdString(), ::testing::HasSubstr("locked"));
    EXPECT_THAT(named<QLabel>(section_, QStringLiteral("measurementsStatus"))->text().toStdString(),
                ::testing::StartsWith("Not added: "));
    EXPECT_EQ(stored(), std::vector<std::string>{"kept"});
}

TEST_F(MeasurementsTest, TheFactorFromTheLogIsTheFactorOfTheSameTurns) {
    for (const char* resonance : {"6.93", "7.02", "7.10"}) {
        typing_ = [&](MeasurementDialog& d) {
            type(named<QLineEdit>(&d, QStringLiteral("turnsWound")),
                 QString::number(35.0 - 2.0 * (resonance[3] - '0')));
            type(named<QLineEdit>(&d, QStringLiteral("resonanceMeasured")), resonance);
        };
        named<QPushButton>(section_, QStringLiteral("addMeasurement"))->click();
        settle();
    }
    ASSERT_EQ(named<QTableWidget>(section_, QStringLiteral("measurementsTable"))->rowCount(), 3);
    named<QPushButton>(check_, QStringLiteral("calibrateFromLog"))->click();
    settle();
    ASSERT_TRUE(check_->calibration());
    const auto same = vx::calibrateFactor(
        window().record(), UnitSystem::Imperial,
        *vx::Decimal::fromText(
            named<QLineEdit>(check_, QStringLiteral("measuredTurns"))->text().toStdString()));
    EXPECT_EQ(check_->calibration()->factor, same.factor);
    EXPECT_EQ(check_->calibration()->turns, same.turns);
    EXPECT_THAT(named<QLineEdit>(check_, QStringLiteral("scatter"))->text().toStdString(),
                ::testing::StartsWith("3 points, "));
    // The outcome is heard where the focus goes: the factor found.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "factorFound");

    // Another design has no log: the reason is said.
    enter(Field::CCD, "1.6");
    named<QPushButton>(check_, QStringLiteral("calibrateFromLog"))->click();
    settle();
    EXPECT_FALSE(check_->calibration());
    EXPECT_THAT(named<QLineEdit>(check_, QStringLiteral("scatter"))->text().toStdString(),
                ::testing::HasSubstr("no measurement of this design"));
}

TEST_F(MeasurementsTest, TheBuildSheetGoesToThePreviewerAtItsTrueSize) {
    int shown = 0;
    vx::platform::PreviewWatcher watcher([&](vx::platform::PagePreview& preview) {
        ++shown;
        EXPECT_TRUE(preview.paper().trueSize);
        EXPECT_EQ(preview.paper().pdfName, "726 build sheet.pdf");
        EXPECT_EQ(preview.pageCount(), 2);
        EXPECT_EQ(preview.windowTitle(), "Build sheet: 726");
        // The paper is the page's own: no page is scaled to fit it.
        const QSizeF paper = preview.printer()->pageLayout().pageSize().size(QPageSize::Inch);
        EXPECT_TRUE(std::abs(paper.width() - 8.27) < 0.01 || std::abs(paper.width() - 8.5) < 0.01)
            << paper.width();
        preview.close();
    });
    named<QPushButton>(check_, QStringLiteral("buildSheet"))->click();
    settle();
    EXPECT_EQ(shown, 1);
}

// The build sheet's current and voltage at the power in the Check tab's entry, with no model run
// (the first worked example: 0.910 A and 1,002 V RMS at 100 W; 6.3 kV peak at 2000 W, so the
// warning); with no power in the entry, none.
TEST_F(MeasurementsTest, TheBuildSheetIsAtTheTabsTransmitPower) {
    const struct {
        const char* typed;
        std::vector<std::string> says;
        std::vector<std::string> saysNot;
    } cases[] = {
        {"100",
         {"At 100 W | Calculator | Model: not run", "Feed current (A) | 0.910 | \u2013",
          "Tuning coil voltage, RMS (V) | 1,002 | \u2013"},
         {"the tuning coil has"}},
        {"2000",
         {"At 2,000 W | Calculator", "Feed current (A) | 4.070 | \u2013",
          "At 2000 W the tuning coil has 6.3 kV peak across it"},
         {}},
        {"", {"Source coil, close-wound"}, {"Feed current"}},
    };
    QLineEdit* power = named<QLineEdit>(check_->modelSection(), QStringLiteral("transmitPower"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        power->setText(QString::fromUtf8(c.typed));
        std::string page;
        vx::platform::PreviewWatcher watcher([&](vx::platform::PagePreview& preview) {
            for (const vx::platform::PageItem& item : preview.pages().front().items) {
                if (const auto* text = std::get_if<vx::platform::TextItem>(&item)) page += text->text + " | ";
            }
            preview.close();
        });
        named<QPushButton>(check_, QStringLiteral("buildSheet"))->click();
        settle();
        for (const std::string& figure : c.says) EXPECT_THAT(page, ::testing::HasSubstr(figure));
        for (const std::string& figure : c.saysNot)
            EXPECT_THAT(page, ::testing::Not(::testing::HasSubstr(figure)));
    }
}

}  // namespace
