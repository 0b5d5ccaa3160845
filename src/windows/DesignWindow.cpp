// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/DesignWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QSvgRenderer>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <chrono>

#include "files/DesignFile.h"
#include "files/FileText.h"
#include "files/ResultsFile.h"
#include "form/Entry.h"
#include "platform/launch/LinkLauncher.h"
#include "platform/launch/Spreadsheet.h"
#include "platform/widgets/Accessible.h"
#include "shell/ProgramFolders.h"
#include "shell/ProgramState.h"
#include "shell/Settings.h"
#include "shell/UserFile.h"
#include "windows/CheckTab.h"
#include "windows/DesignField.h"
#include "windows/Dialogs.h"
#include "windows/EmailResultsButton.h"
#include "windows/LaunchMessages.h"
#include "windows/Launching.h"
#include "windows/ModelSection.h"
#include "windows/PrintVX.h"
#include "windows/WindowFit.h"

namespace vx::windows {

namespace {

const QColor kNavy(0, 0, 128);
constexpr int kStatusHeight = 10;  // the status line below the pages, in dialog units

// Where the columns stand on the Specifications page, in dialog units.
struct ColumnGeometry {
    int labelX, labelWidth, fieldX, fieldWidth;
};
constexpr ColumnGeometry kMiddle{94, 146, 242, 58};
constexpr ColumnGeometry kRight{306, 150, 458, 58};
constexpr int kRowHeight = 10;
constexpr int kFieldHeight = 9;
constexpr int kHeadingHeight = 12;

// Disabled controls keep the style's grey, so that they look disabled.
void setTextColour(QWidget* widget, const QColor& colour, QPalette::ColorRole role) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    widget->setPalette(palette);
}

QCursor handCursor() {
    const QPixmap hand(QStringLiteral(":/hand2.png"));
    if (hand.isNull()) return QCursor(Qt::PointingHandCursor);
    return QCursor(hand, 12, 1);  // the tip of the finger
}

// A picture of our own, drawn to fit size keeping its proportions; null when it is missing.
QPixmap svgPixmap(const QString& resource, const QSize& size, qreal ratio) {
    if (!QFileInfo::exists(resource)) return {};
    QSvgRenderer renderer(resource);
    if (!renderer.isValid()) return {};
    // A 100 by 50 drawing asked to fit 200 by 200 becomes 200 by 100. At a pixel ratio of 2 the
    // pixmap holds 400 by 200 pixels, but the painter still works in the logical 200 by 100, so
    // the target rectangle below uses fitted without the ratio.
    const QSize fitted = renderer.defaultSize().scaled(size, Qt::KeepAspectRatio);
    QPixmap pixmap(fitted * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(fitted)));
    return pixmap;
}

using form::factorInRange;

std::filesystem::path toPath(const QString& text) {
    return std::filesystem::path(text.toStdString());
}

}  // namespace

// The window lives on the stack and exec() returns when it is closed; its destructor then leaves
// the entries in lastDesign() before this function returns.
void runDesignWindow(QWidget* parent, vx::UnitSystem units) {
    DesignWindow window(parent, units);
    window.exec();
}

void runDesignWindow(QWidget* parent, vx::UnitSystem units, const Record& entries) {
    DesignWindow window(parent, units);
    // The entries must be handed over before exec(), because the step queued by the first show
    // event looks for them to decide whether the open dialog appears.
    window.startFrom(entries);
    window.exec();
}

DesignWindow::DesignWindow(QWidget* parent, UnitSystem units)
    : QDialog(parent), units_(units), variant_(unitVariant(units)), launcher_(&platform::desktopLauncher()) {
    platform::installAccessibility();
    // The window opens on an empty design and no file; the open dialog follows once it shows.
    setFont(windowFont());
    buildWindow();
    shell::programState().unitFlag = variant_.unitFlagOnOpening;
    userFileError_ = useUserFileOf(workingFolder());
    showWorkingFolder();
    showFields();
    fields_.at(Field::F)->setFocus(Qt::OtherFocusReason);  // the first entry
}

DesignWindow::~DesignWindow() {
    for (const FieldDef& def : fieldTable()) {
        if (def.role == Role::In && !record_[def.field].isZero()) {
            shell::programState().lastDesign = shell::LastDesign{record_, calculationUnits()};
            break;
        }
    }
}

