// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The design window's Check tab: a builder's check of the design beside the original's figures.
// On the left the antenna to scale with every dimension labelled; on the right, in sections
// from the top, a second opinion on the tuning and source coils and the capacitance factor found
// from the turns that worked (typed, or from the measurements log), then the model check, the
// build sheet and the measurements log. Further sections go below them; the column scrolls when
// they are more than the window holds.

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <map>
#include <optional>
#include <string_view>

#include "calc/Calc.h"
#include "calc/Calibration.h"
#include "calc/CoilCheck.h"
#include "calc/Record.h"
#include "windows/DialogUnits.h"

class QLabel;
class QVBoxLayout;

namespace vx::platform {
class ResultTable;
}

namespace vx::windows {

inline constexpr std::string_view kCheckTab = "   Check";  // led in by blanks, as the other pages

class DesignField;
class DrawingView;
class MeasurementsSection;
class ModelSection;

class CheckTab : public QWidget {
    Q_OBJECT

public:
    // `factorField` is the window's ?FAC: Apply enters the factor found into it
    // (DesignField::enter), so the window checks and recalculates as for the user's own. The tab
    // shows an empty design until the first recalculation.
    CheckTab(UnitSystem units, DesignField* factorField, QWidget* parent = nullptr);

    // The design as a recalculation in `units` left it; redraws and checks it again.
    void showDesign(const Record& design, UnitSystem units);

    // A further section below those there are (the tab takes it over). For a screen reader and
    // the keyboard, as the sections there are: figures in a platform::ResultTable (one Tab stop,
    // arrows inside, each cell read with its row and column), an entry's read-only results
    // reached with Up and Down from it (platform::moveWithArrows), and the outcome of what a
    // button did told with platform::announce, as the factor found and the model run are.
    void addSection(QWidget* section);

    const std::optional<Calibration>& calibration() const { return calibration_; }
    ModelSection* modelSection() const { return model_; }

    // What the buttons do.
    void calibrateFromLog();
    void showBuildSheet();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildCoilCheck(const DialogUnits& du);
    QWidget* buildCalibration(const DialogUnits& du);
    QWidget* buildBuildSheet(const DialogUnits& du);
    void showModelToLog();
    QLineEdit* valueField(const QString& accessibleName, const QString& objectName, int width);
    void findFactor();
    void applyFactor();
    void showCalibration();

    Record design_;
    UnitSystem units_;
    DesignField* factorField_;
    DrawingView* drawing_ = nullptr;
    QVBoxLayout* sections_ = nullptr;
    platform::ResultTable* coilTable_ = nullptr;  // column 1 the tuning coil, 2 the source coil
    std::map<const CoilFigure*, int> figureRows_;
    int warningsRow_ = 0;
    QLineEdit* turns_ = nullptr;
    QPushButton* find_ = nullptr;
    QPushButton* apply_ = nullptr;
    QLineEdit* factorFound_ = nullptr;
    QLineEdit* turnsFound_ = nullptr;
    QLineEdit* reach_ = nullptr;
    QPushButton* fromLog_ = nullptr;
    QLineEdit* scatter_ = nullptr;
    QPushButton* buildSheet_ = nullptr;
    std::optional<Decimal> measured_;  // the turns the last search was for
    bool measuredFromLog_ = false;     // and whether they came from the log
    std::optional<Calibration> calibration_;
    ModelSection* model_ = nullptr;
    MeasurementsSection* measurements_ = nullptr;
};

}  // namespace vx::windows
