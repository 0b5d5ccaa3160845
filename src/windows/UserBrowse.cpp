// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/UserBrowse.h"

#include <QAccessible>
#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/widgets/Accessible.h"
#include "shell/ProgramState.h"
#include "windows/Dialogs.h"
#include "windows/MenuLayout.h"

namespace vx::windows {

namespace {

const QString kSaveRecordCaption = QStringLiteral("Save Record");
const QString kSaveRecordText = QStringLiteral("Do you want to save the changes to this record?");
const QString kConfirmDeleteCaption = QStringLiteral("Confirm Delete");
const QString kConfirmDeleteText = QStringLiteral("Are you sure you want to delete the highlighted record?");
// Profiles that hold one name, as names are compared: all kept, the first in the key.
const QString kSameNamesText = QStringLiteral(
    "Some designer profiles hold the same name, compared without regard to letter case, to how "
    "their accents are typed and to invisible characters:|%1|"
    "Each is kept, but only the first is printed on the report. Change or delete the others.");

// The "User" column is left-aligned with a small indent.
class IndentDelegate : public QStyledItemDelegate {
public:
    IndentDelegate(int indent, QObject* parent) : QStyledItemDelegate(parent), indent_(indent) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->rect.adjust(indent_, 0, 0, 0);
    }

private:
    int indent_;
};

QString withoutPadding(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.left(end);
}

}  // namespace

UserBrowse::UserBrowse(QWidget* parent) : QDialog(parent) {
    buildWindow();
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::current_path(ec);
    if (ec) {
        fileError(Status::failure(StatusKind::Io, "The working folder cannot be read: " + ec.message()));
    } else if (auto opened = vx::shell::UserFile::open(folder)) {
        file_ = std::move(*opened);
    } else {
        fileError(opened.status());
    }
    reload(std::nullopt);
    reportSameNames();
}

UserBrowse::~UserBrowse() = default;

void UserBrowse::buildWindow() {
    setWindowTitle(QStringLiteral("Browse the User File"));
    setWindowIcon(programIcon());
    setFont(namedFont(QStringLiteral("MS Sans Serif"), 8));
    const DialogUnits du(font());
    setFixedSize(du.size(257, 91));

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("pages"));
    tabs_->setGeometry(du.rect(4, 4, 249, 83));
    tabs_->addTab(new QWidget(tabs_), QStringLiteral("Enter your Name && Call"));
    tabs_->setFocusPolicy(Qt::NoFocus);

    list_ = new QTableWidget(0, 1, this);
    list_->setObjectName(QStringLiteral("users"));
    list_->setGeometry(du.rect(8, 20, 192, 62));
    list_->setHorizontalHeaderLabels({QStringLiteral("User")});
    list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list_->horizontalHeader()->setSectionsClickable(false);
    list_->setColumnWidth(0, du.x(80));
    // The only column runs on to the list's edge, so that long names are not cut at 80.
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(du.y(10));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setTabKeyNavigation(false);
    list_->setItemDelegate(new IndentDelegate(du.x(2), list_));
    list_->setStatusTip(QStringLiteral("Browsing Records"));
    list_->setAccessibleName(QStringLiteral("User"));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    // The open row's entry field follows its cell.
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeEditor(); });
    connect(list_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeEditor(); });

    auto button = [&](const QString& text, const QString& name, int y) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(du.rect(204, y, 45, 14));
        b->setAutoDefault(false);
        return b;
    };
    insert_ = button(QStringLiteral("&Insert"), QStringLiteral("insert"), 20);
    delete_ = button(QStringLiteral("&Delete"), QStringLiteral("delete"), 36);
    change_ = button(QStringLiteral("&Change"), QStringLiteral("change"), 52);
    close_ = button(QStringLiteral("Close"), QStringLiteral("close"), 68);
    // Each button tells its keys: its mnemonic and the list's key for the same command.
    const auto keys = [](QPushButton* b, const QString& what, QList<QKeySequence> sequences) {
        b->setToolTip(platform::tipWithKey(what, sequences.front()));
        platform::setAccessibleKeys(b, sequences);
    };
    keys(insert_, QStringLiteral("Add a profile"),
         {QKeySequence(Qt::Key_Insert), QKeySequence(Qt::ALT | Qt::Key_I)});
    keys(delete_, QStringLiteral("Delete the highlighted profile"),
         {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::ALT | Qt::Key_D)});
    keys(change_, QStringLiteral("Change the highlighted profile"),
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_C)});
    for (QWidget* w : std::initializer_list<QWidget*>{list_, insert_, delete_, change_, close_}) w->raise();
    setTabOrder(list_, insert_);
    setTabOrder(insert_, delete_);
    setTabOrder(delete_, change_);
    setTabOrder(change_, close_);

    connect(insert_, &QPushButton::clicked, this, &UserBrowse::insertRecord);
    connect(delete_, &QPushButton::clicked, this, &UserBrowse::deleteRecord);
    connect(change_, &QPushButton::clicked, this, &UserBrowse::changeRecord);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this] { changeRecord(); });
    // VX1:USER follows the highlighted record, as the record buffer of a browse does.
    connect(list_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!editing() && row >= 0 && row < static_cast<int>(rows_.size())) {
            vx::shell::programState().user =
                vx::shell::paddedUser(rows_[static_cast<std::size_t>(row)].user.toStdString());
        }
    });

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("userMenu"));
    menuInsert_ = menu_->addAction(QStringLiteral("&Insert"), this, &UserBrowse::insertRecord);
    menuChange_ = menu_->addAction(QStringLiteral("&Change"), this, &UserBrowse::changeRecord);
    menuDelete_ = menu_->addAction(QStringLiteral("&Delete"), this, &UserBrowse::deleteRecord);
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(list_->viewport()->mapToGlobal(at)); });

    auto key = [&](QKeySequence sequence, void (UserBrowse::*command)()) {
        auto* shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, this, command);
        shortcuts_.push_back(shortcut);
    };
    key(QKeySequence(Qt::Key_Insert), &UserBrowse::insertRecord);
    key(QKeySequence(Qt::CTRL | Qt::Key_Return), &UserBrowse::changeRecord);
    key(QKeySequence(Qt::CTRL | Qt::Key_Enter), &UserBrowse::changeRecord);
    key(QKeySequence(Qt::Key_Delete), &UserBrowse::deleteRecord);
}

