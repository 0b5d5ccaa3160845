// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/BandSweepWindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "form/Entry.h"
#include "form/SweepTable.h"
#include "platform/files/AtomicFile.h"
#include "platform/widgets/Accessible.h"
#include "platform/widgets/ResultTable.h"
#include "shell/ProgramState.h"
#include "windows/DesignField.h"
#include "windows/DesignLayout.h"
#include "windows/DesignWindow.h"
#include "windows/Dialogs.h"
#include "windows/MenuLayout.h"
#include "windows/WindowFit.h"

namespace vx::windows {

namespace {

using enum Field;

const std::vector<Field>& columns() {
    return form::sweepColumns();
}

struct ExportKind {
    SweepButton button;
    const char* caption;
    const char* title;
    const char* filterName;
    const char* suffix;
};
constexpr std::array<ExportKind, 4> kExports{{
    {SweepButton::ExportCsv, "Export CSV...", "Export the table as CSV", "Comma-separated values", "csv"},
    {SweepButton::ExportPng, "Export PNG...", "Export the chart as PNG", "PNG pictures", "png"},
    {SweepButton::ExportSvg, "Export SVG...", "Export the chart as SVG", "SVG drawings", "svg"},
    {SweepButton::ExportPdf, "Export PDF...", "Export the chart as PDF", "PDF documents", "pdf"},
}};

// A group of radio buttons, one of them chosen, each with its id in the group.
QGroupBox* choiceBox(QWidget* column, const QString& title, QButtonGroup*& group, const QStringList& names,
                     const std::vector<int>& ids, int chosen) {
    auto* box = new QGroupBox(title, column);
    auto* choices = new QVBoxLayout(box);
    choices->setContentsMargins(6, 2, 6, 2);
    choices->setSpacing(0);
    group = new QButtonGroup(box);
    for (int i = 0; i < names.size(); ++i) {
        auto* choice = new QRadioButton(names[i], box);
        group->addButton(choice, ids[static_cast<std::size_t>(i)]);
        choices->addWidget(choice);
    }
    group->button(chosen)->setChecked(true);
    return box;
}

}  // namespace

void runBandSweep(QWidget* parent) {
    const std::optional<shell::LastDesign>& last = shell::programState().lastDesign;
    BandSweepWindow window(parent, last ? last->record : Record{}, last ? last->units : UnitSystem::Imperial,
                           last.has_value());
    window.exec();
}

BandSweepWindow::BandSweepWindow(QWidget* parent, const Record& design, UnitSystem units,
                                 bool fromDesignWindow)
    : QDialog(parent),
      entries_(entriesOf(design)),
      units_(units),
      shown_(form::firstSweepColumns().begin(), form::firstSweepColumns().end()) {
    platform::installAccessibility();
    // A factor the design window would refuse is not used here either; the calculation's own
    // 2 stands in for it, as it does for none at all.
    const Decimal factor = entries_[FAC];
    const bool refused = !form::factorInRange(factor) && !factor.isZero();
    if (!form::factorInRange(factor)) entries_.set(FAC, Decimal::fromInt(2));
    buildWindow(fromDesignWindow);
    if (refused) {
        source_->setText(source_->text() +
                         QStringLiteral(" Its Capacitance Factor %1 is outside 1 to 99, so 2 is used.")
                             .arg(QString::fromStdString(factor.toPlainText())));
    }
    recalculate();
}

QRadioButton* BandSweepWindow::unitButton(UnitSystem units) const {
    return qobject_cast<QRadioButton*>(unitButtons_->button(units == UnitSystem::Metric ? 1 : 0));
}

QRadioButton* BandSweepWindow::regionButton(Region region) const {
    return qobject_cast<QRadioButton*>(regionButtons_->button(regionNumber(region)));
}

DesignField* BandSweepWindow::entryField(Field field) const {
    const auto found = entryFields_.find(field);
    return found == entryFields_.end() ? nullptr : found->second;
}

void BandSweepWindow::buildWindow(bool fromDesignWindow) {
    setObjectName(QStringLiteral("BandSweep"));
    setWindowTitle(QStringLiteral("Band Sweep"));
    setWindowIcon(programIcon());
    setFont(windowFont());

    // On the left the entries, scrolling when the window is lower than they are, and below them
    // the buttons, always in sight; on the right the table over the chart.
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    QScrollArea* entries = buildEntriesColumn(fromDesignWindow);
    QWidget* buttons = buildButtons();
    entries->setFixedWidth(
        std::max(entries->widget()->sizeHint().width() + entries->verticalScrollBar()->sizeHint().width(),
                 buttons->sizeHint().width()));
    buttons->setFixedWidth(entries->width());
    left->addWidget(entries, 1);
    left->addWidget(buttons, 0);
    outer->addLayout(left, 0);
    outer->addWidget(buildResults(), 1);

    connectChoices();
    relabel();
    // At its size where the screen has room, else as large as the screen lets it.
    openWithinScreen(this, QSize(1180, 780));
}

QScrollArea* BandSweepWindow::buildEntriesColumn(bool fromDesignWindow) {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("entriesColumn"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* column = new QWidget(scroll);
    auto* left = new QVBoxLayout(column);
    left->setContentsMargins(0, 0, 0, 0);

    auto* heading = new QLabel(QStringLiteral("Design entries"), column);
    heading->setFont(windowFont(10, true));
    left->addWidget(heading);
    source_ = new QLabel(fromDesignWindow
                             ? QStringLiteral("The entries of the last design window used. Change them here "
                                              "as you like; F is each band's centre.")
                             : QStringLiteral("Type the entries of a design; F is each band's centre."),
                         column);
    source_->setObjectName(QStringLiteral("sourceNote"));
    source_->setWordWrap(true);
    source_->setMaximumWidth(330);
    left->addWidget(source_);

    left->addWidget(choiceBox(column, QStringLiteral("Unit system"), unitButtons_,
                              {QStringLiteral("&Imperial (inches)"), QStringLiteral("&Metric (millimetres)")},
                              {0, 1}, units_ == UnitSystem::Metric ? 1 : 0));
    QStringList regionNames;
    for (Region region : kRegions) regionNames << qs(form::regionName(region));
    left->addWidget(choiceBox(column, QStringLiteral("ITU region"), regionButtons_, regionNames, {1, 2, 3},
                              regionNumber(region_)));
    left->addLayout(buildEntryForm(column));
    buildPlotList(column, left);
    scroll->setWidget(column);
    return scroll;
}

QFormLayout* BandSweepWindow::buildEntryForm(QWidget* column) {
    // Every entry of the design window but F, which is each band's centre.
    auto* form = new QFormLayout;
    for (const FieldRow& row : designFieldRows()) {
        if (fieldDef(row.field).role != Role::In || row.field == F) continue;
        auto* label = new QLabel(column);
        auto* field = new DesignField(row.field, true, column);
        field->setBaseTip(qs(row.tip));
        field->showValue(entries_[row.field], entries_.saturated(row.field));
        label->setBuddy(field);
        connect(field, &DesignField::accepted, this, &BandSweepWindow::entryAccepted);
        entryFields_[row.field] = field;
        entryLabels_[row.field] = label;
        form->addRow(label, field);
    }
    return form;
}

void BandSweepWindow::buildPlotList(QWidget* column, QVBoxLayout* left) {
    auto* plotted =
        new QLabel(QStringLiteral("&Plotted values (up to %1 at once):").arg(kMostPlotted), column);
    left->addWidget(plotted);
    plotList_ = new QListWidget(column);
    plotList_->setAccessibleName(QStringLiteral("Plotted values"));
    plotList_->setMaximumWidth(330);
    plotted->setBuddy(plotList_);
    for (Field field : columns()) {
        // Entries and kept values are the same on every band: nothing to plot.
        const Role role = fieldDef(field).role;
        if (role == Role::In || role == Role::Kept) continue;
        auto* item = new QListWidgetItem(plotList_);
        item->setData(Qt::UserRole, static_cast<int>(field));
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(field == TL ? Qt::Checked : Qt::Unchecked);
        item->setToolTip(qs(fieldDef(field).meaning));
    }
    plotList_->setMinimumHeight(plotList_->sizeHintForRow(0) * 6);
    left->addWidget(plotList_, 1);
    plotNote_ = new QLabel(column);
    plotNote_->setObjectName(QStringLiteral("plotNote"));
    plotNote_->setWordWrap(true);
    plotNote_->setMaximumWidth(330);
    plotNote_->hide();
    left->addWidget(plotNote_);
}

QWidget* BandSweepWindow::buildButtons() {
    // Made after the entries, so that Tab reaches them after the entries and before the table.
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("sweepButtons"));
    auto* buttons = new QGridLayout(strip);
    buttons->setContentsMargins(0, 0, 0, 0);
    const auto addButton = [&](SweepButton id, const QString& caption, int row, int column) {
        auto* b = new QPushButton(caption, strip);
        b->setAutoDefault(false);
        buttons_[id] = b;
        buttons->addWidget(b, row, column);
        return b;
    };
    QPushButton* columnsButton = addButton(SweepButton::Columns, QStringLiteral("&Columns"), 0, 0);
    columnMenu_ = new QMenu(columnsButton);
    for (Field field : columns()) {
        // The value in words beside its key, for the eye and the ear.
        QAction* action = columnMenu_->addAction(
            QStringLiteral("%1: %2").arg(qs(fieldDef(field).key), qs(fieldDef(field).meaning)));
        action->setData(static_cast<int>(field));
        action->setCheckable(true);
        action->setChecked(std::find(shown_.begin(), shown_.end(), field) != shown_.end());
        action->setToolTip(qs(fieldDef(field).meaning));
        connect(action, &QAction::toggled, this, [this, field](bool on) { showColumn(field, on); });
    }
    columnsButton->setMenu(columnMenu_);
    connect(addButton(SweepButton::OpenInDesign, QStringLiteral("&Open in design window"), 0, 1),
            &QPushButton::clicked, this, &BandSweepWindow::openInDesignWindow);
    int at = 2;
    for (const ExportKind& kind : kExports) {
        QPushButton* b = addButton(kind.button, QString::fromUtf8(kind.caption), at / 2, at % 2);
        const SweepButton id = kind.button;
        connect(b, &QPushButton::clicked, this, [this, id] { exportWith(id); });
        ++at;
    }
    connect(addButton(SweepButton::Close, QStringLiteral("Close"), at / 2, 0), &QPushButton::clicked, this,
            &QDialog::reject);
    return strip;
}

QSplitter* BandSweepWindow::buildResults() {
    auto* splitter = new QSplitter(Qt::Vertical, this);
    table_ = new platform::KeyboardTable(splitter);
    table_->setObjectName(QStringLiteral("sweepTable"));
    table_->setAccessibleName(QStringLiteral("Band sweep table"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    chart_ = new BandChart(splitter);
    chart_->setObjectName(QStringLiteral("sweepChart"));
    chart_->setMinimumHeight(300);
    splitter->setSizes({330, 450});
    return splitter;
}

void BandSweepWindow::connectChoices() {
    connect(unitButtons_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) setUnits(id == 1 ? UnitSystem::Metric : UnitSystem::Imperial);
    });
    connect(regionButtons_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        Q_ASSERT(id >= 1 && id <= static_cast<int>(std::size(kRegions)));  // the ids choiceBox gave
        if (on) setRegion(kRegions[static_cast<std::size_t>(id - 1)]);
    });
    connect(plotList_, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { plotChanged(plotList_->row(item)); });
    connect(chart_, &BandChart::plottedChanged, this, &BandSweepWindow::showPlotNote);
}

