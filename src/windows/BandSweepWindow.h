// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The band sweep: a design's entries worked out on every amateur band of a region, as a table
// (one row per band at its centre) and a chart of chosen values against frequency; the table
// exported as CSV, the chart as PNG, SVG or PDF, and a row opened in the design window.

#include <QDialog>
#include <QString>
#include <map>
#include <vector>

#include "base/Status.h"
#include "calc/Bands.h"
#include "windows/BandChart.h"

class QButtonGroup;
class QFormLayout;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSplitter;
class QTableWidget;
class QVBoxLayout;

namespace vx::windows {

class DesignField;

// Opens the band sweep modally on the design of the last design window used, if there is one,
// and returns when it closes.
void runBandSweep(QWidget* parent);

enum class SweepButton { Columns, OpenInDesign, ExportCsv, ExportPng, ExportSvg, ExportPdf, Close };

class BandSweepWindow : public QDialog {
    Q_OBJECT

public:
    // `design`'s entries in `units`; `fromDesignWindow` says where they came from.
    BandSweepWindow(QWidget* parent, const Record& design, UnitSystem units, bool fromDesignWindow);

    UnitSystem units() const { return units_; }
    Region region() const { return region_; }
    const Record& entries() const { return entries_; }
    const std::vector<SweepRow>& rows() const { return rows_; }
    // The table's columns after band and F, in field order.
    std::vector<Field> tableFields() const;
    std::vector<Field> plottedFields() const;

    void setUnits(UnitSystem units);
    void setRegion(Region region);
    void showColumn(Field field, bool shown);
    void setPlotted(Field field, bool plotted);

    // The unit system and the region are radio buttons: a screen reader speaks the one chosen
    // as it is reached and as the arrow keys choose another (it speaks no combo box's value).
    QRadioButton* unitButton(UnitSystem units) const;
    QRadioButton* regionButton(Region region) const;
    DesignField* entryField(Field field) const;
    QListWidget* plotList() const { return plotList_; }
    QMenu* columnMenu() const { return columnMenu_; }
    QPushButton* button(SweepButton id) const { return buttons_.at(id); }

    // How many values the chart plots at most: two value axes on either side stay legible.
    static constexpr int kMostPlotted = 4;

    // The table as the CSV export writes it: band, F and the shown columns, exact values.
    std::string tableCsv() const;
    // Writes the table or the chart into the file, replacing it whole.
    Status exportTable(const QString& path) const;
    Status exportChart(const QString& path, ChartFormat format) const;
    // Opens the design window on the design of the selected row (the first when none is).
    void openInDesignWindow();

private:
    void buildWindow(bool fromDesignWindow);
    // The pieces of the window, in the order Tab reaches them.
    QScrollArea* buildEntriesColumn(bool fromDesignWindow);
    QFormLayout* buildEntryForm(QWidget* column);
    void buildPlotList(QWidget* column, QVBoxLayout* left);
    QWidget* buildButtons();
    QSplitter* buildResults();
    void connectChoices();
    void entryAccepted(Field field);
    void recalculate();
    void fillTable();
    void replot();
    void relabel();
    void exportWith(SweepButton id);

    void plotChanged(int row);
    void showPlotNote();

    Record entries_;  // only values that the checks took
    UnitSystem units_;
    Region region_ = Region::One;
    std::vector<SweepRow> rows_;
    std::vector<Field> shown_;  // table columns after band and F
    QButtonGroup* unitButtons_ = nullptr;
    QButtonGroup* regionButtons_ = nullptr;
    QLabel* source_ = nullptr;
    QLabel* plotNote_ = nullptr;
    std::map<Field, DesignField*> entryFields_;
    std::map<Field, QLabel*> entryLabels_;
    QTableWidget* table_ = nullptr;
    QListWidget* plotList_ = nullptr;
    BandChart* chart_ = nullptr;
    QMenu* columnMenu_ = nullptr;
    std::map<SweepButton, QPushButton*> buttons_;
};

}  // namespace vx::windows