void UserBrowse::reload(std::optional<std::int64_t> highlight, int fallbackRow) {
    rows_.clear();
    if (file_) {
        const auto records = file_->listing();
        if (records) {
            for (const auto& record : *records) {
                rows_.push_back({record.id, QString::fromStdString(vx::shell::trimmedUser(record.user)),
                                 QString::fromStdString(record.sameNameAs)});
            }
        } else {
            fileError(records.status());
        }
    }
    list_->setRowCount(static_cast<int>(rows_.size()));
    int select = -1;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const Row& row = rows_[static_cast<std::size_t>(i)];
        auto* item = new QTableWidgetItem(row.user);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (!row.sameNameAs.isEmpty()) {
            // Left out of the key: shown, so that it can be changed or deleted.
            QFont italic = list_->font();
            italic.setItalic(true);
            item->setFont(italic);
            item->setToolTip(
                QStringLiteral("The same name as \"%1\"; not printed on the report").arg(row.sameNameAs));
        }
        list_->setItem(i, 0, item);
        if (highlight && row.id == *highlight) select = i;
    }
    if (select < 0 && !rows_.empty()) select = std::clamp(fallbackRow, 0, static_cast<int>(rows_.size()) - 1);
    if (select >= 0) list_->setCurrentCell(select, 0);
    updateEnabled();
}

void UserBrowse::updateEnabled() {
    const bool browsing = !editing();
    const bool any = !rows_.empty();
    insert_->setEnabled(browsing && file_ != nullptr);
    change_->setEnabled(browsing && any);
    delete_->setEnabled(browsing && any);
    menuInsert_->setEnabled(insert_->isEnabled());
    menuChange_->setEnabled(change_->isEnabled());
    menuDelete_->setEnabled(delete_->isEnabled());
    // While a row is open its entry field owns the keys.
    for (QShortcut* s : shortcuts_) s->setEnabled(browsing);
}

void UserBrowse::insertRecord() {
    if (editing() || !file_) return;
    const int row = rows_.empty() ? 0 : list_->currentRow() + 1;
    list_->insertRow(row);
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    list_->setItem(row, 0, item);
    beginEdit(row, true);
}

