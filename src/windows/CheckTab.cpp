// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/CheckTab.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "calc/LogCalibration.h"
#include "calc/Picture.h"
#include "form/CheckTexts.h"
#include "platform/page/PagePainter.h"
#include "platform/page/Paper.h"
#include "platform/widgets/Accessible.h"
#include "platform/widgets/PagePreview.h"
#include "platform/widgets/ResultTable.h"
#include "report/AntennaDrawing.h"
#include "report/BuildSheet.h"
#include "report/ReportValues.h"
#include "windows/CheckLook.h"
#include "windows/DesignField.h"
#include "windows/DesignLayout.h"
#include "windows/MeasurementsSection.h"
#include "windows/ModelSection.h"

namespace vx::windows {

namespace {

constexpr int kFinestPixels = 3;  // turns closer than this on the screen become a hatched band

const char* const kCoilNames[2] = {"Tuning coil", "Source coil"};
const char* const kCoilHeadings[2] = {"Tuning Coil", "Source Coil"};

QString warningWords(const CoilCheck& check) {
    return QString::fromStdString(form::warningWords(check));
}

QString warningMeaning(const CoilCheck& check) {
    return QString::fromStdString(form::warningMeaning(check));
}

QString reachWords(Reach reach) {
    return qs(form::reachWords(reach));
}

}  // namespace

// The labelled drawing at the widget's size, its turns as finely as the screen shows them.
class DrawingView : public QWidget {
public:
    explicit DrawingView(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("drawing"));
        platform::setPicture(this, QStringLiteral("Antenna drawing"), QString());
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

    void setDesign(const Record& design, UnitSystem units) {
        design_ = design;
        units_ = units;
        const report::LabelledDrawing drawing = labelled();
        QStringList lines;
        for (const std::string& line : drawing.description) lines << QString::fromStdString(line);
        setAccessibleDescription(lines.join(QStringLiteral(". ")) + QLatin1Char('.'));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        platform::Page page;
        page.width = units(width());
        page.height = units(height());
        page.items = labelled().items;
        QPainter painter(this);
        platform::paintPage(painter, page, QRectF(rect()));
    }

private:
    // Thousandths of an inch in `pixels` of the screen.
    int units(int pixels) const { return static_cast<int>(std::lround(pixels * 1000.0 / logicalDpiX())); }

    report::LabelledDrawing labelled() const {
        return report::labelledAntennaDrawing(design_, units_, {0, 0, units(width()), units(height())},
                                              units(kFinestPixels));
    }