void BandSweepWindow::plotChanged(int row) {
    QListWidgetItem* item = plotList_->item(row);
    if (item != nullptr && item->checkState() == Qt::Checked &&
        static_cast<int>(plottedFields().size()) > kMostPlotted) {
        // A fifth value axis would squeeze the labels of all of them past reading.
        const QSignalBlocker blocker(plotList_);
        item->setCheckState(Qt::Unchecked);
        plotNote_->setText(QStringLiteral("%1 values at most are plotted at once: clear one to plot %2.")
                               .arg(kMostPlotted)
                               .arg(item->text()));
        plotNote_->show();
        platform::announce(this, plotNote_->text());
        return;
    }
    replot();
}

void BandSweepWindow::showPlotNote() {
    // What of the choice the chart's width leaves out, said beside the choice.
    const std::vector<Field> left = chart_->leftOut();
    QStringList names;
    for (Field field : left) names << fieldTitle(field, units_);
    plotNote_->setVisible(!left.empty());
    plotNote_->setText(left.empty()
                           ? QString()
                           : QStringLiteral("The chart's width holds %1 value axes: widen the window to "
                                            "plot %2 too.")
                                 .arg(chart_->axesThatFit())
                                 .arg(names.join(QStringLiteral(", "))));
}

void BandSweepWindow::relabel() {
    for (auto& [field, label] : entryLabels_) {
        label->setText(fieldLabel(*designFieldRow(field), units_));
        entryFields_.at(field)->setAccessibleName(label->text());
    }
    const QSignalBlocker blocker(plotList_);
    for (int i = 0; i < plotList_->count(); ++i) {
        QListWidgetItem* item = plotList_->item(i);
        item->setText(fieldTitle(static_cast<Field>(item->data(Qt::UserRole).toInt()), units_));
    }
}

