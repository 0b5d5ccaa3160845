// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/ModelSection.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "calc/CoilWinding.h"
#include "calc/Power.h"
#include "files/FileText.h"
#include "platform/launch/Background.h"
#include "platform/widgets/Accessible.h"
#include "platform/widgets/ResultTable.h"
#include "windows/CheckLook.h"
#include "windows/DesignField.h"
#include "windows/DesignLayout.h"
#include "windows/DialogUnits.h"
#include "windows/Dialogs.h"
#include "windows/ModelChart.h"

namespace vx::windows {

namespace {

const QColor kEarlier(128, 128, 128);
const QColor kWarning(160, 0, 0);

// The rows' names stand in the first column, as in the coil check, so that a screen reader reading
// a row says what its figures are.
enum Column { kName, kCalculator, kModel, kReference };

const QString kModelHeader = QStringLiteral("Model");

QPushButton* button(const QString& caption, const QString& name, const QString& tip, QWidget* parent) {
    QPushButton* b = checkButton(caption, name, parent);
    b->setToolTip(tip);
    return b;
}

QString figureLabel(const model::FigureDef& figure) {
    QString label = figure.unit.empty() ? qs(figure.label)
                                        : QStringLiteral("%1 (%2)").arg(qs(figure.label), qs(figure.unit));
    if (!figure.calculatorNote.empty()) label += QStringLiteral(", ") + qs(figure.calculatorNote);
    return label;
}

QString unitLabel(std::string_view label, std::string_view unit, UnitSystem units) {
    if (unit.empty()) return qs(label);
    const QString shown = unit == kLengthUnit
                              ? (units == UnitSystem::Metric ? QStringLiteral("mm") : QStringLiteral("in"))
                              : qs(unit);
    return QStringLiteral("%1 (%2)").arg(qs(label), shown);
}

// Each row as high as its name needs in the first column's width, and the table as high as its
// rows: in the font the table has now.
void fitRows(QTableWidget* table) {
    const QFontMetrics metrics(table->font());
    const int line = metrics.height() + 6;
    const int room = table->columnWidth(kName) - 8;
    int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
    for (int row = 0; row < table->rowCount(); ++row) {
        const QString name = table->item(row, kName) ? table->item(row, kName)->text() : QString();
        const QRect needed = metrics.boundingRect(QRect(0, 0, room, 1000), Qt::TextWordWrap, name);
        table->setRowHeight(row, std::max(line, needed.height() + 6));
        height += table->rowHeight(row);
    }
    table->setFixedHeight(height);
}

// Fits the rows again when the table takes on the window's font.
class RowFitter : public QObject {
public:
    explicit RowFitter(QTableWidget* table) : QObject(table), table_(table) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == table_ && (event->type() == QEvent::FontChange || event->type() == QEvent::Polish))
            fitRows(table_);
        return false;
    }

private:
    QTableWidget* table_;
};

// A table of figures: the rows' names in its first column (wrapping within its width, each row
// as high as its name needs), the columns' names in its column header, its size fixed to its
// rows. A Tab stop of its own (Tab enters and leaves it), the arrows move through its cells, and
// a screen reader reads each row with its name and each cell with its column.
QTableWidget* figureTable(const QString& name, const QString& accessibleName, const QString& description,
                          const QStringList& columns, const QStringList& rows, int nameWidth, int columnWidth,
                          QWidget* parent) {
    auto* table =
        new platform::ResultTable(accessibleName, QStringList{QStringLiteral("Figure")} + columns, parent);
    table->setObjectName(name);
    table->setAccessibleDescription(description);
    for (const QString& row : rows) table->addRow(row);
    table->setWordWrap(true);
    // Its columns fill the section's width, whatever their own widths add up to.
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    QHeaderView* across = table->horizontalHeader();
    across->setSectionResizeMode(QHeaderView::Fixed);
    table->setColumnWidth(kName, nameWidth);
    for (int column = kName + 1; column < table->columnCount(); ++column)
        table->setColumnWidth(column, columnWidth);
    across->setStretchLastSection(true);
    fitRows(table);
    table->installEventFilter(new RowFitter(table));
    return table;
}

QString text(const std::string& figure) {
    return QString::fromStdString(figure);
}