// A Metric window calculates in metric whatever the flag says. An Imperial window follows the
// flag: 1 gives metric, any other value Imperial. As the flag can change with each load, callers
// ask again for each calculation instead of keeping the answer.
UnitSystem DesignWindow::calculationUnits() const {
    if (units_ == UnitSystem::Metric) return UnitSystem::Metric;
    return shell::programState().unitFlag == 1 ? UnitSystem::Metric : UnitSystem::Imperial;
}

// The current directory of the process is the working folder. selectAntenna moves it to the folder
// of the chosen file, and saves, results, the working copy and the user file follow.
std::filesystem::path DesignWindow::workingFolder() const {
    return toPath(QDir::currentPath());
}

// ---------------------------------------------------------------------------------------------
// Building the window from the tables

void DesignWindow::buildWindow() {
    const DialogUnits du(font());
    setObjectName(units_ == UnitSystem::Metric ? QStringLiteral("MetricDesign")
                                               : QStringLiteral("ImperialDesign"));
    setWindowTitle(qs(variant_.title));
    if (QFileInfo::exists(QStringLiteral(":/vx.svg"))) setWindowIcon(QIcon(QStringLiteral(":/vx.svg")));
    // The window's own layout at its font's size, scrolling when the screen is smaller (a laptop,
    // a large scaling); the window can be made smaller, never larger than its content.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("designScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("designContent"));
    content_->setFixedSize(du.x(529), du.y(324 + kStatusHeight));
    QWidget* const base = content_;

    auto* panel = new QFrame(base);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(du.rect(0, 0, 529, 23));
    auto* heading = new QLabel(qs(variant_.heading), panel);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setFont(headingFont());
    heading->setGeometry(du.rect(6, 2, 380, 19));
    makeButton(panel, ButtonId::Select, du.rect(436, 4, 86, 15));

    tabs_ = new QTabWidget(base);
    tabs_->setObjectName(QStringLiteral("pages"));
    tabs_->setGeometry(du.rect(3, 25, 523, 296));
    tabs_->tabBar()->setFont(windowFont(12, true));
    // Tab goes over entries and buttons only; Ctrl+Tab and Ctrl+Page Down change the page.
    tabs_->tabBar()->setFocusPolicy(Qt::NoFocus);
    auto* specifications = new QWidget;
    specifications->setObjectName(QStringLiteral("specifications"));
    auto* help = new QWidget;
    help->setObjectName(QStringLiteral("help"));
    tabs_->addTab(specifications, qs(kSpecificationsTab));
    tabs_->addTab(help, qs(kHelpTab));

    buildSpecifications(specifications, du);
    buildHelp(help, du);
    check_ = new CheckTab(units_, fields_.at(Field::FAC));
    tabs_->addTab(check_, qs(kCheckTab));
    // A screen reader names the page the focus comes into; a tip of a field on one page goes
    // when another is shown.
    for (int i = 0; i < tabs_->count(); ++i) platform::setPage(tabs_->widget(i), tabs_->tabText(i).trimmed());
    connect(tabs_, &QTabWidget::currentChanged, this, [] { QToolTip::hideText(); });

    statusLine_ = new QLabel(base);
    statusLine_->setObjectName(QStringLiteral("statusLine"));
    statusLine_->setGeometry(du.rect(6, 322, 517, kStatusHeight));
    statusLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusLine_->hide();  // until there is something to say
    scroll->setWidget(content_);
    setMaximumSize(content_->size() + QSize(2, 2));
    openWithinScreen(this, content_->size());
    for (int i = 0; i < tabs_->count(); ++i) {
        tabs_->setTabToolTip(i, QStringLiteral("%1 (Ctrl+Tab: the next page, Ctrl+Shift+Tab: the one before)")
                                    .arg(tabs_->tabText(i).trimmed()));
    }
    setUpShortcuts();

    // The hand shows over both forum buttons.
    const QCursor hand = handCursor();
    buttons_[ButtonId::Forum]->setCursor(hand);
    buttons_[ButtonId::HelpForum]->setCursor(hand);
}