std::vector<Field> BandSweepWindow::tableFields() const {
    std::vector<Field> out;
    for (Field field : columns()) {
        if (std::find(shown_.begin(), shown_.end(), field) != shown_.end()) out.push_back(field);
    }
    return out;
}

std::vector<Field> BandSweepWindow::plottedFields() const {
    std::vector<Field> out;
    for (int i = 0; i < plotList_->count(); ++i) {
        const QListWidgetItem* item = plotList_->item(i);
        if (item->checkState() == Qt::Checked)
            out.push_back(static_cast<Field>(item->data(Qt::UserRole).toInt()));
    }
    return out;
}

void BandSweepWindow::setUnits(UnitSystem units) {
    if (units == units_) return;
    // The same antenna in the other units: the lengths are converted, never read anew.
    entries_ = entriesIn(entries_, units_, units);
    units_ = units;
    {
        const QSignalBlocker blocker(unitButtons_);
        unitButton(units)->setChecked(true);
    }
    for (auto& [field, edit] : entryFields_) edit->showValue(entries_[field], entries_.saturated(field));
    relabel();
    recalculate();
}

void BandSweepWindow::setRegion(Region region) {
    if (region == region_) return;
    region_ = region;
    {
        const QSignalBlocker blocker(regionButtons_);
        regionButton(region)->setChecked(true);
    }
    recalculate();
}