void UserBrowse::changeRecord() {
    if (editing() || rows_.empty()) return;
    const int row = list_->currentRow();
    if (row < 0) return;
    beginEdit(row, false);
}

void UserBrowse::deleteRecord() {
    if (editing() || rows_.empty() || !file_) return;
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    if (askQuestion(this, kConfirmDeleteText, kConfirmDeleteCaption, Buttons::YesNo) != Answer::Yes) return;
    const QString name = rows_[static_cast<std::size_t>(row)].user;
    const Status removed = file_->remove(rows_[static_cast<std::size_t>(row)].id);
    if (!removed) fileError(removed);
    reload(std::nullopt, row);
    if (removed) announce(QStringLiteral("Deleted: %1").arg(name));
}

void UserBrowse::beginEdit(int row, bool isNew) {
    editRow_ = row;
    editNew_ = isNew;
    editOriginal_ = isNew ? QString() : rows_[static_cast<std::size_t>(row)].user;
    // A child of the window over the row's cell, not a widget of the cell: the accessibility bus
    // sees only the cells of a list, and a screen reader must hear what is typed.
    editor_ = new QLineEdit(editOriginal_, this);
    editor_->setObjectName(QStringLiteral("userEditor"));
    editor_->setMaxLength(static_cast<int>(vx::shell::kUserWidth));
    editor_->setFrame(false);
    editor_->setAutoFillBackground(true);
    editor_->setAccessibleName(isNew ? QStringLiteral("User, new row")
                                     : QStringLiteral("User, row %1: %2").arg(row + 1).arg(editOriginal_));
    editor_->setAccessibleDescription(
        QStringLiteral("Enter stores the row, Escape leaves it as it was, Up and Down store it and edit the "
                       "row before or after"));
    editor_->installEventFilter(this);
    list_->setCurrentCell(row, 0);
    list_->scrollToItem(list_->item(row, 0));
    placeEditor();
    editor_->show();
    editor_->raise();
    editor_->selectAll();
    editor_->setFocus();
    updateEnabled();
}

void UserBrowse::placeEditor() {
    if (!editor_ || editRow_ < 0 || list_->item(editRow_, 0) == nullptr) return;
    QWidget* viewport = list_->viewport();
    const QRect cell = list_->visualItemRect(list_->item(editRow_, 0)).intersected(viewport->rect());
    editor_->setGeometry(QRect(viewport->mapTo(this, cell.topLeft()), cell.size()));
    editor_->setVisible(!cell.isEmpty());
}

void UserBrowse::finishEdit() {
    if (!editor_) return;
    QLineEdit* editor = editor_;
    editor->removeEventFilter(this);
    editor_ = nullptr;
    list_->setFocus();
    editor->hide();
    editor->deleteLater();  // it may be in the middle of its own key press
    updateEnabled();
}

void UserBrowse::announce(const QString& what) {
    // The screen reader hears the row that now holds the highlight, and what became of the row;
    // after a question the list hears it once it has the focus back.
    list_->setAccessibleDescription(what);
    announcing_ = true;
    if (list_->hasFocus()) announceCurrentRow();
}

void UserBrowse::announceCurrentRow() {
    announcing_ = false;
    const int row = list_->currentRow();
    if (!QAccessible::isActive() || row < 0) return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list_);
    if (table == nullptr || table->tableInterface() == nullptr) return;
    QAccessibleInterface* cell = table->tableInterface()->cellAt(row, 0);
    if (cell == nullptr) return;
    QAccessibleEvent focus(list_, QAccessible::Focus);
    focus.setChild(table->indexOfChild(cell));
    QAccessible::updateAccessibility(&focus);
}

void UserBrowse::abandonEdit() {
    const int row = editRow_;
    const bool wasNew = editNew_;
    finishEdit();
    if (wasNew) {
        list_->removeRow(row);
        if (!rows_.empty())
            list_->setCurrentCell(std::clamp(row - 1, 0, static_cast<int>(rows_.size()) - 1), 0);
    }
}