// Makes a button from its table entry, connects it to buttonPressed and enters it in buttons_. The
// page owns the button as its Qt parent; the map holds a plain pointer to it.
QPushButton* DesignWindow::makeButton(QWidget* page, ButtonId id, const QRect& geometry) {
    const ButtonDef& def = designButton(id);
    QPushButton* b = id == ButtonId::Recalc ? new WrappingButton(qs(def.caption), page)
                                            : new QPushButton(qs(def.caption), page);
    b->setObjectName(qs(def.control));
    b->setGeometry(geometry);
    b->setFont(windowFont(10, true));
    if (id != ButtonId::Close) setTextColour(b, kNavy, QPalette::ButtonText);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an entry
    // field would then press one of them.
    b->setAutoDefault(false);
    b->setDefault(false);
    // With a key, the tip starts with the key's line and the table's own tip follows on the next
    // one. The same key is given to screen readers, so the two cannot disagree.
    if (const ShortcutDef* key = buttonShortcut(id)) {
        const QString first = platform::tipWithKey(qs(key->what), QKeySequence(key->key));
        b->setToolTip(def.tip.empty() ? first : first + QLatin1Char('\n') + qs(def.tip));
        platform::setAccessibleKeys(b, {QKeySequence(key->key)});
    } else {
        b->setToolTip(qs(def.tip));
    }
    b->setFocusPolicy(Qt::StrongFocus);
    connect(b, &QPushButton::clicked, this, [this, id] { buttonPressed(id); });
    buttons_[id] = b;
    return b;
}