// The text of a cell, with "none" for a figure the model has none of once it has run.
void setFigure(QTableWidget* table, int row, int column, const QString& value, bool stale) {
    QTableWidgetItem* item = table->item(row, column);
    item->setText(value);
    item->setForeground(stale ? QBrush(kEarlier) : QBrush());
    item->setToolTip(stale ? QStringLiteral("Of the design before the last change") : QString());
}

const QRegularExpression kPowerEntry(QStringLiteral("[0-9]{0,6}([.][0-9]{0,2})?"));

}  // namespace

ModelSection::ModelSection(UnitSystem units, QWidget* parent) : QWidget(parent), units_(units) {
    setObjectName(QStringLiteral("modelCheck"));
    const DialogUnits du(windowFont());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(du.y(2));
    layout->addWidget(checkHeading(QStringLiteral("Model check"), this));

    auto* buttons = new QHBoxLayout;
    runButton_ =
        button(QStringLiteral("Run model"), QStringLiteral("runModel"),
               QStringLiteral("Solves the design as a NEC-2 model with nec2c, in the background."), this);
    cancelButton_ = button(QStringLiteral("&Cancel"), QStringLiteral("cancelModel"),
                           QStringLiteral("Stops the model run (Alt+C)."), this);
    platform::setAccessibleKeys(cancelButton_, {QKeySequence(Qt::ALT | Qt::Key_C)});
    exportButton_ = button(
        QStringLiteral("Export NEC deck…"), QStringLiteral("exportDeck"),
        QStringLiteral("Saves the model as a NEC-2 deck for nec2c, xnec2c and other NEC-2 programs."), this);
    for (QPushButton* b : {runButton_, cancelButton_, exportButton_}) buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto* line = new QHBoxLayout;
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("modelProgress"));
    progress_->setAccessibleName(QStringLiteral("Model run progress"));
    progress_->setFormat(QStringLiteral("%v of %m"));
    progress_->setFixedWidth(du.x(70));
    progress_->setFixedHeight(du.y(10));
    progress_->hide();
    line->addWidget(progress_);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("modelStatus"));
    status_->setWordWrap(true);
    line->addWidget(status_, 1);
    layout->addLayout(line);

    QStringList rows;
    for (const model::FigureDef& figure : model::figureTable()) rows << figureLabel(figure);
    table_ = figureTable(QStringLiteral("modelFigures"), QStringLiteral("Model check figures"),
                         QStringLiteral("The model's figures beside the calculator's, and the short dipole's "
                                        "radiation resistance as the textbook's reference."),
                         {QStringLiteral("Calculator"), kModelHeader, QStringLiteral("Short dipole")}, rows,
                         du.x(128), du.x(44), this);
    for (int row = 0; row < table_->rowCount(); ++row) {
        const model::FigureDef& figure = model::figureTable()[static_cast<std::size_t>(row)];
        if (figure.calculator)
            table_->item(row, kCalculator)->setToolTip(qs(fieldDef(*figure.calculator).meaning));
    }
    layout->addWidget(table_);

    meaning_ = new QLabel(this);
    meaning_->setObjectName(QStringLiteral("modelMeaning"));
    meaning_->setWordWrap(true);
    layout->addWidget(meaning_);

    // The coil to wind for each inductance, on the design's own former.
    layout->addWidget(checkHeading(QStringLiteral("The Tuning Coil to Wind"), this));
    auto* windingNote = new QLabel(
        QStringLiteral(
            "On the design's former: CCD (taken at the wire centres), spaced SP, in wire WD. The turns at "
            "F allow for the coil's own capacitance (Medhurst), which makes it act larger near its "
            "self-resonance: wind those."),
        this);
    windingNote->setObjectName(QStringLiteral("windingNote"));
    windingNote->setWordWrap(true);
    layout->addWidget(windingNote);
    rows.clear();
    rows << QStringLiteral("Inductance at F (µH)");
    for (const WindingFigure& figure : windingFigures()) rows << unitLabel(figure.label, figure.unit, units);
    rows << QStringLiteral("Warnings");
    winding_ = figureTable(
        QStringLiteral("modelWinding"), QStringLiteral("The tuning coil to wind"),
        QStringLiteral("The calculator's coil and the model's, each wound on the design's former."),
        {QStringLiteral("Calculator's coil"), QStringLiteral("Model's coil")}, rows, du.x(128), du.x(66),
        this);
    layout->addWidget(winding_);

    // What the transmitter drives into the antenna.
    auto* powerLine = new QHBoxLayout;
    auto* powerLabel = new QLabel(QStringLiteral("Transmit power (W)"), this);
    powerLabel->setFont(windowFont(8, true));
    power_ = new QLineEdit(QStringLiteral("100"), this);
    power_->setObjectName(QStringLiteral("transmitPower"));
    power_->setAccessibleName(powerLabel->text());
    power_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    power_->setFixedWidth(du.x(46));
    power_->setFixedHeight(du.y(10));
    power_->setValidator(new QRegularExpressionValidator(kPowerEntry, power_));
    power_->setToolTip(
        QStringLiteral("The power into the feed, 0 to 100000 W: the current, the coil's voltage and "
                       "its loss follow from it."));
    powerLabel->setBuddy(power_);
    powerLine->addWidget(powerLabel);
    powerLine->addWidget(power_);
    powerLine->addStretch(1);
    layout->addLayout(powerLine);
    rows.clear();
    for (const model::PowerFigureDef& figure : model::powerFigureTable())
        rows << unitLabel(figure.label, figure.unit, units);
    powerTable_ =
        figureTable(QStringLiteral("modelPower"), QStringLiteral("At the transmit power"),
                    QStringLiteral("The feed current, the tuning coil's voltage and the power it loses, by "
                                   "the calculator's resistances and by the model's, each with WR."),
                    {QStringLiteral("Calculator"), kModelHeader}, rows, du.x(128), du.x(66), this);
    layout->addWidget(powerTable_);
    highVoltage_ = new QLabel(this);
    highVoltage_->setObjectName(QStringLiteral("highVoltage"));
    highVoltage_->setWordWrap(true);
    QPalette warned = highVoltage_->palette();
    warned.setColor(QPalette::WindowText, kWarning);
    highVoltage_->setPalette(warned);
    platform::setNotice(highVoltage_);
    highVoltage_->hide();
    layout->addWidget(highVoltage_);

    chart_ = new ModelChart(this);
    chart_->setObjectName(QStringLiteral("modelChart"));
    chart_->setFixedHeight(du.y(104));
    layout->addWidget(chart_);

    auto* assumptions = new QLabel(qs(model::kModelAssumptions), this);
    assumptions->setObjectName(QStringLiteral("modelAssumptions"));
    assumptions->setWordWrap(true);
    layout->addWidget(assumptions);

    connect(runButton_, &QPushButton::clicked, this, &ModelSection::runModel);
    connect(cancelButton_, &QPushButton::clicked, this, &ModelSection::cancelRun);
    connect(exportButton_, &QPushButton::clicked, this, &ModelSection::exportDeck);
    connect(power_, &QLineEdit::textChanged, this, [this] { showBuilderFigures(); });
    showDesign(Record{}, units);
}

