// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Check tab's model check: the design solved as a NEC-2 model by nec2c on threads of its
// own while the window goes on, the model's figures beside the calculator's and the short
// dipole's in one table with what they mean in words below it, the coil to wind for each on the
// design's former, the current and voltages at the transmit power (with a warning where the
// coil's voltage is high), the impedance sweep as a chart, and the deck exported for other NEC-2
// programs. The run reads a copy of the design: the design, its files and its report stay as
// they are. Each table is a Tab stop, its cells reached with the arrow keys and told with their
// row and column.
//
// A recalculation that changes the model (anything the deck is made of) while a run is going
// cancels the run: its figures would be of a design no longer shown. One that changes it after a
// run keeps the figures, marked as of the earlier design, until the model is run again.

#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Status.h"
#include "calc/Calc.h"
#include "calc/Record.h"
#include "model/ModelCheck.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace vx::windows {

class ModelChart;

class ModelSection : public QWidget {
    Q_OBJECT

public:
    explicit ModelSection(UnitSystem units, QWidget* parent = nullptr);
    ~ModelSection() override;  // cancels a run still going

    // The design as a recalculation in `units` left it.
    void showDesign(const Record& design, UnitSystem units);

    // What the buttons do.
    void runModel();
    void cancelRun();
    void exportDeck();

    bool running() const { return run_ != nullptr; }
    // Whether the model's figures are of a design other than the one shown.
    bool stale() const { return stale_; }
    // The last run that ended with figures.
    const std::optional<model::ModelResult>& result() const { return result_; }

    // The transmit power entered, none while the entry holds none.
    std::optional<double> watts() const;

signals:
    // A run has ended, however it ended, and what it left is shown.
    void runEnded();

private:
    void showProgress(int run, const model::ModelProgress& progress);
    void finish(int run, Result<model::ModelResult> outcome);
    void showFigures();
    void showBuilderFigures();
    void showState();

    Record design_;
    UnitSystem units_;
    // The deck of the design shown, empty when it cannot be modelled (`refusal_` says why).
    std::string deck_;
    Status refusal_ = Status::ok();

    std::shared_ptr<model::ModelRun> run_;
    int runs_ = 0;  // the number of the latest run, so that a late word of an earlier one is dropped
    std::string runDeck_;
    double runFrequency_ = 0;
    bool cancelledForChange_ = false;
    QString step_;  // what the run is doing

    std::optional<model::ModelResult> result_;
    std::string resultDeck_;  // the deck the figures are of
    bool stale_ = false;
    QString said_;  // how the last run or export ended

    QPushButton* runButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* meaning_ = nullptr;
    QTableWidget* winding_ = nullptr;
    QLineEdit* power_ = nullptr;
    QTableWidget* powerTable_ = nullptr;
    QLabel* highVoltage_ = nullptr;
    ModelChart* chart_ = nullptr;
};

}  // namespace vx::windows
