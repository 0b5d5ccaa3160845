// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/MeasurementsSection.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shell/UserFile.h"
#include "windows/CheckLook.h"
#include "windows/DesignLayout.h"
#include "windows/DialogUnits.h"
#include "windows/Dialogs.h"
#include "windows/LogChart.h"

namespace vx::windows {

namespace {

using shell::BandwidthKind;
using shell::Measurement;

// Keeps the log of measurements for the design shown, as a table with a chart, and changes it
// through a modal entry dialog. showDesign sets the design and units, and reload then reads their
// entries from the user file into entries_, which table rows and chart points follow index for
// index. Add, edit and delete each open the file afresh, write, call reload and then put their own
// message in the status line. readable_ is true only after a successful read and gates all three.
// The dialog hands back an entry only once checkMeasurement has passed it.
enum Column { kDate, kTurns, kResonance, kBandwidth, kHow, kSwr, kNote, kColumns };

// An absent figure becomes an empty string, so it shows as a blank entry or cell and not as a
// zero.
QString plain(const std::optional<Decimal>& value) {
    return value ? QString::fromStdString(value->toPlainText()) : QString();
}

// A figure as typed: blank is none; a comma counts as the decimal point.
std::optional<std::optional<Decimal>> typedFigure(const QLineEdit* field) {
    QString text = field->text().trimmed();
    if (text.isEmpty()) return std::optional<Decimal>();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto value = Decimal::fromText(text.toStdString());
    if (!value) return std::nullopt;
    return std::optional<Decimal>(*value);
}

// Names a measurement in the question before deleting and in the status line after each change.
// Turns go through toFixed(2) as in the table, so both show the same figure.
QString summary(const Measurement& m) {
    return QStringLiteral("%1 turns at %2 MHz on %3")
        .arg(QString::fromStdString(m.turns.toFixed(2)), QString::fromStdString(m.resonanceMHz.toPlainText()),
             QString::fromStdString(m.date));
}

// Tab leaves the table, the arrow keys move in it, Enter edits and Delete deletes its row.
class LogTable : public QTableWidget {
public:
    LogTable(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {}
    std::function<void()> onEdit, onDelete;

protected:
    // A handled key returns without reaching QTableWidget, so neither the table nor its parents
    // act on it as well. With no handler set the key falls through to the base class, which also
    // does the arrow keys.
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEdit) {
            onEdit();
            return;
        }
        if (event->key() == Qt::Key_Delete && onDelete) {
            onDelete();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The dialog

MeasurementDialog::MeasurementDialog(const Measurement& start, const QString& title, QWidget* parent)
    : QDialog(parent), entry_(start) {
    setObjectName(QStringLiteral("measurementDialog"));
    setWindowTitle(title);
    auto* column = new QVBoxLayout(this);
    // The layout must exist before the first call of field(), which adds its row to form_.
    form_ = new QFormLayout;
    column->addLayout(form_);
    // Up to six digits on each side of a point or comma, with no sign or exponent. The pattern
    // also lets through an empty text and a lone separator, so accept() still has to parse what
    // was typed. Typing alone is held to it: setText below is not filtered.
    auto* number = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,6}([.,][0-9]{0,6})?")), this);

    date_ = field(QStringLiteral("&Date (YYYY-MM-DD):"), QStringLiteral("measuredOn"),
                  QStringLiteral("The day it was measured."));
    date_->setText(QString::fromStdString(start.date));
    turns_ = field(QStringLiteral("&Turns wound:"), QStringLiteral("turnsWound"),
                   QStringLiteral("The tuning coil's turns as measured, after any pruning."));
    turns_->setValidator(number);
    // A start value that is not positive leaves the entry blank, so a new measurement doesn't open
    // with a zero to be erased first. The resonance is treated the same way.
    if (start.turns.sign() > 0) turns_->setText(QString::fromStdString(start.turns.toPlainText()));
    resonance_ = field(QStringLiteral("&Resonance (MHz):"), QStringLiteral("resonanceMeasured"),
                       QStringLiteral("Where the SWR was lowest."));
    resonance_->setValidator(number);
    if (start.resonanceMHz.sign() > 0)
        resonance_->setText(QString::fromStdString(start.resonanceMHz.toPlainText()));
    bandwidth_ = field(QStringLiteral("&Bandwidth (kHz):"), QStringLiteral("bandwidthMeasured"),
                       QStringLiteral("Blank when it was not measured."));
    bandwidth_->setValidator(number);
    bandwidth_->setText(plain(start.bandwidthKHz));

    // Radio buttons rather than a list: a screen reader speaks the choice as it is made.
    auto* how = new QWidget(this);
    auto* row = new QHBoxLayout(how);
    row->setContentsMargins(0, 0, 0, 0);
    swr2_ = new QRadioButton(QStringLiteral("Between the 2:1 &SWR points"), how);
    swr2_->setObjectName(QStringLiteral("bandwidthSwr2"));
    threeDb_ = new QRadioButton(QStringLiteral("Between the &3 dB points"), how);
    threeDb_->setObjectName(QStringLiteral("bandwidth3db"));
    // The group makes the two buttons exclusive; accept() then needs to look at threeDb_ alone.
    auto* group = new QButtonGroup(how);
    group->addButton(swr2_);
    group->addButton(threeDb_);
    row->addWidget(swr2_);
    row->addWidget(threeDb_);
    // An entry without a bandwidth kind starts on the 2:1 choice, so one button is always checked.
    // The choice counts only if a bandwidth is typed.
    swr2_->setChecked(start.bandwidthKind != BandwidthKind::ThreeDb);
    threeDb_->setChecked(start.bandwidthKind == BandwidthKind::ThreeDb);
    auto* howLabel = new QLabel(QStringLiteral("Bandwidth measured:"), this);
    how->setAccessibleName(howLabel->text());
    form_->addRow(howLabel, how);

    swr_ = field(QStringLiteral("S&WR at resonance:"), QStringLiteral("swrMeasured"),
                 QStringLiteral("Blank when it was not measured."));
    swr_->setValidator(number);
    swr_->setText(plain(start.swr));
    note_ = field(QStringLiteral("&Note:"), QStringLiteral("measurementNote"),
                  QStringLiteral("Up to 200 characters: what was changed, the weather, the feed line."));
    // The limit is set before the text, so a longer starting note is cut to it as well.
    note_->setMaxLength(static_cast<int>(shell::kNoteWidth));
    note_->setText(QString::fromStdString(start.note));

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("measurementProblem"));
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #a00000;"));
    // Hidden explicitly, since a child widget would otherwise appear together with the dialog;
    // accept() shows it at the first refusal.
    problem_->hide();
    column->addWidget(problem_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &MeasurementDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    // The turns come first to the user, although the date stands above them, because the date is
    // normally filled in already by the caller.
    turns_->setFocus();
}

// Builds one labelled row of the form. The label's ampersand marks the Alt key that moves to the
// entry through the buddy link. The spoken name is the label without ampersand and final colon:
// "&Turns wound:" is read as "Turns wound". The tip doubles as the accessible description.
QLineEdit* MeasurementDialog::field(const QString& label, const QString& name, const QString& tip) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setToolTip(tip);
    auto* text = new QLabel(label, this);
    text->setBuddy(edit);
    QString spoken = label;
    spoken.remove(QLatin1Char('&'));
    if (spoken.endsWith(QLatin1Char(':'))) spoken.chop(1);
    edit->setAccessibleName(spoken);
    edit->setAccessibleDescription(tip);
    form_->addRow(text, edit);
    return edit;
}

// Runs in two stages: first each figure is parsed, then the whole entry goes to checkMeasurement,
// but only if all figures parsed. The dialog closes only when both pass; otherwise it stays open
// with everything typed still in place.
void MeasurementDialog::accept() {
    // Starts from a copy of the entry given, so what the form doesn't show, such as the id, is
    // carried over; updating an existing row depends on that.
    Measurement typed = entry_;
    QLineEdit* fault = nullptr;
    QString problem;
    auto read = [&](QLineEdit* edit, std::optional<Decimal>& into, const QString& what) {
        const auto value = typedFigure(edit);
        // The first figure that fails keeps the fault, so the message and the focus belong to the
        // topmost wrong entry even if several are wrong.
        if (!value && !fault) {
            fault = edit;
            problem = what + QStringLiteral(" must be a number.");
        }
        into = value ? *value : std::nullopt;
    };
    std::optional<Decimal> turns, resonance;
    typed.date = date_->text().trimmed().toStdString();
    read(turns_, turns, QStringLiteral("The turns"));
    read(resonance_, resonance, QStringLiteral("The resonance"));
    read(bandwidth_, typed.bandwidthKHz, QStringLiteral("The bandwidth"));
    read(swr_, typed.swr, QStringLiteral("The SWR"));
    // The turns and the resonance are not optional in a Measurement. A blank one becomes a default
    // Decimal here, and whether that is acceptable is left to checkMeasurement.
    typed.turns = turns.value_or(Decimal());
    typed.resonanceMHz = resonance.value_or(Decimal());
    // Without a bandwidth the kind is None whatever button is checked, so the two never disagree.
    typed.bandwidthKind = !typed.bandwidthKHz     ? BandwidthKind::None
                          : threeDb_->isChecked() ? BandwidthKind::ThreeDb
                                                  : BandwidthKind::Swr2;
    typed.note = note_->text().toStdString();
    if (!fault) {
        const Status checked = shell::checkMeasurement(typed);
        if (!checked) {
            problem = QString::fromStdString(checked.reason());
            const std::string& why = checked.reason();
            // The refusal comes as words only, so the entry at fault is found by a word in the
            // reason. The first match in this order wins: a reason with both "turns" and
            // "resonance" goes to the turns. One with none of these words goes to the note.
            // Rewording the reasons in checkMeasurement can therefore move the focus.
            fault = why.find("date") != std::string::npos        ? date_
                    : why.find("turns") != std::string::npos     ? turns_
                    : why.find("resonance") != std::string::npos ? resonance_
                    : why.find("bandwidth") != std::string::npos ? bandwidth_
                    : why.find("SWR") != std::string::npos       ? swr_
                                                                 : note_;
        }
    }
    if (fault) {
        // Said beside the entries and on the entry at fault, where the focus goes.
        problem_->setText(problem);
        problem_->show();
        fault->setAccessibleDescription(problem);
        fault->setFocus(Qt::OtherFocusReason);
        fault->selectAll();
        return;
    }
    // entry_ is replaced only here, so after a refusal or Cancel it still holds the starting
    // values.
    entry_ = typed;
    QDialog::accept();
}

// ---------------------------------------------------------------------------------------------
// The section

MeasurementsSection::MeasurementsSection(UnitSystem units, QWidget* parent)
    : QWidget(parent),
      units_(units),
      folder_([] { return std::filesystem::path(QDir::currentPath().toStdString()); }),
      editor_(
          [](QWidget* owner, const Measurement& start, const QString& title) -> std::optional<Measurement> {
              MeasurementDialog dialog(start, title, owner);
              if (dialog.exec() != QDialog::Accepted) return std::nullopt;
              return dialog.entry();
          }) {
    setObjectName(QStringLiteral("measurements"));
    const DialogUnits du(windowFont());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(du.y(2));
    layout->addWidget(checkHeading(QStringLiteral("Measurements"), this));
    auto* note =
        new QLabel(QStringLiteral("What the antenna built to this design did, kept with the designer "
                                  "profiles: the turns wound and the resonance found, each time."),
                   this);
    note->setObjectName(QStringLiteral("measurementsNote"));
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* buttons = new QHBoxLayout;
    add_ = checkButton(QStringLiteral("Add…"), QStringLiteral("addMeasurement"), this);
    add_->setToolTip(QStringLiteral("Adds what was measured to the log of this design."));
    edit_ = checkButton(QStringLiteral("Edit…"), QStringLiteral("editMeasurement"), this);
    edit_->setToolTip(QStringLiteral("Changes the measurement chosen in the table (Enter in the table)."));
    delete_ = checkButton(QStringLiteral("Delete"), QStringLiteral("deleteMeasurement"), this);
    delete_->setToolTip(QStringLiteral("Deletes the measurement chosen in the table (Delete in the table)."));
    for (QPushButton* b : {add_, edit_, delete_}) buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto* table = new LogTable(0, kColumns, this);
    // Both pointers name one widget: table_ is a plain QTableWidget pointer, while the local one
    // keeps the LogTable type needed to set onEdit and onDelete below.
    table_ = table;
    table_->setObjectName(QStringLiteral("measurementsTable"));
    table_->setAccessibleName(QStringLiteral("Measurements"));
    table_->setAccessibleDescription(QStringLiteral("What was measured on this design, oldest first."));
    // Short headers that fit the tab; a screen reader hears each in words.
    const std::pair<const char*, const char*> headers[kColumns] = {
        {"Date", "Date"},
        {"Turns", "Turns wound"},
        {"MHz", "Resonance in MHz"},
        {"kHz", "Bandwidth in kHz"},
        {"How", "Bandwidth measured between"},
        {"SWR", "SWR at resonance"},
        {"Note", "Note"},
    };
    // The headers are matched to the Column values by position, as are the cells in showEntries; a
    // new column needs its place in all three.
    for (int column = 0; column < kColumns; ++column) {
        auto* header = new QTableWidgetItem(QString::fromUtf8(headers[column].first));
        header->setData(Qt::AccessibleTextRole, QString::fromUtf8(headers[column].second));
        header->setToolTip(QString::fromUtf8(headers[column].second));
        table_->setHorizontalHeaderItem(column, header);
    }
    table_->verticalHeader()->setVisible(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One stop of Tab; the arrow keys move inside.
    table_->setTabKeyNavigation(false);
    table_->setFocusPolicy(Qt::StrongFocus);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    // Room for the header, five rows and the frame above and below. With a font height of 16 a row
    // is 20 pixels, so the rows take 100. Longer logs scroll inside the table.
    table_->setFixedHeight(table_->horizontalHeader()->sizeHint().height() +
                           (table_->fontMetrics().height() + 4) * 5 + 2 * table_->frameWidth());
    table->onEdit = [this] { editMeasurement(); };
    table->onDelete = [this] { deleteMeasurement(); };
    layout->addWidget(table_);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("measurementsStatus"));
    status_->setWordWrap(true);
    layout->addWidget(status_);

    chart_ = new LogChart(this);
    chart_->setObjectName(QStringLiteral("logChart"));
    chart_->setFixedHeight(du.y(110));
    layout->addWidget(chart_);

    connect(add_, &QPushButton::clicked, this, &MeasurementsSection::addMeasurement);
    connect(edit_, &QPushButton::clicked, this, &MeasurementsSection::editMeasurement);
    connect(delete_, &QPushButton::clicked, this, &MeasurementsSection::deleteMeasurement);
    // Selecting a row, by user or by code, updates Edit and Delete through this signal.
    connect(table_, &QTableWidget::itemSelectionChanged, this, &MeasurementsSection::showButtons);
    connect(table_, &QTableWidget::itemDoubleClicked, this, &MeasurementsSection::editMeasurement);
    // Comes last because it reads the selection and fills the table, status line and chart, which
    // must all exist by then. The empty record puts the section in its state before any design is
    // calculated.
    showDesign(Record{}, units);
}

// Both values are stored before reload(), since together they make the key under which the log is
// looked up.
void MeasurementsSection::showDesign(const Record& design, UnitSystem units) {
    design_ = design;
    units_ = units;
    reload();
}

// Only the chart is drawn again; the table, its selection and the file are left alone. An
// unchanged value, including none after none, returns at once, so repeated calls cost no redraw.
void MeasurementsSection::showModel(std::optional<double> neededInductance) {
    if (neededInductance == modelInductance_) return;
    modelInductance_ = neededInductance;
    chart_->plot(design_, units_, points(), modelInductance_);
}

// Gives one point for each entry in the order of entries_, with turns first and resonance in MHz
// second.
std::vector<LogPoint> MeasurementsSection::points() const {
    std::vector<LogPoint> out;
    for (const auto& row : entries_)
        out.push_back({row.entry.turns.toDouble(), row.entry.resonanceMHz.toDouble()});
    return out;
}

void MeasurementsSection::say(const QString& text) {
    status_->setText(text);
}

// Reads the log again and rebuilds all that depends on it. It writes its own status text, so
// callers that report a success do so after this call.
void MeasurementsSection::reload() {
    // The selection is remembered by id, since a row number may mean another entry after the read.
    // It must be taken before entries_ is cleared: selectedRow() checks against its size and would
    // then find nothing.
    const std::optional<std::int64_t> selected =
        selectedRow() ? std::optional(entries_[*selectedRow()].entry.id) : std::nullopt;
    entries_.clear();
    // Stays false unless the last branch is reached, so a missing design or a failed read leaves
    // an empty table with all three buttons off.
    readable_ = false;
    // A zero here counts as no calculated design, and the user file is not opened at all.
    if (design_[Field::F].isZero()) {
        say(QStringLiteral("The log belongs to a design: calculate the design to see its measurements."));
    } else if (auto file = shell::UserFile::open(folder_()); !file) {
        say(QStringLiteral("The log cannot be read: %1").arg(QString::fromStdString(file.reason())));
    } else if (auto list = (*file)->measurements(shell::designKeyOf(design_, units_)); !list) {
        say(QStringLiteral("The log cannot be read: %1").arg(QString::fromStdString(list.reason())));
    } else {
        readable_ = true;
        entries_ = std::move(list->entries);
        QString text =
            entries_.empty()
                ? QStringLiteral("No measurements of this design yet.")
                : QStringLiteral("%1 of this design.")
                      .arg(entries_.size() == 1 ? QStringLiteral("1 measurement")
                                                : QStringLiteral("%1 measurements").arg(entries_.size()));
        // Rows that could not be read are counted for the user but are not in entries_, so they
        // can't be selected, edited or deleted here.
        if (list->unreadable > 0)
            text +=
                QStringLiteral(" %1 rows of the log do not read as measurements and are left as they are.")
                    .arg(list->unreadable);
        say(text);
    }
    showEntries(selected);
}

// Refills the table from entries_ and selects the row with the given id. With no id, or one that
// is no longer in the log, nothing is selected by this function.
void MeasurementsSection::showEntries(std::optional<std::int64_t> select) {
    table_->setRowCount(static_cast<int>(entries_.size()));
    int chosen = -1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Measurement& m = entries_[i].entry;
        const int row = static_cast<int>(i);
        const QString cells[kColumns] = {
            QString::fromStdString(m.date),
            QString::fromStdString(m.turns.toFixed(2)),
            QString::fromStdString(m.resonanceMHz.toPlainText()),
            plain(m.bandwidthKHz),
            qs(shell::bandwidthKindWords(m.bandwidthKind)),
            m.swr ? QString::fromStdString(m.swr->toFixed(2)) : QString(),
            QString::fromStdString(m.note),
        };
        for (int column = 0; column < kColumns; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // Leaves out the editable flag: changes go through the dialog and its checks, never
            // straight into a cell.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(
                (column == kDate || column == kHow || column == kNote ? Qt::AlignLeft : Qt::AlignRight) |
                Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one that was in the cell
            // before.
            table_->setItem(row, column, item);
        }
        if (select && m.id == *select) chosen = row;
    }
    if (chosen >= 0) {
        table_->setCurrentCell(chosen, 0);
        table_->selectRow(chosen);
    }
    // Also done for an empty list, so the points of the design shown before do not stay on the
    // chart.
    chart_->plot(design_, units_, points(), modelInductance_);
    // Called directly as well, because the selection signal doesn't fire when the selection stays
    // the same while readable_ has changed.
    showButtons();
}

// Whole rows are selected, one at a time, so the first selected item is enough to tell the row.
// The result is a valid index into entries_: a row beyond its end, possible while the table still
// shows an older list, gives none.
std::optional<std::size_t> MeasurementsSection::selectedRow() const {
    const QList<QTableWidgetItem*> chosen = table_->selectedItems();
    if (chosen.isEmpty()) return std::nullopt;
    const int row = chosen.front()->row();
    if (row < 0 || static_cast<std::size_t>(row) >= entries_.size()) return std::nullopt;
    return static_cast<std::size_t>(row);
}

// Add needs only a readable log, while Edit and Delete also need a selected row. The same
// conditions are tested again in the actions, since the table's keys and double click don't pass
// through the buttons.
void MeasurementsSection::showButtons() {
    add_->setEnabled(readable_);
    const bool chosen = readable_ && selectedRow().has_value();
    edit_->setEnabled(chosen);
    delete_->setEnabled(chosen);
}

void MeasurementsSection::addMeasurement() {
    if (!readable_) return;
    Measurement start;
    start.date = shell::todayIsoDate();
    // The turns the design asks for, to be changed to those wound.
    start.turns = design_[Field::NT];
    // Nothing is written when the editor is cancelled. The file is opened only after the editor
    // has closed, so it isn't held open while the user types.
    const std::optional<Measurement> typed = editor_(this, start, QStringLiteral("Add a measurement"));
    if (!typed) return;
    auto file = shell::UserFile::open(folder_());
    // The key is made as in reload(), from the same design and units, so the new entry is found
    // when the log is read again. A failed opening is turned into the same result type, which
    // leaves one error path for both.
    const auto added = file ? (*file)->addMeasurement(shell::designKeyOf(design_, units_), *typed)
                            : Result<std::int64_t>(file.status());
    if (!added) {
        say(QStringLiteral("Not added: %1").arg(QString::fromStdString(added.reason())));
        showUserFileError(this, added.status());
        return;
    }
    reload();
    // The new row is looked up by the id the file returned, because its place depends on the order
    // of the log and need not be the last.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].entry.id != *added) continue;
        table_->setCurrentCell(static_cast<int>(i), 0);
        table_->selectRow(static_cast<int>(i));
    }
    say(QStringLiteral("Added: %1.").arg(summary(*typed)));
    // The outcome is heard where the focus goes: the new row.
    table_->setFocus(Qt::OtherFocusReason);
    // Sent last, when entries_, table and chart already hold the change, so a listener can read
    // entries() or points() straight away.
    emit logChanged();
}