void DesignWindow::buildSpecifications(QWidget* page, const DialogUnits& du) {
    // Left strip: note, logo, buttons.
    auto* note = new QLabel(qs(kEditNote), page);
    note->setObjectName(QStringLiteral("editNote"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setGeometry(du.rect(4, 4, 84, 32));

    auto* logo = new QLabel(page);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setGeometry(du.rect(4, 38, 84, 62));
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(
        svgPixmap(QStringLiteral(":/VX_logo_small.svg"), logo->size(), logo->devicePixelRatioF()));
    platform::setPicture(logo, QStringLiteral("VX logo"),
                         QStringLiteral("The letters VX beside an antenna sending out radio waves"));

    constexpr ButtonId strip[] = {ButtonId::Save,  ButtonId::Print, ButtonId::Mail, ButtonId::Forum,
                                  ButtonId::Excel, ButtonId::Email, ButtonId::Close};
    int y = 106;
    for (ButtonId id : strip) {
        makeButton(page, id, du.rect(4, y, 84, 18));
        y += 22;
    }

    // Middle and right columns: sections of label and field rows, in screen order.
    auto addSection = [&](const SectionDef& section, const ColumnGeometry& g, int& top) {
        auto* heading = new QLabel(qs(section.heading), page);
        heading->setObjectName(qs(section.heading));
        heading->setFont(windowFont(10, true));
        setTextColour(heading, kNavy, QPalette::WindowText);
        heading->setGeometry(du.rect(g.labelX, top, g.labelWidth + g.fieldWidth, kHeadingHeight - 1));
        top += kHeadingHeight;
        std::vector<QWidget*> group;
        for (const FieldRow& row : designFieldRows()) {
            if (row.section != section.section) continue;
            const bool bold = isBoldField(row.field);
            auto* label = new QLabel(fieldLabel(row, units_), page);
            label->setFont(windowFont(8, bold));
            label->setGeometry(du.rect(g.labelX, top, g.labelWidth, kFieldHeight));
            auto* field = new DesignField(row.field, isTypedField(row.field), page);
            field->setFont(windowFont(8, bold));
            field->setGeometry(du.rect(g.fieldX, top, g.fieldWidth, kFieldHeight));
            field->setAccessibleName(label->text());
            field->setBaseTip(qs(row.tip));
            label->setBuddy(field);
            label->setObjectName(QStringLiteral("label") + field->objectName());
            connect(field, &DesignField::accepted, this, &DesignWindow::fieldAccepted);
            connect(field, &DesignField::selected, this, &DesignWindow::fieldEvent);
            fields_[row.field] = field;
            group.push_back(field);
            top += kRowHeight;
        }
        // Tab passes over the read-only results; Up and Down reach every field of the section.
        platform::moveWithArrows(group);
        top += 2;
    };

    int middle = 4;
    int right = 4;
    for (const SectionDef& section : designSections()) {
        if (section.column == Column::Middle) {
            addSection(section, kMiddle, middle);
            continue;
        }
        if (section.section == Section::PhasingCoil) {
            // The wide recalculate button stands between the two coil sections.
            makeButton(page, ButtonId::Recalc,
                       du.rect(kRight.labelX, right, kRight.fieldX + kRight.fieldWidth - kRight.labelX, 24));
            right += 27;
        }
        addSection(section, kRight, right);
    }

    auto* coilNote = new QLabel(qs(variant_.note), page);
    coilNote->setObjectName(QStringLiteral("coilNote"));
    coilNote->setWordWrap(true);
    coilNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    coilNote->setGeometry(
        du.rect(kRight.labelX, right + 2, kRight.fieldX + kRight.fieldWidth - kRight.labelX, 36));
    right += 40;

    unitLine_ = new QLabel(qs(variant_.unitLine), page);
    unitLine_->setObjectName(QStringLiteral("unitLine"));
    unitLine_->setFont(windowFont(variant_.unitLinePointSize, true));
    setTextColour(unitLine_, Qt::red, QPalette::WindowText);
    unitLine_->setGeometry(
        du.rect(kRight.labelX, right, kRight.fieldX + kRight.fieldWidth - kRight.labelX, 14));
    right += 16;

    folderLine_ = new QLabel(page);
    folderLine_->setObjectName(QStringLiteral("folderLine"));
    folderLine_->setGeometry(
        du.rect(kRight.labelX, right, kRight.fieldX + kRight.fieldWidth - kRight.labelX, kFieldHeight));
    folderLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void DesignWindow::showWorkingFolder() {
    const QString folder = QDir::toNativeSeparators(QDir::currentPath());
    const QString whole = qs(kWorkingFolderLine) + folder;
    // A long path loses its middle on the screen; the tip and a screen reader have it whole.
    const QFontMetrics metrics(folderLine_->font());
    const int room = folderLine_->width() - metrics.horizontalAdvance(qs(kWorkingFolderLine));
    folderLine_->setText(qs(kWorkingFolderLine) + metrics.elidedText(folder, Qt::ElideMiddle, room));
    folderLine_->setToolTip(folder);
    folderLine_->setAccessibleName(whole);
}

void DesignWindow::buildHelp(QWidget* page, const DialogUnits& du) {
    auto* heading = new QLabel(qs(kHelpHeading), page);
    heading->setObjectName(QStringLiteral("helpHeading"));
    heading->setFont(windowFont(10, true));
    setTextColour(heading, kNavy, QPalette::WindowText);
    heading->setGeometry(du.rect(4, 4, 244, 11));

    auto* text = new QPlainTextEdit(page);
    text->setObjectName(QStringLiteral("helpText"));
    text->setReadOnly(true);
    text->setPlainText(helpText());
    text->setAccessibleName(qs(kHelpHeading));
    text->setGeometry(du.rect(4, 17, 244, 150));

    auto* drawingNote = new QLabel(helpDrawingNote(), page);
    drawingNote->setObjectName(QStringLiteral("drawingNote"));
    drawingNote->setFont(windowFont(8, true));
    drawingNote->setWordWrap(true);
    drawingNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    drawingNote->setGeometry(du.rect(4, 171, 244, 34));

    auto* lengthNote = new QLabel(helpLengthNote(), page);
    lengthNote->setObjectName(QStringLiteral("lengthNote"));
    lengthNote->setFont(windowFont(8, true));
    lengthNote->setWordWrap(true);
    lengthNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lengthNote->setGeometry(du.rect(4, 207, 244, 30));

    makeButton(page, ButtonId::HelpForum, du.rect(4, 244, 170, 18));

    auto* drawing = new QLabel(page);
    drawing->setObjectName(QStringLiteral("drawing"));
    drawing->setAlignment(Qt::AlignCenter);
    platform::setPicture(
        drawing, QStringLiteral("The parts of the VX Zenna antenna"),
        QStringLiteral("A labelled drawing of the antenna from the top: the upper cylinder, the "
                       "spacing, the tuning coil, the lower cylinder, the phasing coil and the "
                       "source coil with the feed"));
    // As with the logo, the size must be final before the next call, which scales the drawing to
    // it.
    drawing->setGeometry(du.rect(254, 4, 262, 266));
    drawing->setPixmap(
        svgPixmap(QStringLiteral(":/vx_zenna.svg"), drawing->size(), drawing->devicePixelRatioF()));
}

// Gives each key of the table a shortcut that works wherever the focus is in this window, and ends
// in buttonPressed like a click. The shortcuts are children of the window and go with it.
void DesignWindow::setUpShortcuts() {
    for (const ShortcutDef& s : designShortcuts()) {
        auto* shortcut = new QShortcut(QKeySequence(s.key), this);
        shortcut->setContext(Qt::WindowShortcut);
        const ButtonId id = s.button;
        connect(shortcut, &QShortcut::activated, this, [this, id] { buttonPressed(id); });
    }
    // The pages change from anywhere in the window, the heading's button too, as the tab bar
    // takes no focus.
    const auto turn = [this](QKeySequence key, int step) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] {
            const int count = tabs_->count();
            // Adding count keeps the left side from going negative: with three pages, one step
            // back from page 0 gives (0 - 1 + 3) % 3 = 2, the last page. One step on from page 2
            // gives 4...
            tabs_->setCurrentIndex((tabs_->currentIndex() + step + count) % count);
        });
    };
    turn(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    turn(QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1);
    // Qt reports Tab pressed together with Shift as Key_Backtab, so the backward key is named that
    // way.
    turn(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
    turn(QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);
}

// ---------------------------------------------------------------------------------------------
// Events

void DesignWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (opened_) return;
    opened_ = true;
    // The rest of the opening runs once the window stands on the screen: what went wrong
    // with the user file, then the open dialog.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!userFileError_) showUserFileError(this, userFileError_);
            if (startEntries_) {
                record_ = *startEntries_;
                edited_ = true;
                // Held to the check as a typed factor is: none refused is saved or reported.
                factorRefused_ = !factorInRange(record_.get(Field::FAC));
                showFields();
                queueButton(ButtonId::Recalc);
                return;
            }
            chooseDesign(true);
        },
        Qt::QueuedConnection);
}

