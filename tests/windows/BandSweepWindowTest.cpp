// SPDX-License-Identifier: GPL-3.0-or-later
// The band sweep window: where its entries come from, the table and the chart following the
// region, the units and the chosen values, the exports read back, a row opened in the design
// window, and every control named for a screen reader.

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>

#include "DesignWindowTestSupport.h"
#include "calc/Picture.h"
#include "files/FileText.h"
#include "shell/ProgramState.h"
#include "support/AccessibleTexts.h"
#include "support/CsvText.h"
#include "support/ProgramRun.h"
#include "support/TestFiles.h"
#include "windows/BandSweepWindow.h"
#include "windows/DesignField.h"
#include "windows/DesignLayout.h"
#include "windows/MainMenu.h"
#include "windows/WindowFit.h"

namespace {

using vx::Field;
using vx::Region;
using vx::UnitSystem;
using vx::windows::BandSweepWindow;
using vx::windows::SweepButton;

// The window's widgets by their object names.
QTableWidget* sweepTable(const BandSweepWindow& w) {
    return vx::testing::named<QTableWidget>(&w, QStringLiteral("sweepTable"));
}
vx::windows::BandChart* sweepChart(const BandSweepWindow& w) {
    return vx::testing::named<vx::windows::BandChart>(&w, QStringLiteral("sweepChart"));
}
// Where the entries came from.
QLabel* sourceNote(const BandSweepWindow& w) {
    return vx::testing::named<QLabel>(&w, QStringLiteral("sourceNote"));
}
// Why a value is not plotted.
QLabel* plotNote(const BandSweepWindow& w) {
    return vx::testing::named<QLabel>(&w, QStringLiteral("plotNote"));
}

// Drives the band sweep window through its controls and compares its table, chart and exported
// files with designs worked out separately by sweepBands and designAt. firstExample gives the same
// antenna in either unit system, 2 in being 50.8 mm, and three of the tests build the window
// straight from it. The first test goes through a design window and the main menu instead, because
// lastDesign is shared state that outlives the window which filled it. Answers to file dialogs are
// queued before the click that asks for them, and region, unit and plot changes are read after
// settle().
vx::Record firstExample(UnitSystem units = UnitSystem::Imperial) {
    const bool metric = units == UnitSystem::Metric;
    vx::Record r;
    for (const auto& [field, text] :
         std::vector<std::pair<Field, const char*>>{{Field::F, "7.1"},
                                                    {Field::CD, metric ? "50.8" : "2"},
                                                    {Field::LD, "6"},
                                                    {Field::WD, metric ? "1.016" : "0.04"},
                                                    {Field::SP, metric ? "1.016" : "0.04"},
                                                    {Field::CCD, metric ? "38.1" : "1.5"}})
        r.set(field, *vx::Decimal::fromText(text));
    return r;
}

class BandSweepWindowTest : public vx::testing::DesignWindowFixture {
protected:
    QString cell(const BandSweepWindow& w, int row, const QString& header) {
        QTableWidget* t = sweepTable(w);
        for (int c = 0; c < t->columnCount(); ++c) {
            if (t->horizontalHeaderItem(c)->text() == header) return t->item(row, c)->text();
        }
        ADD_FAILURE() << "no column " << header.toStdString();
        return {};
    }
    void click(BandSweepWindow& w, SweepButton id) {
        QTest::mouseClick(w.button(id), Qt::LeftButton);
        settle();
    }