void BandSweepWindow::showColumn(Field field, bool shown) {
    const auto found = std::find(shown_.begin(), shown_.end(), field);
    if (shown && found == shown_.end()) shown_.push_back(field);
    if (!shown && found != shown_.end()) shown_.erase(found);
    for (QAction* action : columnMenu_->actions()) {
        if (action->data().toInt() == static_cast<int>(field)) {
            const QSignalBlocker blocker(action);
            action->setChecked(shown);
        }
    }
    fillTable();
}

void BandSweepWindow::setPlotted(Field field, bool plotted) {
    for (int i = 0; i < plotList_->count(); ++i) {
        QListWidgetItem* item = plotList_->item(i);
        if (item->data(Qt::UserRole).toInt() == static_cast<int>(field))
            item->setCheckState(plotted ? Qt::Checked : Qt::Unchecked);
    }
}

void BandSweepWindow::entryAccepted(Field field) {
    DesignField* edit = entryFields_.at(field);
    if (field == FAC && edit->acceptedAChange() && !form::factorInRange(edit->typedValue())) {
        // Refused as the design window refuses it; the factor in use shows again.
        showMessage(this, qs(kFactorMessage), kErrorCaption);
        edit->showValue(entries_[field], entries_.saturated(field));
        QTimer::singleShot(0, edit, [edit] {
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
        });
        return;
    }
    if (edit->acceptedAChange()) entries_.set(field, edit->typedValue());
    edit->showValue(entries_[field], entries_.saturated(field));
    recalculate();
}