// This is where keys posted by queueKey arrive. Keys with a modifier and keys outside the table go
// on to QDialog, which closes the window on Escape.
void DesignWindow::keyPressEvent(QKeyEvent* event) {
    // A button's key that reached the window itself rather than its shortcut still runs it.
    if (event->modifiers() == Qt::NoModifier) {
        for (const ShortcutDef& s : designShortcuts()) {
            if (event->key() == s.key) {
                event->accept();
                buttonPressed(s.button);
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

void DesignWindow::queueButton(ButtonId id) {
    // After the event that asked for it, as a press of the button's key would run.
    QMetaObject::invokeMethod(
        this, [this, id] { buttonPressed(id); }, Qt::QueuedConnection);
}

// Takes over what was typed but not accepted yet, as when a shortcut is pressed while the cursor
// is still in a field. Button actions call it first: without it they would work on the old value.
// Each change is forgotten once taken, so a second call does nothing more with it.
void DesignWindow::updateStep() {
    for (auto& [field, edit] : fields_) {
        if (!edit->typed() || !edit->changedByUser()) continue;
        record_.set(field, edit->typedValue());
        edit->forgetChange();
        edited_ = true;
        // A factor taken without being accepted is held to the check all the same.
        if (field == Field::FAC) factorRefused_ = !factorInRange(record_.get(field));
    }
}

// Writes the whole record to the controls, with a mark for values that were saturated. Typing not
// yet in record_ is not part of what is shown, so updateStep belongs before it.
void DesignWindow::showFields() {
    for (auto& [field, edit] : fields_) edit->showValue(record_.get(field), record_.saturated(field));
}

void DesignWindow::fieldAccepted(Field field) {
    DesignField* edit = fields_.at(field);
    if (edit->acceptedAChange()) {
        record_.set(field, edit->typedValue());
        edited_ = true;
    }
    const form::Acceptance rule = form::acceptanceOf(field);
    if (rule.factorCheck && !factorPasses(field)) return;
    if (rule.partial) partialRecalculation(record_, *rule.partial, calculationUnits());
    if (rule.showAll) {
        showFields();
    } else {
        edit->showValue(record_.get(field), record_.saturated(field));
    }
    if (rule.recalculate) queueButton(ButtonId::Recalc);
}

// Checks the value in the record, not the text in the field, so it must run after the entry is
// stored. The flag is written in both cases, and a good factor clears an earlier refusal.
bool DesignWindow::factorPasses(Field field) {
    factorRefused_ = !factorInRange(record_.get(field));
    if (!factorRefused_) return true;
    showFactorRefusal();
    return false;
}

// Both conditions are needed. The flag limits the refusal to factors the user entered:
// loadCurrentFile clears it, so an out-of-range factor from a file does not stop a save.
bool DesignWindow::factorRefused() const {
    // A recalculation may have replaced it since (below 1 becomes 2).
    return factorRefused_ && !factorInRange(record_.get(Field::FAC));
}

void DesignWindow::showFactorRefusal() {
    showMessage(this, qs(kFactorMessage), kErrorCaption);
    // The typed value stays; the focus goes back once the current focus change is over.
    DesignField* edit = fields_.at(Field::FAC);
    // The field is the timer's context object, so nothing is called if it is destroyed before the
    // timer fires.
    QTimer::singleShot(0, edit, [edit] { edit->setFocus(Qt::OtherFocusReason); });
}

void DesignWindow::fieldEvent(Field field) {
    const std::optional<PartialTrigger> trigger = form::selectionTrigger(field);
    if (!trigger) return;
    partialRecalculation(record_, *trigger, calculationUnits());
    showFields();
}

void DesignWindow::buttonPressed(ButtonId id) {
    switch (id) {
        case ButtonId::Select:
            selectAntenna();
            break;
        case ButtonId::Recalc:
            recalculate();
            break;
        case ButtonId::Save:
            save();
            break;
        case ButtonId::Print:
            report(false);
            break;
        case ButtonId::Mail:
            report(true);
            break;
        case ButtonId::Forum:
            openForum();
            break;
        case ButtonId::Excel:
            openSpreadsheet();
            break;
        case ButtonId::Email:
            emailResults();
            break;
        case ButtonId::Close:
            closeWindow();
            break;
        case ButtonId::HelpForum:
            updateStep();
            queueButton(ButtonId::Forum);
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// What the buttons do

void DesignWindow::selectAntenna() {
    chooseDesign(false);
}

void DesignWindow::chooseDesign(bool opening) {
    updateStep();
    const QString proposed = currentFile_.isEmpty() ? QDir::currentPath() : currentFile_;
    OpenDialogExtras extras;
    // Cancelling as the window opens leaves it empty, for a new design; later it keeps the design.
    if (opening) extras.cancel = qs(kNewDesign);
    extras.places << QString::fromStdString(shell::examplesFolder().string());
    const auto chosen =
        chooseFileToOpen(this, qs(kOpenTitle), qs(kOpenFilterName), qs(kOpenFilterPattern), proposed, extras);
    takeKeyboardBack();
    if (chosen) {
        const QFileInfo info(*chosen);
        currentFile_ = info.absoluteFilePath();
        // The examples are the program's own, read only and shared: opening one leaves the files
        // where they were going.
        if (!shell::isExamplesFolder(toPath(info.absolutePath()))) {
            QDir::setCurrent(info.absolutePath());
            // From now on the designer comes from the user file of this folder; a failure to open
            // it is met when a results line needs the designer.
            (void)useUserFileOf(workingFolder());
            showWorkingFolder();
        }
    } else if (edited_) {
        // Reloading the file would throw away what the user typed since.
        return;
    }
    loadCurrentFile();
}

void DesignWindow::takeKeyboardBack() {
    // A file name typed in the open dialog and taken with Enter while its completion list shows
    // leaves no window active and nothing focused (Qt 6.4): the window takes the keyboard back,
    // now and once the dialog's last events are through, on its first entry.
    const auto take = [this] {
        if (!isVisible()) return;
        activateWindow();
        raise();
        if (QApplication::focusWidget() == nullptr || !isAncestorOf(QApplication::focusWidget()))
            fields_.at(Field::F)->setFocus(Qt::OtherFocusReason);
    };
    take();
    QTimer::singleShot(0, this, take);
}

void DesignWindow::reject() {
    // Escape or the close box while the model runs: the run would be lost.
    if (check_->modelSection()->running() &&
        askQuestion(this, QStringLiteral("The model check is still running.|Stop it and close the window?"),
                    qs(variant_.title), Buttons::YesNo) != Answer::Yes) {
        return;
    }
    QDialog::reject();
}

void DesignWindow::loadCurrentFile() {
    if (currentFile_.isEmpty()) return;
    const std::optional<int> unitKey = files::loadDesign(toPath(currentFile_), record_);
    if (!unitKey) return;
    factorRefused_ = false;
    // The flag is one byte; a unit key beyond it counts as Imperial, as the report takes it.
    shell::programState().unitFlag = files::unitFlagOf(*unitKey);
    edited_ = false;
    reactToUnitKey(*unitKey);
    showFields();
    queueButton(ButtonId::Recalc);
}

// Compares the design's unit key with the one this window is made for, and sets the red unit line
// to match. The wrong one of the two known systems also brings a message.
void DesignWindow::reactToUnitKey(int unitKey) {
    if (unitKey == variant_.acceptedUnitKey) {
        unitLine_->setText(qs(variant_.loadedUnitLine));
        return;
    }
    // A key that is neither accepted nor 0 or 1 names no system the texts cover, so the line stays
    // as it was and no message appears.
    if (unitKey != 0 && unitKey != 1) return;
    if (units_ == UnitSystem::Imperial) {
        unitLine_->setText(qs(variant_.wrongUnitLine));
        showMessage(this, qs(variant_.wrongUnitMessage), kErrorCaption);
        // loadCurrentFile has just set the flag from the file. An Imperial window puts it back to
        // 0, as calculationUnits() and save() would otherwise go on in metric.
        shell::programState().unitFlag = 0;
    } else {
        showMessage(this, qs(variant_.wrongUnitMessage), kErrorCaption);
        unitLine_->setText(qs(variant_.wrongUnitLine));
    }
}

// Typed values go in first, then the full calculation runs on record_. The check page gets the
// same record and units as the fields, so the pages agree.
void DesignWindow::recalculate() {
    updateStep();
    fullRecalculation(record_, calculationUnits());
    ++recalculations_;
    showFields();
    check_->showDesign(record_, calculationUnits());
}

void DesignWindow::save() {
    updateStep();
    if (factorRefused()) {
        showFactorRefusal();
        return;
    }
    // The designer before anything is written: when the user file cannot be read, the user
    // chooses between a line without a designer and no save at all.
    const Result<std::string> designer = firstDesigner();
    if (!designer && askQuestion(this, QString::fromStdString(designer.reason()) + qs(kSaveWithoutDesigner),
                                 kFileErrorCaption, Buttons::SaveCancel) != Answer::Save) {
        return;
    }
    const std::filesystem::path folder = workingFolder();
    const std::string name =
        files::designFileName(record_.get(Field::F), record_.get(Field::CD), record_.get(Field::LD), units_);
    const int unitKey = units_ == UnitSystem::Metric ? 1 : shell::programState().unitFlag;
    // Another design under the same name is not replaced unasked; nothing is changed before.
    const std::optional<std::filesystem::path> target = saveTarget(folder, name, unitKey);
    if (!target) return;
    const std::filesystem::path& path = *target;
    files::removeWorkingCopy(folder);
    if (units_ == UnitSystem::Metric) shell::programState().unitFlag = 1;
    const Status saved = files::saveDesign(path, record_, unitKey);
    if (!saved) {
        // The values stay as the user has them; nothing is loaded back.
        showMessage(this,
                    QStringLiteral("The design could not be saved as %1.|%2")
                        .arg(QString::fromStdString(path.filename().string()),
                             QString::fromStdString(saved.reason())),
                    kErrorCaption);
        return;
    }
    currentFile_ = QString::fromStdString(path.string());
    const Status appended = files::appendResults(folder, record_, designer.valueOr(std::string()));
    if (!appended) {
        showMessage(this,
                    QStringLiteral("The design was saved, but its line could not be added to vx.csv.|%1")
                        .arg(QString::fromStdString(appended.reason())),
                    kErrorCaption);
    }
    showFields();
    loadCurrentFile();
    const QString said =
        QStringLiteral("Saved as %1 in %2.")
            .arg(QString::fromStdString(path.filename().string()),
                 QDir::toNativeSeparators(QString::fromStdString(path.parent_path().string())));
    statusLine_->setText(said);
    statusLine_->setToolTip(said);
    statusLine_->show();
    platform::announce(this, said);
}

bool DesignWindow::isCurrentFile(const std::filesystem::path& path) const {
    if (currentFile_.isEmpty()) return false;
    const std::filesystem::path current = toPath(currentFile_);
    std::error_code ec;
    if (std::filesystem::equivalent(path, current, ec)) return true;
    return path.lexically_normal() == current.lexically_normal();
}

std::optional<std::filesystem::path> DesignWindow::saveTarget(const std::filesystem::path& folder,
                                                              const std::string& name, int unitKey) {
    const std::filesystem::path path = folder / name;
    // Saving the window's own design file again is what a save is for.
    if (isCurrentFile(path)) return path;
    const auto other = files::otherDesignAt(path, record_, unitKey);
    if (!other) return path;
    const QString question =
        QStringLiteral("%1 already holds another design:|%2.||Replace it with this design (%3)?")
            .arg(QString::fromStdString(path.string()),
                 QString::fromStdString(files::designInWords(other->record, other->unitKey)),
                 QString::fromStdString(files::designInWords(record_, unitKey)));
    switch (askQuestion(this, question, qs(kReplaceCaption), Buttons::ReplaceSaveAsCancel)) {
        case Answer::Replace:
            return path;
        case Answer::SaveAs:
            break;
        default:
            return std::nullopt;
    }
    // A name of the same form that no file holds yet, in the same folder.
    const std::filesystem::path stem = path.stem();
    std::filesystem::path proposed = path;
    std::error_code ec;
    for (int n = 2; n < 1000 && std::filesystem::exists(proposed, ec); ++n)
        proposed = folder / (stem.string() + "-" + std::to_string(n) + ".ini");
    const auto chosen = chooseFileToSave(this, qs(kSaveAsTitle), qs(kOpenFilterName), qs(kOpenFilterPattern),
                                         QString::fromStdString(proposed.string()), QStringLiteral("ini"));
    if (!chosen) return std::nullopt;
    return toPath(*chosen);
}

// Keeps the open user file while the folder stays the same, and opens another when it changes.
Status DesignWindow::useUserFileOf(const std::filesystem::path& folder) {
    if (userFile_ && userFile_->path() == shell::UserFile::pathIn(folder)) return Status::ok();
    // The old file is let go before the new one is opened. If opening then fails, userFile_ stays
    // null: no name can come from the former folder, and the next call tries again.
    userFile_.reset();
    auto opened = shell::UserFile::open(folder);
    if (!opened) return opened.status();
    userFile_ = std::move(*opened);
    return Status::ok();
}

// Fails when the file cannot be opened or its records cannot be read, passing on the reason that
// save() shows. No profiles at all is no failure and gives an empty name.
Result<std::string> DesignWindow::firstDesigner() {
    // Tried again at each save: the file may have been locked, or the folder changed, since.
    if (Status opened = useUserFileOf(workingFolder()); !opened) return opened;
    const auto records = userFile_->inStoredOrder();
    if (!records) return records.status();
    return records->empty() ? std::string() : records->front().user;
}

// Serves both Print and Mail. The mode and the flag go into the shared program state before
// PrintVX is called; printing sets the flag from the window's own units, while mail leaves it as
// it is.
void DesignWindow::report(bool mailMode) {
    updateStep();
    if (factorRefused()) {
        showFactorRefusal();
        return;
    }
    auto& state = shell::programState();
    if (units_ == UnitSystem::Imperial && state.unitFlag == 1)
        showMessage(this, qs(kMetricPrintMessage), QString());
    state.reportMode = mailMode ? shell::ReportMode::Mail : shell::ReportMode::Print;
    if (!mailMode) state.unitFlag = units_ == UnitSystem::Metric ? 1 : 0;
    // The report reads the design as last saved.
    PrintVX(this, currentFile_);
    showFields();
}

void DesignWindow::openSpreadsheet() {
    updateStep();
    const std::filesystem::path results = workingFolder() / files::kResultsFileName;
    platform::Spreadsheet spreadsheet(shell::setting(shell::Setting::Spreadsheet), *launcher_);
    launchFor(
        this, {.busyWhileStarting = true},
        [&](platform::LaunchHandler handler) { spreadsheet.open(results, std::move(handler)); },
        [results](const platform::LaunchOutcome& outcome) {
            return spreadsheetErrorMessage(outcome, results);
        });
}

// Writes the record with the latest typing to the working copy and passes its folder to the mail
// step. If the copy cannot be written, no mail is started.
void DesignWindow::emailResults() {
    updateStep();
    const std::filesystem::path folder = workingFolder();
    const Status written = files::writeWorkingCopy(folder, record_);
    if (!written) {
        showMessage(this,
                    QStringLiteral("The working copy vx.ini could not be written.|%1")
                        .arg(QString::fromStdString(written.reason())),
                    kErrorCaption);
        return;
    }
    sendResultsMail(this, folder);  // the window's buttons show busy until the mail program has it
}

void DesignWindow::openForum() {
    const std::string address = shell::setting(shell::Setting::ForumUrl);
    platform::LinkLauncher link(shell::setting(shell::Setting::Browser), *launcher_);
    launchFor(
        this, {.busyWhileStarting = true},
        [&](platform::LaunchHandler handler) { link.open(address, std::move(handler)); },
        [address](const platform::LaunchOutcome& outcome) {
            return shellExecuteErrorMessage(outcome, address);
        });
}

void DesignWindow::closeWindow() {
    // The last typing must reach record_ before the window closes, as the destructor remembers the
    // design from there.
    updateStep();
    reject();
}

}  // namespace vx::windows