bool UserBrowse::storeRow(Move move) {
    const QString text = withoutPadding(editor_->text());
    const int row = editRow_;
    // Where the open row stands once the list is read again, and whether it is still there.
    int position = row;
    bool listed = !editNew_;
    if (text == editOriginal_) {
        abandonEdit();
    } else {
        std::int64_t id = 0;
        Status stored = Status::ok();
        if (editNew_) {
            const auto inserted = file_->insert(text.toStdString());
            if (inserted) id = *inserted;
            stored = inserted.status();
        } else {
            id = rows_[static_cast<std::size_t>(row)].id;
            stored = file_->update(id, text.toStdString());
        }
        if (!stored) {
            // A duplicate, a name the key refuses or a file error: the row stays open.
            showUserFileError(this, stored);
            editor_->setFocus();
            return false;
        }
        vx::shell::programState().user = vx::shell::paddedUser(text.toStdString());
        finishEdit();
        reload(id, row);
        const auto found =
            std::find_if(rows_.begin(), rows_.end(), [id](const Row& r) { return r.id == id; });
        listed = found != rows_.end();
        announce(listed ? QStringLiteral("Stored: %1").arg(text)
                        : QStringLiteral("Stored without a name: the profile is no longer listed"));
        position =
            listed ? static_cast<int>(found - rows_.begin()) : std::min(row, static_cast<int>(rows_.size()));
    }
    int target = -1;
    if (move == Move::Next) target = listed ? position + 1 : position;
    if (move == Move::Previous) target = position - 1;
    if (target >= 0 && target < static_cast<int>(rows_.size())) beginEdit(target, false);
    return true;
}

bool UserBrowse::editKey(QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            storeRow(Move::None);
            return true;
        case Qt::Key_Down:
            storeRow(Move::Next);
            return true;
        case Qt::Key_Up:
            storeRow(Move::Previous);
            return true;
        case Qt::Key_Escape:
            abandonEdit();
            return true;
        case Qt::Key_Backtab:
            return true;
        case Qt::Key_Tab:
            if (key->modifiers() & Qt::ShiftModifier) return true;
            if (withoutPadding(editor_->text()) == editOriginal_) {
                abandonEdit();
                return true;
            }
            switch (askQuestion(this, kSaveRecordText, kSaveRecordCaption, Buttons::YesNoCancel)) {
                case Answer::Yes:
                    storeRow(Move::None);
                    break;
                case Answer::No:
                    abandonEdit();
                    break;
                default:
                    break;
            }
            return true;
        default:
            return false;
    }
}

bool UserBrowse::eventFilter(QObject* watched, QEvent* event) {
    if (editor_ && watched == editor_) {
        if (event->type() == QEvent::ShortcutOverride) {
            // The window's keys must not fire while the row is open.
            event->accept();
            return false;
        }
        if (event->type() == QEvent::KeyPress) return editKey(static_cast<QKeyEvent*>(event));
    }
    if (watched == list_ && event->type() == QEvent::FocusIn && announcing_) {
        // After the list's own word on taking the focus.
        QTimer::singleShot(0, this, [this] {
            if (announcing_ && list_->hasFocus()) announceCurrentRow();
        });
    }
    if (editor_ && watched == list_->viewport()) {
        // One row at a time: clicks elsewhere in the list keep the open row.
        const auto type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
            type == QEvent::MouseButtonRelease) {
            editor_->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void UserBrowse::reject() {
    // Closing with a row open: a changed row is offered for saving first.
    if (editing()) {
        if (withoutPadding(editor_->text()) == editOriginal_) {
            abandonEdit();
        } else {
            switch (askQuestion(this, kSaveRecordText, kSaveRecordCaption, Buttons::YesNoCancel)) {
                case Answer::Yes:
                    if (!storeRow(Move::None)) return;
                    break;
                case Answer::No:
                    abandonEdit();
                    break;
                default:
                    return;
            }
        }
    }
    QDialog::reject();
}

void UserBrowse::fileError(const Status& error) {
    showUserFileError(this, error);
}

void UserBrowse::reportSameNames() {
    QStringList pairs;
    for (const Row& row : rows_) {
        if (!row.sameNameAs.isEmpty())
            pairs << QStringLiteral("\"%1\" is the same name as \"%2\"").arg(row.user, row.sameNameAs);
    }
    if (!pairs.isEmpty())
        showMessage(this, kSameNamesText.arg(pairs.join(QLatin1Char('|'))), kDuplicateKeyCaption);
}

void VX1Browse(QWidget* parent) {
    UserBrowse window(parent);
    window.exec();
}

}  // namespace vx::windows