    // Every text of the chart whole, and none over another.
    static void expectLegible(BandSweepWindow& w) {
        // The axes of the earlier plots leave the scene.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        std::vector<std::pair<QString, QRectF>> texts;
        for (QGraphicsItem* item : sweepChart(w)->scene()->items()) {
            auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            if (text == nullptr || !text->isVisible() || text->toPlainText().isEmpty()) continue;
            const QString shown = text->toPlainText();
            EXPECT_FALSE(shown.contains(QStringLiteral("...")) || shown.contains(QChar(0x2026)))
                << "elided: " << shown.toStdString();
            const qreal margin = text->document()->documentMargin() + 1;
            texts.emplace_back(shown, text->sceneBoundingRect().adjusted(margin, margin, -margin, -margin));
        }
        EXPECT_GT(texts.size(), 5u);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                EXPECT_FALSE(texts[i].second.intersects(texts[j].second))
                    << texts[i].first.toStdString() << " over " << texts[j].first.toStdString();
            }
        }
    }

    static std::vector<vx::Record> designs(const std::vector<vx::SweepRow>& rows) {
        std::vector<vx::Record> out;
        for (const vx::SweepRow& row : rows) out.push_back(row.design);
        return out;
    }

    // The plotted values as the chart has them: series names and their points.
    static std::vector<QLineSeries*> series(const BandSweepWindow& w) {
        std::vector<QLineSeries*> out;
        for (QAbstractSeries* s : sweepChart(w)->chart()->series())
            out.push_back(qobject_cast<QLineSeries*>(s));
        return out;
    }
};

TEST_F(BandSweepWindowTest, StartsFromTheLastDesignWindowUsedThroughTheMainMenu) {
    struct Case {
        UnitSystem units;
        bool used;
    };
    for (const Case c : {Case{UnitSystem::Metric, true}, Case{UnitSystem::Imperial, true},
                         Case{UnitSystem::Imperial, false}}) {
        SCOPED_TRACE(static_cast<int>(c.units) * 2 + c.used);
        vx::shell::programState().lastDesign.reset();
        {
            // A design window opened and closed without an entry has not been used.
            dialogs().cancelFile();
            vx::windows::DesignWindow d(nullptr, c.units);
            d.show();
            settle();
            const vx::Record example = firstExample(c.units);
            for (Field f : {Field::F, Field::CD, Field::LD, Field::WD, Field::SP, Field::CCD}) {
                if (!c.used) break;
                QLineEdit* e = vx::testing::fieldEditOf(&d, f);
                e->setFocus();
                e->selectAll();
                QTest::keyClicks(e, QString::fromStdString(vx::files::plainText(example[f])));
                QTest::keyClick(e, Qt::Key_Return);
                settle();
            }
        }
        EXPECT_EQ(vx::shell::programState().lastDesign.has_value(), c.used);

        vx::windows::MainMenu menu;
        const auto modals = expectModals();
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<BandSweepWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            seen = true;
            EXPECT_EQ(w->windowTitle(), "Band Sweep");
            EXPECT_EQ(w->units(), c.units);
            EXPECT_TRUE(w->unitButton(c.units)->isChecked());
            if (c.used) {
                const vx::Record example = firstExample(c.units);
                EXPECT_EQ(w->entries()[Field::CD], example[Field::CD]);
                EXPECT_EQ(w->entries()[Field::FAC], vx::Decimal::fromInt(2));  // as the recalculation left it
                EXPECT_TRUE(w->entries()[Field::RAT].isZero());  // no computed value carries over
                EXPECT_EQ(w->entryField(Field::CD)->text(), c.units == UnitSystem::Metric ? "50.80" : "2.00");
                EXPECT_TRUE(sourceNote(*w)->text().startsWith("The entries of the last design window used"));
            } else {
                EXPECT_TRUE(w->entries()[Field::CD].isZero());
                EXPECT_TRUE(sourceNote(*w)->text().startsWith("Type the entries"));
            }
            EXPECT_EQ(sweepTable(*w)->rowCount(), 14);
            w->close();
        });
        vx::testing::named<QAction>(&menu, QStringLiteral("bandSweep"))->trigger();
        EXPECT_TRUE(seen);
    }
}