std::optional<double> ModelSection::watts() const {
    bool ok = false;
    const double value = power_->text().toDouble(&ok);
    if (!ok || !power_->hasAcceptableInput() || value < 0 || value > kMostPower) return std::nullopt;
    return value;
}

ModelSection::~ModelSection() {
    // The worker ends by itself within moments; what it finds is dropped.
    if (run_) run_->cancel();
}

void ModelSection::showDesign(const Record& design, UnitSystem units) {
    design_ = design;
    units_ = units;
    Result<std::string> deck = model::deckOf(design, units);
    refusal_ = deck ? Status::ok() : deck.status();
    deck_ = deck ? std::move(deck).value() : std::string();
    if (run_ && deck_ != runDeck_ && !run_->cancelled()) {
        cancelledForChange_ = true;
        run_->cancel();
    }
    showFigures();
    showState();
}

void ModelSection::runModel() {
    if (run_ || deck_.empty()) return;
    const int number = ++runs_;
    auto run = std::make_shared<model::ModelRun>(design_, units_);
    run_ = run;
    runDeck_ = deck_;
    runFrequency_ = design_[Field::F].toDouble();
    cancelledForChange_ = false;
    step_ = QStringLiteral("Starting nec2c…");
    progress_->setRange(0, 0);
    progress_->show();
    showState();

    const QPointer<ModelSection> self(this);
    const model::ProgressFunction progress = [self, number](const model::ModelProgress& at) {
        platform::deliverToApplication([self, number, at] {
            if (self) self->showProgress(number, at);
        });
    };
    auto outcome = std::make_shared<std::optional<Result<model::ModelResult>>>();
    platform::runInBackground([run, progress, outcome] { outcome->emplace(run->run(progress)); },
                              [self, number, outcome] {
                                  if (self) self->finish(number, std::move(**outcome));
                              });
}