void BandSweepWindow::recalculate() {
    rows_ = sweepBands(entries_, units_, region_, false);
    fillTable();
    replot();
}

void BandSweepWindow::fillTable() {
    const int selected = table_->currentRow();
    const std::vector<Field> fields = tableFields();
    table_->clear();
    table_->setRowCount(static_cast<int>(rows_.size()));
    table_->setColumnCount(static_cast<int>(fields.size()) + 2);
    QStringList headers{QStringLiteral("Band"), fieldTitle(F, units_)};
    for (Field field : fields) headers << fieldTitle(field, units_);
    table_->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < table_->columnCount(); ++c) {
        const Field field = c == 0 ? F : c == 1 ? F : fields[static_cast<std::size_t>(c - 2)];
        // In words, for the eye (the tip) and the ear (the header's description).
        const QString words = c == 0 ? QStringLiteral("amateur band") : qs(fieldDef(field).meaning);
        table_->horizontalHeaderItem(c)->setToolTip(words);
        table_->horizontalHeaderItem(c)->setData(Qt::AccessibleDescriptionRole, words);
    }
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const SweepRow& row = rows_[r];
        const int at = static_cast<int>(r);
        table_->setItem(at, 0, new QTableWidgetItem(qs(row.band->name)));
        for (int c = 1; c < table_->columnCount(); ++c) {
            const Field field = c == 1 ? F : fields[static_cast<std::size_t>(c - 2)];
            auto* item = new QTableWidgetItem(shownValue(row.design, field));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (row.design.saturated(field)) {
                item->setForeground(Qt::red);
                item->setToolTip(qs(kSaturatedTip));
            }
            table_->setItem(at, c, item);
        }
    }
    if (selected >= 0 && selected < table_->rowCount()) table_->selectRow(selected);
}

void BandSweepWindow::replot() {
    chart_->plot(rows_, plottedFields(), units_, region_);
}

std::string BandSweepWindow::tableCsv() const {
    return form::sweepCsv(rows_, tableFields(), units_, region_);
}

Status BandSweepWindow::exportTable(const QString& path) const {
    return platform::writeFileAtomically(path.toStdString(), tableCsv());
}

Status BandSweepWindow::exportChart(const QString& path, ChartFormat format) const {
    Result<QByteArray> bytes = chart_->render(format);
    if (!bytes) return bytes.status();
    return platform::writeFileAtomically(
        path.toStdString(), std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
}

void BandSweepWindow::exportWith(SweepButton id) {
    const auto kind =
        std::find_if(kExports.begin(), kExports.end(), [id](const ExportKind& k) { return k.button == id; });
    const QString suffix = QString::fromUtf8(kind->suffix);
    const QString proposed = QDir::current().filePath(
        QStringLiteral("band-sweep-region-%1.%2").arg(regionNumber(region_)).arg(suffix));
    std::optional<QString> chosen =
        chooseFileToSave(this, QString::fromUtf8(kind->title), QString::fromUtf8(kind->filterName),
                         QStringLiteral("*.") + suffix, proposed);
    if (!chosen) return;
    QString path = *chosen;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".") + suffix;
    Status written = Status::ok();
    switch (id) {
        case SweepButton::ExportCsv:
            written = exportTable(path);
            break;
        case SweepButton::ExportPng:
            written = exportChart(path, ChartFormat::Png);
            break;
        case SweepButton::ExportSvg:
            written = exportChart(path, ChartFormat::Svg);
            break;
        default:
            written = exportChart(path, ChartFormat::Pdf);
            break;
    }
    if (!written) {
        showMessage(this,
                    QStringLiteral("%1 could not be written.|%2")
                        .arg(QFileInfo(path).fileName(), QString::fromStdString(written.reason())),
                    kErrorCaption);
    }
}

void BandSweepWindow::openInDesignWindow() {
    if (rows_.empty()) return;
    const int selected = table_->currentRow();
    const SweepRow& row = rows_[static_cast<std::size_t>(selected >= 0 ? selected : 0)];
    Record start = entries_;
    start.set(F, row.design[F]);
    runDesignWindow(this, units_, start);
}

}  // namespace vx::windows