TEST_F(BandSweepWindowTest, RegionAndPlottedValuesChangeAndTheExportsReadBack) {
    BandSweepWindow w(nullptr, firstExample(), UnitSystem::Imperial, true);
    w.resize(1180, 780);  // as it opens on a screen with room for it
    w.show();
    settle();
    ASSERT_EQ(sweepTable(w)->rowCount(), 14);
    EXPECT_EQ(cell(w, 11, "Band"), "4m");

    // Region 2 through its button: no 4 m band, wider 80 m, 40 m, 6 m and 2 m bands.
    w.regionButton(Region::Two)->click();
    settle();
    EXPECT_EQ(w.region(), Region::Two);
    const auto expected =
        vx::sweepBands(vx::entriesOf(firstExample()), UnitSystem::Imperial, Region::Two, false);
    ASSERT_EQ(sweepTable(w)->rowCount(), 13);
    ASSERT_EQ(w.rows().size(), expected.size());
    for (int r = 0; r < 13; ++r) {
        const auto& design = expected[static_cast<std::size_t>(r)].design;
        EXPECT_EQ(cell(w, r, "Band").toStdString(), expected[static_cast<std::size_t>(r)].band->name);
        EXPECT_EQ(cell(w, r, "F (MHz)").toStdString(),
                  vx::NumericPicture::parse("n11.3")->formatTrimmed(design[Field::F]));
        EXPECT_EQ(cell(w, r, "TL (in)").toStdString(),
                  vx::NumericPicture::parse("n-10.2")->formatTrimmed(design[Field::TL]));
    }
    EXPECT_EQ(cell(w, 3, "F (MHz)"), "7.150");
    EXPECT_EQ(cell(w, 0, "BW (kHz)"), "29");  // "n10": whole kilohertz

    // TL is plotted at first; NT instead, then both, each on an axis of its own.
    ASSERT_EQ(series(w).size(), 1u);
    EXPECT_EQ(series(w)[0]->name(), "TL (in)");
    const auto item = [&w](const QString& text) {
        return w.plotList()->findItems(text, Qt::MatchExactly).value(0);
    };
    ASSERT_NE(item("NT (turns)"), nullptr);
    item("TL (in)")->setCheckState(Qt::Unchecked);
    item("NT (turns)")->setCheckState(Qt::Checked);
    settle();
    ASSERT_EQ(series(w).size(), 1u);
    QLineSeries* nt = series(w)[0];
    EXPECT_EQ(nt->name(), "NT (turns)");
    ASSERT_EQ(nt->count(), 13);
    for (int r = 0; r < 13; ++r) {
        EXPECT_DOUBLE_EQ(nt->at(r).x(), expected[static_cast<std::size_t>(r)].design[Field::F].toDouble());
        EXPECT_DOUBLE_EQ(nt->at(r).y(), expected[static_cast<std::size_t>(r)].design[Field::NT].toDouble());
    }
    EXPECT_EQ(nt->attachedAxes().size(), 2);
    EXPECT_TRUE(
        sweepChart(w)->description().contains("NT (turns) against frequency (MHz, logarithmic axis)"));
    EXPECT_TRUE(
        sweepChart(w)->description().contains("Region 2 are marked: 160m, 80m, 60m, 40m, 30m, 20m, 17m, "
                                              "15m, 12m, 10m, 6m, 2m, 70cm."));
    EXPECT_EQ(sweepChart(w)->accessibleDescription(), sweepChart(w)->description());
    EXPECT_EQ(sweepChart(w)->bandNames().size(), 13u);
    // A screen reader meets the table as a table, and every text as it is shown.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(sweepTable(w))->role(), QAccessible::Table);
    vx::testing::expectEveryTextAndPictureTold(&w);
    item("AE (%)")->setCheckState(Qt::Checked);
    settle();
    ASSERT_EQ(series(w).size(), 2u);
    EXPECT_NE(series(w)[0]->attachedAxes().at(1), series(w)[1]->attachedAxes().at(1));

    // CSV: band, F and the table's columns, exact values.
    dialogs().chooseFile(workPath("sweep.csv"));
    click(w, SweepButton::ExportCsv);
    const auto csv = vx::testing::parseCsv(vx::testing::slurp(workDir() / "sweep.csv"));
    EXPECT_TRUE(csv.problems.empty());
    // A fault in one export leaves the others to be checked all the same.
    EXPECT_EQ(csv.records.size(), 14u);
    // The header tells the region, the unit system and each value's unit.
    EXPECT_EQ(csv.records.empty() ? std::vector<std::string>() : csv.records[0],
              (std::vector<std::string>{"band (Region 2, Imperial, inches)", "F (MHz)", "CCL (in)", "TL (in)",
                                        "NT (turns)", "CL (in)", "LW (in)", "Q", "BW (kHz)", "AE (%)",
                                        "DBL (dB)", "SCT (turns)", "PCNT (turns)"}));
    for (std::size_t r = 1; r < csv.records.size() && r <= expected.size(); ++r) {
        const auto& design = expected[r - 1].design;
        EXPECT_EQ(csv.records[r][0], expected[r - 1].band->name);
        EXPECT_EQ(csv.records[r][1], vx::files::plainText(design[Field::F]));
        EXPECT_EQ(csv.records[r][3], vx::files::plainText(design[Field::TL]));
        EXPECT_EQ(csv.records[r][4], vx::files::plainText(design[Field::NT]));
    }
    // PNG: twice the chart's size on the screen, with the series drawn in their colours.
    dialogs().chooseFile(workPath("sweep"));  // the suffix is added
    click(w, SweepButton::ExportPng);
    const QImage png(workPath("sweep.png"));
    EXPECT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), sweepChart(w)->viewport()->size() * 2);
    const QRgb colour = series(w)[0]->color().rgb();  // NT, plotted anew with AE
    bool found = false;
    for (int y = 0; y < png.height() && !found; ++y) {
        for (int x = 0; x < png.width() && !found; ++x) found = png.pixel(x, y) == colour;
    }
    EXPECT_TRUE(found) << "no pixel of the NT series";
    // SVG: a drawing that loads, with the chart's texts in it.
    dialogs().chooseFile(workPath("sweep.svg"));
    click(w, SweepButton::ExportSvg);
    QSvgRenderer svg(workPath("sweep.svg"));
    EXPECT_TRUE(svg.isValid());
    const std::string svgText = vx::testing::slurp(workDir() / "sweep.svg");
    EXPECT_NE(svgText.find("Frequency (MHz)"), std::string::npos);
    EXPECT_NE(svgText.find("70cm"), std::string::npos);
    // PDF: one page whose text a PDF reader finds.
    dialogs().chooseFile(workPath("sweep.pdf"));
    click(w, SweepButton::ExportPdf);
    const auto text = vx::testing::runTool("pdftotext", {workPath("sweep.pdf").toStdString(), "-"});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Frequency (MHz)"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("70cm"), std::string::npos) << text.out;

    // A file that cannot be written is told, and nothing else happens.
    dialogs().chooseFile(workPath("missing/sweep.csv"));
    dialogs().answer(vx::windows::Answer::Ok);
    click(w, SweepButton::ExportCsv);
    const QStringList messages = dialogs().messages();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.value(0).startsWith("sweep.csv could not be written.\nCannot write"))
        << messages.value(0).toStdString();
    // A cancelled dialog writes nothing.
    dialogs().cancelFile();
    click(w, SweepButton::ExportSvg);
    EXPECT_EQ(dialogs().messages().size(), 1);
}