    Record design_;
    UnitSystem units_ = UnitSystem::Imperial;
};

CheckTab::CheckTab(UnitSystem units, DesignField* factorField, QWidget* parent)
    : QWidget(parent), units_(units), factorField_(factorField) {
    setObjectName(QStringLiteral("check"));
    const DialogUnits du(windowFont());
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(du.x(4), du.y(4), du.x(4), du.y(4));
    columns->setSpacing(du.x(6));
    drawing_ = new DrawingView(this);
    drawing_->setFixedWidth(du.x(236));
    columns->addWidget(drawing_);
    // The window's size is fixed: the sections scroll up and down, never sideways.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("checkSections"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* column = new QWidget(scroll);
    sections_ = new QVBoxLayout(column);
    sections_->setContentsMargins(0, 0, du.x(2), 0);
    sections_->setSpacing(du.y(6));
    sections_->addWidget(buildCoilCheck(du));
    sections_->addWidget(buildCalibration(du));
    sections_->addStretch(1);  // room for further sections
    scroll->setWidget(column);
    columns->addWidget(scroll, 1);
    model_ = new ModelSection(units);
    addSection(model_);
    addSection(buildBuildSheet(du));
    measurements_ = new MeasurementsSection(units);
    addSection(measurements_);
    connect(model_, &ModelSection::runEnded, this, &CheckTab::showModelToLog);
    connect(measurements_, &MeasurementsSection::logChanged, this, [this] {
        // A factor found from the log is found again from the log as it now is.
        if (measuredFromLog_) calibrateFromLog();
    });
    showDesign(Record{}, units);
}

QWidget* CheckTab::buildBuildSheet(const DialogUnits& du) {
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("buildSheetSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(du.y(1));
    column->addWidget(checkHeading(QStringLiteral("Build Sheet"), section));
    auto* row = new QHBoxLayout;
    auto* note =
        new QLabel(QStringLiteral("What to cut and wind, beside the model's figures where it was run, "
                                  "and winding templates at their true size: print at 100 %."),
                   section);
    note->setObjectName(QStringLiteral("buildSheetNote"));
    note->setWordWrap(true);
    row->addWidget(note, 1);
    buildSheet_ = checkButton(QStringLiteral("Build sheet…"), QStringLiteral("buildSheet"), section);
    buildSheet_->setToolTip(QStringLiteral("Shows the build sheet to print or save as PDF."));
    row->addWidget(buildSheet_);
    column->addLayout(row);
    connect(buildSheet_, &QPushButton::clicked, this, &CheckTab::showBuildSheet);
    return section;
}

void CheckTab::showModelToLog() {
    const auto& result = model_->result();
    measurements_->showModel(result && !model_->stale() ? result->figures.neededInductanceMicrohenry
                                                        : std::nullopt);
}

void CheckTab::showBuildSheet() {
    if (design_[Field::F].isZero()) return;
    const auto& result = model_->result();
    // The model's figures of this very design, and the power the tab's entry gives (none: none).
    report::BuildSheetInput input = report::buildSheetInput(
        design_, units_, result && !model_->stale() ? &result->figures : nullptr, model_->watts());
    input.date = report::todayShortDate();
    input.paper = platform::localePaper();
    const report::BuildSheet sheet = report::buildSheet(input);
    platform::PreviewPaper paper;
    paper.trueSize = true;
    paper.pdfName = QString::fromStdString(input.name) + QStringLiteral(" build sheet.pdf");
    platform::previewPages(this, sheet.pages,
                           QStringLiteral("Build sheet: %1").arg(QString::fromStdString(input.name)), {}, {},
                           paper);
}

void CheckTab::calibrateFromLog() {
    const auto found = vx::calibrateFromLog(design_, units_, measurements_->points());
    if (!found) {
        measured_.reset();
        measuredFromLog_ = false;
        calibration_.reset();
        showCalibration();
        scatter_->setText(QString::fromStdString(found.reason()));
        scatter_->setCursorPosition(0);
        scatter_->setFocus(Qt::OtherFocusReason);
        return;
    }
    measured_ = found->turnsThatWorked;
    measuredFromLog_ = true;
    turns_->setText(QString::fromStdString(found->turnsThatWorked.toFixed(2)));
    calibration_ = found->calibration;
    showCalibration();
    scatter_->setText(
        QStringLiteral("%1 points, %2 kHz RMS, %3 kHz at most")
            .arg(found->points)
            .arg(QString::fromStdString(Decimal::fromDouble(found->scatterRmsKHz).toFixed(1)),
                 QString::fromStdString(Decimal::fromDouble(found->scatterLargestKHz).toFixed(1))));
    scatter_->setCursorPosition(0);
    // The outcome is heard where the focus goes: the factor found.
    factorFound_->setFocus(Qt::OtherFocusReason);
}

void CheckTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Coming to the tab, the focus goes to its first stop, the coil table, where reading starts.
    // Not to a text field: its caret moves before its focus is told, and a screen reader then
    // takes the focus in silence.
    if (!isAncestorOf(QApplication::focusWidget())) coilTable_->setFocus(Qt::TabFocusReason);
}

void CheckTab::addSection(QWidget* section) {
    sections_->insertWidget(sections_->count() - 1, section);  // above the room left below
}

QLineEdit* CheckTab::valueField(const QString& accessibleName, const QString& objectName, int width) {
    auto* field = new QLineEdit(this);
    field->setReadOnly(true);
    // A figure is no stop of Tab; a click or the arrow keys of its group reach it.
    field->setFocusPolicy(Qt::ClickFocus);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setAccessibleName(accessibleName);
    field->setObjectName(objectName);
    field->setFixedWidth(width);
    field->setFixedHeight(DialogUnits(windowFont()).y(10));
    return field;
}

QWidget* CheckTab::buildCoilCheck(const DialogUnits& du) {
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("coilCheck"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(du.y(1));
    column->addWidget(checkHeading(qs(form::kCoilCheckHeading), section));
    auto* note = new QLabel(qs(form::kCoilCheckNote), section);
    note->setObjectName(QStringLiteral("coilCheckNote"));
    note->setWordWrap(true);
    column->addWidget(note);

    // The coils' names head the columns, the figures' names the rows.
    coilTable_ = new platform::ResultTable(
        qs(form::kCoilCheckHeading),
        {QStringLiteral("Figure"), QString::fromUtf8(kCoilHeadings[0]), QString::fromUtf8(kCoilHeadings[1])},
        section);
    coilTable_->setObjectName(QStringLiteral("coilTable"));
    for (const CoilFigure& figure : coilFigures()) {
        const QString label =
            QString::fromUtf8(figure.label.data(), static_cast<qsizetype>(figure.label.size()));
        figureRows_[&figure] = coilTable_->addRow(label);
    }
    warningsRow_ = coilTable_->addRow(QStringLiteral("Warnings"));
    for (int coil = 1; coil <= 2; ++coil) {
        coilTable_->horizontalHeader()->setSectionResizeMode(coil, QHeaderView::Fixed);
        coilTable_->setColumnWidth(coil, du.x(62));
    }
    column->addWidget(coilTable_);
    return section;
}

QWidget* CheckTab::buildCalibration(const DialogUnits& du) {
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("calibration"));
    auto* grid = new QGridLayout(section);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(du.y(1));
    grid->addWidget(checkHeading(qs(form::kCalibrationHeading), section), 0, 0, 1, 3);

    auto* turnsLabel = new QLabel(qs(form::kMeasuredTurnsLabel), section);
    turnsLabel->setFont(windowFont(8, true));
    grid->addWidget(turnsLabel, 1, 0);
    turns_ = new QLineEdit(section);
    turns_->setObjectName(QStringLiteral("measuredTurns"));
    turns_->setAccessibleName(turnsLabel->text());
    turns_->setFont(windowFont(8, true));
    turns_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    turns_->setFixedWidth(du.x(62));
    turns_->setFixedHeight(du.y(10));
    const NumericPicture picture = *NumericPicture::parse(fieldDef(Field::NT).picture);
    turns_->setValidator(new PictureValidator(picture, 5, turns_));
    turns_->setToolTip(QStringLiteral(
        "The tuning coil's turns that gave the most output at the lowest VSWR.\nThe factor whose "
        "recalculation gives the turns nearest to them is found."));
    turnsLabel->setBuddy(turns_);
    grid->addWidget(turns_, 1, 1);
    find_ = checkButton(QStringLiteral("Find Factor"), QStringLiteral("findFactor"), section);
    grid->addWidget(find_, 1, 2);

    int row = 2;
    auto result = [&](const QString& text, const QString& name, int span) {
        auto* label = new QLabel(text, section);
        grid->addWidget(label, row, 0);
        QLineEdit* field = valueField(text, name, span == 1 ? du.x(62) : du.x(130));
        label->setBuddy(field);
        grid->addWidget(field, row++, 1, 1, span);
        return field;
    };
    factorFound_ = result(qs(form::kFactorFoundLabel), QStringLiteral("factorFound"), 1);
    turnsFound_ = result(qs(form::kTurnsFoundLabel), QStringLiteral("turnsFound"), 1);
    reach_ = result(qs(form::kReachLabel), QStringLiteral("reach"), 2);
    reach_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    scatter_ = result(QStringLiteral("The log's points scatter"), QStringLiteral("scatter"), 2);
    scatter_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    scatter_->setToolTip(
        QStringLiteral("How far the measurements' resonances lie from the calculator's line at "
                       "the factor found from them."));
    fromLog_ = checkButton(QStringLiteral("From the Log"), QStringLiteral("calibrateFromLog"), section);
    fromLog_->setToolTip(
        QStringLiteral("Takes the turns that worked from the measurements below: the turns at "
                       "which they put the resonance on the design's frequency."));
    grid->addWidget(fromLog_, 3, 2);
    apply_ = checkButton(QStringLiteral("Apply"), QStringLiteral("applyFactor"), section);
    apply_->setToolTip(QStringLiteral("Puts the factor into the Capacitance Factor and recalculates."));
    grid->addWidget(apply_, 2, 2);
    grid->setColumnStretch(0, 1);
    platform::moveWithArrows({turns_, factorFound_, turnsFound_, reach_, scatter_});
    connect(fromLog_, &QPushButton::clicked, this, &CheckTab::calibrateFromLog);

    connect(turns_, &QLineEdit::textChanged, this,
            [this] { find_->setEnabled(turns_->hasAcceptableInput()); });
    connect(turns_, &QLineEdit::returnPressed, this, &CheckTab::findFactor);
    connect(find_, &QPushButton::clicked, this, &CheckTab::findFactor);
    connect(apply_, &QPushButton::clicked, this, &CheckTab::applyFactor);
    find_->setEnabled(false);
    return section;
}

void CheckTab::showDesign(const Record& design, UnitSystem units) {
    design_ = design;
    units_ = units;
    drawing_->setDesign(design, units);
    model_->showDesign(design, units);
    const DesignCoilCheck check = checkDesignCoils(design, units);
    const CoilCheck* coils[2] = {&check.tuning, &check.source};
    // Each cell described by its coil and its row, as the figures' fields used to be named.
    const auto described = [this](int coil, int row) {
        return QStringLiteral("%1: %2").arg(QString::fromUtf8(kCoilNames[coil]),
                                            coilTable_->cellText(row, 0));
    };
    for (const auto& [figure, row] : figureRows_) {
        for (int coil = 0; coil < 2; ++coil) {
            coilTable_->setCell(row, 1 + coil, QString::fromStdString(figureText(*coils[coil], *figure)),
                                described(coil, row));
        }
    }
    for (int coil = 0; coil < 2; ++coil) {
        const QString meaning = warningMeaning(*coils[coil]);
        coilTable_->setCell(warningsRow_, 1 + coil, warningWords(*coils[coil]),
                            meaning.isEmpty()
                                ? described(coil, warningsRow_)
                                : described(coil, warningsRow_) + QStringLiteral(". ") + meaning,
                            true);
    }
    measurements_->showDesign(design, units);
    showModelToLog();
    buildSheet_->setEnabled(!design[Field::F].isZero());
    // A factor found earlier is found again for the design as it now is; one from the log, from
    // the new design's log.
    if (measuredFromLog_) {
        const auto found = vx::calibrateFromLog(design_, units_, measurements_->points());
        calibration_ = found ? std::optional(found->calibration) : std::nullopt;
        if (!found) scatter_->setText(QString::fromStdString(found.reason()));
    } else if (measured_) {
        calibration_ = calibrateFactor(design_, units_, *measured_);
    }
    showCalibration();
}

void CheckTab::findFactor() {
    const auto picture = NumericPicture::parse(fieldDef(Field::NT).picture);
    const auto measured = picture ? picture->parseEntry(turns_->text().toStdString()) : std::nullopt;
    if (!measured || !turns_->hasAcceptableInput()) return;
    measured_ = *measured;
    measuredFromLog_ = false;
    scatter_->clear();
    calibration_ = calibrateFactor(design_, units_, *measured_);
    showCalibration();
    platform::announce(this, QStringLiteral("Capacitance Factor found: %1. It gives %2 turns; the turns that "
                                            "worked lie %3.")
                                 .arg(factorFound_->text(), turnsFound_->text(), reach_->text()));
}

void CheckTab::showCalibration() {
    factorFound_->setText(calibration_ ? QString::fromStdString(calibration_->factor.toFixed(2)) : QString());
    turnsFound_->setText(calibration_ ? QString::fromStdString(calibration_->turns.toFixed(2)) : QString());
    reach_->setText(calibration_ ? reachWords(calibration_->reach) : QString());
    reach_->setCursorPosition(0);
    apply_->setEnabled(calibration_.has_value() && factorField_ != nullptr);
}

void CheckTab::applyFactor() {
    if (!calibration_ || factorField_ == nullptr) return;
    factorField_->enter(QString::fromStdString(calibration_->factor.toFixed(2)));
}

}  // namespace vx::windows