void ModelSection::cancelRun() {
    if (!run_) return;
    run_->cancel();
    step_ = QStringLiteral("Cancelling…");
    showState();
}

void ModelSection::showProgress(int run, const model::ModelProgress& at) {
    if (run != runs_ || !run_ || run_->cancelled()) return;
    progress_->setRange(0, at.total);
    progress_->setValue(at.done);
    step_ = qs(at.step) + QStringLiteral("…");
    showState();
}

void ModelSection::finish(int run, Result<model::ModelResult> outcome) {
    if (run != runs_) return;
    run_.reset();
    progress_->hide();
    const bool solved = static_cast<bool>(outcome);
    if (solved) {
        result_ = std::move(outcome).value();
        resultDeck_ = runDeck_;
        chart_->plot(result_->sweep, runFrequency_, result_->figures.resonanceMHz);
        said_ = QStringLiteral("Solved by nec2c: %1 segments, each cylinder a cage of %2 wires")
                    .arg(result_->segments)
                    .arg(result_->mesh.cageWires);
        const model::FinerMesh& finer = result_->finer;
        if (result_->figures.convergencePercent) {
            said_ += QStringLiteral("; cut finer (%1 segments, %2 wires) its figures change by %3 % at most")
                         .arg(finer.segments)
                         .arg(finer.mesh.cageWires)
                         .arg(text(model::fixed(*result_->figures.convergencePercent, 2)));
        } else if (!finer.missing.empty()) {
            said_ += QStringLiteral("; no convergence figure: ") + text(finer.missing);
        }
        said_ += QStringLiteral(". %1 nec2c runs, %2 at a time.").arg(result_->runs).arg(result_->jobs);
    } else if (cancelledForChange_) {
        said_ = QStringLiteral("The design changed, so the run was cancelled: run the model again.");
    } else {
        said_ = QString::fromStdString(outcome.reason());
    }
    showFigures();
    // The focus leaves the button that the run's end disables before it is disabled, lest it
    // pass to the next (a second Space would export): to the model's figures when there are
    // some, else back to Run model. Either way the outcome is told.
    QWidget* focus = QApplication::focusWidget();
    if (isVisible() && (focus == cancelButton_ || focus == runButton_ || focus == nullptr)) {
        if (solved) {
            table_->setCurrentCell(0, kModel);
            table_->setFocus(Qt::OtherFocusReason);
        } else if (!deck_.empty()) {
            runButton_->setEnabled(true);
            runButton_->setFocus(Qt::OtherFocusReason);
        }
    }
    showState();
    platform::announce(this, said_);
    emit runEnded();
}

void ModelSection::exportDeck() {
    if (deck_.empty()) return;
    const std::filesystem::path name =
        files::designFileName(design_[Field::F], design_[Field::CD], design_[Field::LD], units_);
    const QString proposed =
        QDir::current().filePath(QString::fromStdString(name.stem().string()) + QStringLiteral(".nec"));
    std::optional<QString> chosen =
        chooseFileToSave(this, QStringLiteral("Export NEC deck"), QStringLiteral("NEC-2 decks"),
                         QStringLiteral("*.nec"), proposed);
    if (!chosen) return;
    QString path = *chosen;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".nec");
    if (const Status written = model::exportDeck(design_, units_, path.toStdString()); !written) {
        showMessage(this,
                    QStringLiteral("%1 could not be written.|%2")
                        .arg(QFileInfo(path).fileName(), QString::fromStdString(written.reason())),
                    kErrorCaption);
        return;
    }
    said_ = QStringLiteral("The deck was written to %1.").arg(QDir::toNativeSeparators(path));
    showState();
}