TEST_F(BandSweepWindowTest, EntriesUnitsAndColumnsOnRequest) {
    BandSweepWindow w(nullptr, firstExample(), UnitSystem::Imperial, true);
    w.show();
    settle();
    // A typed entry recalculates every band.
    QLineEdit* cd = w.entryField(Field::CD);
    cd->setFocus();
    cd->selectAll();
    QTest::keyClicks(cd, "3");
    QTest::keyClick(cd, Qt::Key_Return);
    settle();
    EXPECT_EQ(w.entries()[Field::CD], vx::Decimal::fromInt(3));
    vx::Record entries = vx::entriesOf(firstExample());
    entries.set(Field::CD, vx::Decimal::fromInt(3));
    EXPECT_EQ(w.rows()[3].design, vx::designAt(entries, *vx::Decimal::fromText("7.1"), UnitSystem::Imperial));
    EXPECT_EQ(cell(w, 3, "CCL (in)"), "18.0");

    // Metric: the labels, headers and values in millimetres, of the same antenna.
    w.unitButton(UnitSystem::Metric)->click();
    settle();
    EXPECT_EQ(w.units(), UnitSystem::Metric);
    EXPECT_EQ(w.entryField(Field::CD)->accessibleName(), "Enter Cylinder  diameter in mm");
    entries = vx::entriesIn(entries, UnitSystem::Imperial, UnitSystem::Metric);
    EXPECT_EQ(w.entries()[Field::CD], *vx::Decimal::fromText("76.2"));
    EXPECT_EQ(w.rows()[3].design, vx::designAt(entries, *vx::Decimal::fromText("7.1"), UnitSystem::Metric));
    EXPECT_EQ(sweepTable(w)->horizontalHeaderItem(3)->text(), "TL (mm)");
    EXPECT_NE(w.plotList()->findItems("TL (mm)", Qt::MatchExactly).value(0), nullptr);

    // The rest on request: a column from the menu, into the table and the export.
    QAction* wr = nullptr;
    for (QAction* a : w.columnMenu()->actions()) {
        if (a->text().startsWith("WR: ")) wr = a;
    }
    ASSERT_NE(wr, nullptr);
    wr->trigger();
    EXPECT_EQ(w.tableFields().back(), Field::WR);
    EXPECT_EQ(sweepTable(w)->horizontalHeaderItem(sweepTable(w)->columnCount() - 1)->text(), "WR (ohm)");
    EXPECT_EQ(cell(w, 3, "WR (ohm)").toStdString(), w.rows()[3].design[Field::WR].toFixed(4));
    EXPECT_NE(w.tableCsv().find(",PCNT (turns),WR (ohm)\n"), std::string::npos);
    w.showColumn(Field::CCL, false);
    const std::string header = "\"band (Region 1, Metric, millimetres)\",F (MHz),TL (mm),";
    EXPECT_EQ(w.tableCsv().substr(0, header.size()), header);
    EXPECT_FALSE(w.columnMenu()->actions().at(0)->isChecked());
}

