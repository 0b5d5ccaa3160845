// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Check tab's measurements: what was measured on the antenna built to the design shown,
// kept in the user file of the working folder, as a table to add to, edit and delete from, and a
// chart of resonance against turns. For a screen reader and the keyboard: Tab enters the table
// once and leaves it, the arrow keys move inside it and its headers name the columns; every entry
// of the dialog has its label; what a change did is said, and the focus goes to its row.

#include <QDialog>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "calc/Calc.h"
#include "calc/LogCalibration.h"
#include "calc/Record.h"
#include "shell/MeasurementLog.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace vx::windows {

class LogChart;

// One entry typed or changed: every figure labelled, the entry checked as the user file checks it
// when OK is pressed, a refusal said beside the entries with the focus on the one at fault.
class MeasurementDialog : public QDialog {
    Q_OBJECT

public:
    MeasurementDialog(const shell::Measurement& start, const QString& title, QWidget* parent = nullptr);

    // The entry as typed; valid once the dialog was accepted.
    const shell::Measurement& entry() const { return entry_; }

    void accept() override;

private:
    QLineEdit* field(const QString& label, const QString& name, const QString& tip);

    shell::Measurement entry_;
    QLineEdit* date_ = nullptr;
    QLineEdit* turns_ = nullptr;
    QLineEdit* resonance_ = nullptr;
    QLineEdit* bandwidth_ = nullptr;
    QRadioButton* swr2_ = nullptr;
    QRadioButton* threeDb_ = nullptr;
    QLineEdit* swr_ = nullptr;
    QLineEdit* note_ = nullptr;
    QLabel* problem_ = nullptr;
    QFormLayout* form_ = nullptr;
};

class MeasurementsSection : public QWidget {
    Q_OBJECT

public:
    explicit MeasurementsSection(UnitSystem units, QWidget* parent = nullptr);

    // The design as a recalculation in `units` left it: its log is read again.
    void showDesign(const Record& design, UnitSystem units);
    // The model's needed inductance, for the chart's model line; none when the model has not run
    // on the design shown.
    void showModel(std::optional<double> neededInductance);
    // Where the user file is; the working folder by default.
    void setFolder(std::function<std::filesystem::path()> folder) { folder_ = std::move(folder); }
    // What asks for an entry: by default a MeasurementDialog, run modally; none when cancelled.
    using Editor = std::function<std::optional<shell::Measurement>(
        QWidget* parent, const shell::Measurement& start, const QString& title)>;
    void setEditor(Editor editor) { editor_ = std::move(editor); }

    // What the buttons do.
    void addMeasurement();
    void editMeasurement();
    void deleteMeasurement();

    const std::vector<shell::LoggedMeasurement>& entries() const { return entries_; }
    std::vector<LogPoint> points() const;

signals:
    // The log of the design shown was changed here.
    void logChanged();

private:
    void reload();
    void showEntries(std::optional<std::int64_t> select);
    void showButtons();
    void say(const QString& text);
    std::optional<std::size_t> selectedRow() const;

    Record design_;
    UnitSystem units_;
    std::function<std::filesystem::path()> folder_;
    Editor editor_;
    std::optional<double> modelInductance_;
    std::vector<shell::LoggedMeasurement> entries_;
    bool readable_ = false;

    QTableWidget* table_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* delete_ = nullptr;
    QLabel* status_ = nullptr;
    LogChart* chart_ = nullptr;
};

}  // namespace vx::windows