void ModelSection::showFigures() {
    stale_ = result_.has_value() && resultDeck_ != deck_;
    const auto figures = model::figureTable();
    const bool designed = !design_[Field::F].isZero();  // before the first recalculation, nothing
    for (int row = 0; row < table_->rowCount(); ++row) {
        const model::FigureDef& figure = figures[static_cast<std::size_t>(row)];
        QString calculator;
        if (designed)
            calculator = figure.calculator ? shownValue(design_, *figure.calculator)
                                           : text(model::calculatedText(figure, design_));
        table_->item(row, kCalculator)->setText(calculator);
        table_->item(row, kReference)
            ->setText(designed ? text(model::referenceText(figure, design_, units_)) : QString());
        QString shown;
        if (result_) {
            const std::string value = model::figureText(figure, result_->figures);
            shown = value.empty() ? QStringLiteral("none") : text(value);
        }
        setFigure(table_, row, kModel, shown, stale_);
    }
    table_->horizontalHeaderItem(kModel)->setText(stale_ ? kModelHeader + QStringLiteral(" (earlier)")
                                                         : kModelHeader);
    chart_->setStale(stale_);
    showBuilderFigures();
}

void ModelSection::showBuilderFigures() {
    const bool designed = !design_[Field::F].isZero();
    const std::optional<double> watts = this->watts();
    const model::ModelFigures* figures = result_ && !stale_ ? &result_->figures : nullptr;
    const model::BuilderFigures built =
        model::builderFigures(design_, units_, result_ ? &result_->figures : nullptr, watts.value_or(0));

    // The coil to wind, with the inductance each is wound for.
    const CoilWinding* coils[2] = {&built.calculatorCoil, &built.modelCoil};
    for (int column = 0; column < 2; ++column) {
        const CoilWinding& coil = *coils[column];
        const bool model = column == 1;
        const bool shownAtAll = designed && (!model || result_);
        const auto put = [&](int row, const QString& value) {
            setFigure(winding_, row, kCalculator + column, shownAtAll ? value : QString(), model && stale_);
        };
        put(0, coil.inductance ? text(model::fixed(*coil.inductance, 2)) : QStringLiteral("none"));
        int row = 1;
        for (const WindingFigure& figure : windingFigures()) put(row++, text(figureText(coil, figure)));
        QStringList warnings;
        for (CoilWarning warning : coil.warnings) warnings << qs(warningName(warning));
        put(row, warnings.join(QStringLiteral(", ")));
    }

    // At the transmit power.
    const PowerFigures* powers[2] = {&built.calculatorPower, &built.modelPower};
    for (int column = 0; column < 2; ++column) {
        const bool model = column == 1;
        const bool shownAtAll = designed && watts && (!model || result_);
        int row = 0;
        for (const model::PowerFigureDef& figure : model::powerFigureTable()) {
            const std::string value = model::figureText(figure, *powers[column]);
            setFigure(powerTable_, row++, kCalculator + column, shownAtAll ? text(value) : QString(),
                      model && stale_);
        }
    }

    // The warning, spoken when it comes up or says something new.
    const QString warning = designed && watts ? text(model::highVoltageMeaning(built)) : QString();
    if (warning != highVoltage_->text() || warning.isEmpty() != highVoltage_->isHidden()) {
        highVoltage_->hide();
        highVoltage_->setText(warning);
        highVoltage_->setAccessibleDescription(warning);
        if (!warning.isEmpty()) highVoltage_->show();
    }
    meaning_->setText(
        designed ? text(model::figuresMeaning(design_, units_, figures, watts.value_or(kDefaultPower)))
                 : QString());
}

void ModelSection::showState() {
    QString text;
    if (run_) {
        text = step_;
    } else if (deck_.empty()) {
        text = QString::fromStdString(refusal_.reason());
    } else if (stale_) {
        text = QStringLiteral(
            "The model's figures are of the design before the last change: run the model again.");
    } else if (!said_.isEmpty()) {
        text = said_;
    } else {
        text =
            QStringLiteral("Run the model to solve the design with nec2c: some seconds, in the background.");
    }
    status_->setText(text);
    // Cancel first: the focus on Run model, disabled as a run starts, passes to it.
    cancelButton_->setEnabled(run_ && !run_->cancelled());
    runButton_->setEnabled(!run_ && !deck_.empty());
    exportButton_->setEnabled(!deck_.empty());
}

}  // namespace vx::windows