TEST_F(BandSweepWindowTest, ARowOpensInTheDesignWindowRecalculated) {
    BandSweepWindow w(nullptr, firstExample(), UnitSystem::Imperial, true);
    w.show();
    settle();
    sweepTable(w)->selectRow(5);  // 20 m
    const auto modals = expectModals();
    bool seen = false;
    // The queued recalculation runs once the window stands: looked for until it has run (a busy
    // machine may take a while), then the window is read and closed.
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<vx::windows::DesignWindow*>(QApplication::activeModalWidget());
        if (!d) {
            if (++tries > 1000) {
                poll.stop();
                ADD_FAILURE() << "no design window";
            }
            return;
        }
        if (d->recalculationCount() == 0 && ++tries <= 1000) return;
        poll.stop();
        seen = true;
        EXPECT_EQ(d->units(), UnitSystem::Imperial);
        EXPECT_EQ(d->recalculationCount(), 1);
        EXPECT_EQ(d->record()[Field::F], *vx::Decimal::fromText("14.175"));
        EXPECT_EQ(d->record()[Field::NT], w.rows()[5].design[Field::NT]);
        EXPECT_EQ(vx::testing::fieldEditOf(d, Field::NT)->text(), "11.10");
        d->close();
    });
    poll.start(10);
    click(w, SweepButton::OpenInDesign);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(dialogs().prompts().empty()) << "no open dialog";
    ASSERT_TRUE(vx::shell::programState().lastDesign.has_value());
    EXPECT_EQ(vx::shell::programState().lastDesign->record[Field::F], *vx::Decimal::fromText("14.175"));
}

