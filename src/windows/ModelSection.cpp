// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/ModelSection.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>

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

enum Column { kFigure, kCalculator, kModel };

const QString kModelHeader = QStringLiteral("Model");

QPushButton* button(const QString& caption, const QString& name, const QString& tip, QWidget* parent) {
    QPushButton* b = checkButton(caption, name, parent);
    b->setToolTip(tip);
    return b;
}

QString figureLabel(const model::FigureDef& figure) {
    return figure.unit.empty() ? qs(figure.label)
                               : QStringLiteral("%1 (%2)").arg(qs(figure.label), qs(figure.unit));
}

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

    // The figures' names head the rows, so that each figure is read with its name.
    table_ = new platform::ResultTable(QStringLiteral("Model check figures"),
                                       {QStringLiteral("Figure"), QStringLiteral("Calculator"), kModelHeader},
                                       this);
    table_->setObjectName(QStringLiteral("modelFigures"));
    table_->setAccessibleDescription(QStringLiteral("The model's figures beside the calculator's."));
    for (const model::FigureDef& figure : model::figureTable()) {
        const int row = table_->addRow(figureLabel(figure));
        table_->item(row, kCalculator)->setToolTip(qs(fieldDef(figure.calculator).meaning));
    }
    for (int column : {kCalculator, kModel}) {
        table_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
        table_->setColumnWidth(column, du.x(72));
    }
    layout->addWidget(table_);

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
    showDesign(Record{}, units);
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
        said_ = QStringLiteral("Solved by nec2c: %1 segments, each cylinder a cage of %2 wires.")
                    .arg(result_->segments)
                    .arg(result_->mesh.cageWires);
    } else if (cancelledForChange_) {
        said_ = QStringLiteral("The design changed, so the run was cancelled: run the model again.");
    } else {
        said_ = QString::fromStdString(outcome.reason());
    }
    showFigures();
    // The focus leaves the button that the run's end disables before it is disabled, lest it
    // pass to the next (a second Space would export): to the figures when there are some, else
    // back to Run model. Either way the outcome is told.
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
    for (int row = 0; row < table_->rowCount(); ++row) {
        const model::FigureDef& figure = figures[static_cast<std::size_t>(row)];
        // Before the first recalculation there is nothing to show.
        table_->item(row, kCalculator)
            ->setText(design_[Field::F].isZero() ? QString() : shownValue(design_, figure.calculator));
        QTableWidgetItem* item = table_->item(row, kModel);
        if (result_) {
            const std::string text = model::figureText(figure, result_->figures);
            item->setText(text.empty() ? QStringLiteral("none") : QString::fromStdString(text));
        }
        item->setForeground(stale_ ? QBrush(kEarlier) : QBrush());
        item->setToolTip(stale_ ? QStringLiteral("Of the design before the last change") : QString());
    }
    table_->horizontalHeaderItem(kModel)->setText(stale_ ? kModelHeader + QStringLiteral(" (earlier)")
                                                         : kModelHeader);
    chart_->setStale(stale_);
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