void MeasurementsSection::editMeasurement() {
    const auto row = selectedRow();
    if (!readable_ || !row) return;
    // A copy and not a reference: events run while the editor is open, and a reload would replace
    // the vector underneath.
    const Measurement before = entries_[*row].entry;
    const std::optional<Measurement> typed = editor_(this, before, QStringLiteral("Edit the measurement"));
    if (!typed) return;
    auto file = shell::UserFile::open(folder_());
    // No id is passed apart from the entry; the one inside *typed tells the row, so an editor must
    // return the id it was given.
    const Status changed = file ? (*file)->updateMeasurement(*typed) : file.status();
    if (!changed) {
        say(QStringLiteral("Not changed: %1").arg(QString::fromStdString(changed.reason())));
        showUserFileError(this, changed);
        // After a failed change the log is read again, so the table shows what the file holds now
        // and not what was loaded earlier.
        reload();
        return;
    }
    reload();
    say(QStringLiteral("Changed: %1.").arg(summary(*typed)));
    table_->setFocus(Qt::OtherFocusReason);
    emit logChanged();
}

void MeasurementsSection::deleteMeasurement() {
    const auto row = selectedRow();
    if (!readable_ || !row) return;
    // Copied because the entry is still named in the closing message, after reload() has replaced
    // entries_.
    const Measurement doomed = entries_[*row].entry;
    // Anything but Yes leaves the log as it is, and the file isn't opened.
    if (askQuestion(this, QStringLiteral("Delete the measurement of %1?").arg(summary(doomed)),
                    QStringLiteral("Measurements"), Buttons::YesNo) != Answer::Yes)
        return;
    auto file = shell::UserFile::open(folder_());
    const Status removed = file ? (*file)->removeMeasurement(doomed.id) : file.status();
    if (!removed) {
        say(QStringLiteral("Not deleted: %1").arg(QString::fromStdString(removed.reason())));
        showUserFileError(this, removed);
        reload();
        return;
    }
    reload();
    // The focus stays in the table, on the row that took the deleted one's place.
    if (!entries_.empty()) {
        // The old row number now belongs to the following entry, unless the last one was deleted.
        // With three rows, deleting row 0 selects row 0 again; deleting row 2 leaves two, and
        // min(2, 1) selects row 1.
        const int next = std::min(static_cast<int>(*row), static_cast<int>(entries_.size()) - 1);
        table_->setCurrentCell(next, 0);
        table_->selectRow(next);
        table_->setFocus(Qt::OtherFocusReason);
    } else {
        // With no rows left Edit and Delete are disabled, so the focus goes to Add.
        add_->setFocus(Qt::OtherFocusReason);
    }
    say(QStringLiteral("Deleted: %1.").arg(summary(doomed)));
    emit logChanged();
}

}  // namespace vx::windows