TEST_F(BandSweepWindowTest, EveryControlIsNamedAndTheTableIsATable) {
    BandSweepWindow w(nullptr, firstExample(), UnitSystem::Imperial, true);
    w.show();
    settle();
    for (QWidget* child : w.findChildren<QWidget*>()) {
        if (!child->isVisible() || child->focusPolicy() == Qt::NoFocus) continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(child);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty())
            << child->metaObject()->className() << " " << child->objectName().toStdString() << " in "
            << (child->parentWidget() ? child->parentWidget()->metaObject()->className() : "");
    }
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(sweepTable(w));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    ASSERT_NE(table->tableInterface(), nullptr);
    EXPECT_EQ(table->tableInterface()->rowCount(), 14);
    EXPECT_EQ(table->tableInterface()->columnCount(), 13);
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(sweepChart(w));
    EXPECT_EQ(chart->text(QAccessible::Name), "Band sweep chart");
    EXPECT_TRUE(chart->text(QAccessible::Description).contains("TL (in) against frequency"));
}

// The unit system switched: the same antenna in the other units, never the digits read anew.
TEST_F(BandSweepWindowTest, SwitchingTheUnitSystemConvertsTheEntries) {
    BandSweepWindow w(nullptr, firstExample(UnitSystem::Metric), UnitSystem::Metric, true);
    w.show();
    settle();
    const QString metricLength = cell(w, 3, "TL (mm)");
    w.unitButton(UnitSystem::Imperial)->click();
    settle();
    ASSERT_EQ(w.units(), UnitSystem::Imperial);
    struct Case {
        Field field;
        const char* inches;
    };
    for (const Case c : {Case{Field::CD, "2.00"}, Case{Field::WD, "0.040"}, Case{Field::SP, "0.040"},
                         Case{Field::CCD, "1.50"}, Case{Field::LD, "6.0"}}) {
        SCOPED_TRACE(vx::fieldDef(c.field).key);
        EXPECT_EQ(w.entryField(c.field)->text(), c.inches);
    }
    // The 7 MHz antenna of 50.80 mm cylinders is some 29 inches long, not 711.
    vx::Record inches = vx::entriesOf(firstExample(UnitSystem::Imperial));
    inches.set(Field::FAC, vx::Decimal::fromInt(2));
    EXPECT_EQ(w.entries(), inches);
    EXPECT_EQ(w.rows()[3].design, vx::designAt(inches, w.rows()[3].design[Field::F], UnitSystem::Imperial));
    EXPECT_LT(cell(w, 3, "TL (in)").toDouble(), 40);
    // And back: the millimetres as they were.
    w.unitButton(UnitSystem::Metric)->click();
    settle();
    EXPECT_EQ(w.entryField(Field::CD)->text(), "50.80");
    EXPECT_EQ(cell(w, 3, "TL (mm)"), metricLength);
}

// The capacitance factor is held to the design window's check: refused the same way, never used,
// never carried into the design window.
TEST_F(BandSweepWindowTest, ARefusedFactorIsNeitherUsedNorCarried) {
    BandSweepWindow w(nullptr, firstExample(), UnitSystem::Imperial, true);
    w.show();
    settle();
    const auto before = designs(w.rows());
    vx::windows::DesignField* factor = w.entryField(Field::FAC);
    ASSERT_NE(factor, nullptr);
    for (const char* typed : {"150", "0.5"}) {
        SCOPED_TRACE(typed);
        dialogs().clear();
        dialogs().answer(vx::windows::Answer::Ok);
        factor->setFocus();
        factor->selectAll();
        QTest::keyClicks(factor, typed);
        QTest::keyClick(factor, Qt::Key_Return);
        settle();
        ASSERT_EQ(dialogs().messages().size(), 1);
        EXPECT_EQ(dialogs().messages()[0], vx::windows::qs(vx::windows::kFactorMessage).replace('|', '\n'));
        EXPECT_EQ(dialogs().prompts()[0].caption, vx::windows::kErrorCaption);
        EXPECT_EQ(w.entries()[Field::FAC], vx::Decimal::fromInt(2));
        EXPECT_EQ(factor->text(), "2.00");  // what is used is what is shown
        EXPECT_EQ(designs(w.rows()), before);
    }
    factor->selectAll();
    QTest::keyClicks(factor, "99");
    QTest::keyClick(factor, Qt::Key_Return);
    settle();
    EXPECT_EQ(w.entries()[Field::FAC], vx::Decimal::fromInt(99));
    EXPECT_NE(designs(w.rows()), before);

    // A design whose factor was refused in the design window starts here with 2, and says so.
    vx::Record refused = firstExample();
    refused.set(Field::FAC, vx::Decimal::fromInt(150));
    BandSweepWindow from(nullptr, refused, UnitSystem::Imperial, true);
    EXPECT_EQ(from.entries()[Field::FAC], vx::Decimal::fromInt(2));
    EXPECT_TRUE(sourceNote(from)->text().contains("Capacitance Factor 150 is outside 1 to 99, so 2 is used"));
    EXPECT_EQ(designs(from.rows()), designs(vx::sweepBands(vx::entriesOf(firstExample()),
                                                           UnitSystem::Imperial, Region::One, false)));

    // A design window started on a refused factor refuses to save it, as if it had been typed.
    dialogs().clear();
    vx::windows::DesignWindow d(nullptr, UnitSystem::Imperial);
    d.startFrom(refused);
    d.show();
    settle();
    dialogs().answer(vx::windows::Answer::Ok);
    d.buttonPressed(vx::windows::ButtonId::Save);
    settle();
    EXPECT_EQ(dialogs().messages(),
              QStringList{vx::windows::qs(vx::windows::kFactorMessage).replace('|', '\n')});
    EXPECT_FALSE(std::filesystem::exists(workDir() / "726.ini"));
}

// Tab comes into the table once and goes on out of it; the arrows move inside; the focused cell
// is drawn.
TEST_F(BandSweepWindowTest, TabEntersTheTableOnceAndTheFocusedCellShows) {
    BandSweepWindow w(nullptr, firstExample(), UnitSystem::Imperial, true);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    settle();
    QTableWidget* table = sweepTable(w);
    EXPECT_FALSE(table->tabKeyNavigation());
    w.button(SweepButton::Close)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), table);
    const QModelIndex entered = table->currentIndex();
    ASSERT_TRUE(entered.isValid());
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Right);
    EXPECT_EQ(table->currentIndex(), table->model()->index(entered.row() + 1, entered.column() + 1));
    // The current cell is framed while the table has the focus.
    const QRect at = table->visualRect(table->currentIndex());
    const QImage shot = table->viewport()->grab().toImage();
    const QColor frame = table->palette().color(QPalette::Active, QPalette::Highlight).darker(150);
    EXPECT_EQ(shot.pixel(at.left() + 1, at.center().y()), frame.rgb());
    EXPECT_EQ(shot.pixel(at.center().x(), at.top() + 1), frame.rgb());
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        QTest::keyClick(table, key);
        EXPECT_NE(QApplication::focusWidget(), table) << "the table keeps the focus on " << key;
        table->setFocus(Qt::TabFocusReason);
    }
    QTest::keyClick(table, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(table->currentIndex(), table->model()->index(entered.row() + 1, entered.column() + 1));
}

// The unit system and the region are radio buttons, read with their value by a screen reader;
// the arrow keys choose another.
TEST_F(BandSweepWindowTest, TheRegionAndTheUnitsAreRadioButtonsTheArrowsChoose) {
    BandSweepWindow w(nullptr, firstExample(), UnitSystem::Imperial, true);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QRadioButton* one = w.regionButton(Region::One);
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(one);
    EXPECT_EQ(told->role(), QAccessible::RadioButton);
    EXPECT_EQ(told->text(QAccessible::Name), "Region 1: Europe, Africa, Middle East, northern Asia");
    EXPECT_TRUE(told->state().checked);
    one->setFocus(Qt::TabFocusReason);
    QTest::keyClick(one, Qt::Key_Down);
    settle();
    EXPECT_EQ(w.region(), Region::Two);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(w.regionButton(Region::Two))->state().checked);
    EXPECT_EQ(sweepTable(w)->rowCount(), 13);
    QRadioButton* imperial = w.unitButton(UnitSystem::Imperial);
    imperial->setFocus(Qt::TabFocusReason);
    QTest::keyClick(imperial, Qt::Key_Down);
    settle();
    EXPECT_EQ(w.units(), UnitSystem::Metric);
}

// The window opens within the screen, and its entries scroll where the screen is low, its buttons
// not.
TEST_F(BandSweepWindowTest, OpensWithinTheScreen) {
    BandSweepWindow w(nullptr, firstExample(), UnitSystem::Imperial, true);
    w.show();
    settle();
    const QRect available = vx::windows::availableArea(&w);
    EXPECT_LE(w.width() + 16, available.width());
    EXPECT_LE(w.height() + 40, available.height());
    EXPECT_EQ(w.size(), vx::windows::fittedSize(QSize(1180, 780), available));
    // The entries scroll; the buttons stand below them, in sight wherever the entries are
    // scrolled to.
    auto* column = w.findChild<QScrollArea*>("entriesColumn");
    ASSERT_NE(column, nullptr);
    ASSERT_GT(column->verticalScrollBar()->maximum(), 0) << "the screen is meant to be too low";
    for (int scrolled : {0, column->verticalScrollBar()->maximum()}) {
        column->verticalScrollBar()->setValue(scrolled);
        settle();
        for (SweepButton id :
             {SweepButton::Columns, SweepButton::OpenInDesign, SweepButton::ExportCsv, SweepButton::ExportPng,
              SweepButton::ExportSvg, SweepButton::ExportPdf, SweepButton::Close}) {
            QPushButton* b = w.button(id);
            SCOPED_TRACE(b->text().toStdString());
            EXPECT_FALSE(column->isAncestorOf(b));
            EXPECT_TRUE(b->isVisible());
            EXPECT_TRUE(w.rect().contains(QRect(b->mapTo(&w, QPoint(0, 0)), b->size())));
        }
    }
}

// At most four values are plotted at once, two value axes on either side, every tick label and
// title whole and none over another.
TEST_F(BandSweepWindowTest, ThePlottedValuesStayLegible) {
    BandSweepWindow w(nullptr, firstExample(), UnitSystem::Imperial, true);
    w.resize(1180, 780);  // the size it opens at on a screen with room for it
    w.show();
    settle();
    for (Field f : {Field::NT, Field::Q, Field::AE}) w.setPlotted(f, true);
    settle();
    EXPECT_FALSE(plotNote(w)->isVisible());
    // A fifth is refused, and the window says why.
    w.setPlotted(Field::CL, true);
    settle();
    EXPECT_EQ(w.plottedFields(), (std::vector<Field>{Field::TL, Field::NT, Field::Q, Field::AE}));
    EXPECT_EQ(series(w).size(), 4u);
    EXPECT_TRUE(plotNote(w)->isVisible());
    EXPECT_TRUE(plotNote(w)->text().startsWith("4 values at most are plotted at once: clear one to plot CL"))
        << plotNote(w)->text().toStdString();
    expectLegible(w);
    EXPECT_EQ(sweepChart(w)->axesThatFit(), 4);

    // Narrower, the chart plots what its width holds, and the window says what it left out.
    w.resize(760, 780);
    settle();
    EXPECT_LT(sweepChart(w)->axesThatFit(), 4);
    EXPECT_EQ(series(w).size(), static_cast<std::size_t>(sweepChart(w)->axesThatFit()));
    EXPECT_TRUE(plotNote(w)->isVisible());
    EXPECT_TRUE(plotNote(w)->text().contains("widen the window to plot"))
        << plotNote(w)->text().toStdString();
    EXPECT_TRUE(sweepChart(w)->description().contains("Not plotted, for want of room for their axes: "));
    expectLegible(w);
    w.resize(1180, 780);
    settle();
    EXPECT_EQ(series(w).size(), 4u);
    EXPECT_FALSE(plotNote(w)->isVisible());
}

}  // namespace
