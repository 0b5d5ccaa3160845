// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/DesignField.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>

#include "form/Entry.h"
#include "windows/DesignLayout.h"

namespace vx::windows {

namespace {

// Turns keystrokes, pastes and picked values into one checked number per field. Incoming text is
// tried first by takes(), which builds the text that would result and reads it through the field's
// picture; a failure goes to refuse() and the field keeps its text. Text that passes sets changed_
// through textEdited, and Enter or leaving the field moves that flag to acceptedChange_ before
// accepted is emitted. showValue() ends the cycle: it stores the new value, rebuilds its grouped
// and plain texts, and clears the typing and refusal state.
bool allHashes(const QString& text) {
    return !text.isEmpty() && text.count(QLatin1Char('#')) == text.size();
}

}  // namespace

// The picture is parsed anew on each call. When none can be parsed, the value is written with the
// number of places from the field's shape.
QString shownValue(const Record& design, Field field) {
    const FieldDef& def = fieldDef(field);
    const auto picture = NumericPicture::parse(def.picture);
    const Decimal& value = design[field];
    return QString::fromStdString(picture ? picture->formatTrimmed(value) : value.toFixed(def.shape.places));
}

QString entryTip(const NumericPicture& picture, int wholeDigits, EntryProblem problem) {
    return QString::fromStdString(form::entryText(picture, wholeDigits, problem));
}

PictureValidator::PictureValidator(const NumericPicture& picture, int wholeDigits, QObject* parent)
    : QValidator(parent), picture_(picture), wholeDigits_(wholeDigits) {}

// Intermediate lets an unfinished text stand, while Invalid makes the line edit undo the edit and
// emit inputRejected. The reason is kept in lastProblem_ because a State cannot carry it.
QValidator::State PictureValidator::validate(QString& input, int&) const {
    // Checked before reading, since hashes are no number. Deleting from "######" passes through
    // "#####" and so on, and each step has to be allowed.
    if (allHashes(input)) return Intermediate;
    const EntryReading reading = picture_.readEntry(input.toStdString(), wholeDigits_);
    if (reading.problem != EntryProblem::None) {
        lastProblem_ = reading.problem;
        return Invalid;
    }
    return reading.value ? Acceptable : Intermediate;
}

DesignField::DesignField(Field field, bool typed, QWidget* parent)
    : QLineEdit(parent), field_(field), typed_(typed) {
    const FieldDef& def = fieldDef(field);
    picture_ = form::pictureOf(field);
    wholeDigits_ = form::wholeDigitsOf(field);
    setObjectName(QStringLiteral("?") + qs(def.key));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setReadOnly(!typed);
    setMaxLength(picture_.width);
    validator_ = new PictureValidator(picture_, wholeDigits_, this);
    setValidator(validator_);
    // A read-only result is no stop of Tab; a click or the arrow keys of its group reach it.
    setFocusPolicy(typed ? Qt::StrongFocus : Qt::ClickFocus);
    // A drop would bypass the reading of pasted text; numbers are typed or pasted.
    setAcceptDrops(false);
    // setText() does not emit textEdited, so showing a value never counts as typing.
    connect(this, &QLineEdit::textEdited, this, [this] { changed_ = true; });
    // Any move of the cursor or change of the text ends what a refusal holds back.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { refused_.reset(); });
    connect(this, &QLineEdit::selectionChanged, this, [this] { refused_.reset(); });
    // Edits that do not come through a key or a paste of ours (an input method, say).
    connect(this, &QLineEdit::inputRejected, this, [this] { refuse(validator_->lastProblem()); });
}

// Discards typing that has not been stored, so a caller that wants it reads typedValue() first, as
// updateStep() in the window does.
void DesignField::showValue(const Decimal& value, bool saturated) {
    value_ = value;
    const std::string text = picture_.formatTrimmed(value);
    grouped_ = QString::fromStdString(text);
    // Without group commas: what the user types over. It may fit where the grouped text does not.
    NumericPicture unlimited = picture_;
    // Only this copy is widened; picture_ keeps its real width. With a width of 8, 1234567 needs
    // nine characters as "1,234,567" but only seven without commas, so it can still be edited.
    unlimited.width = 255;
    QString plain = QString::fromStdString(unlimited.formatTrimmed(value)).remove(QLatin1Char(','));
    // The field's maximum length is the picture's width, so a longer plain text would be cut by
    // setText(). The grouped text stands in for it then.
    editable_ = plain.size() <= picture_.width ? plain : grouped_;

    marks_.clear();
    for (form::Mark mark : form::marksOf(picture_, value, saturated)) {
        switch (mark) {
            case form::Mark::Saturated:
                marks_.push_back(Mark::Saturated);
                break;
            case form::Mark::Overflow:
                marks_.push_back(Mark::Overflow);
                break;
            case form::Mark::NegativeHidden:
                marks_.push_back(Mark::NegativeHidden);
                break;
        }
    }
    changed_ = false;
    refused_.reset();
    refusalTip_.clear();
    showText();
    applyMarks();
}

void DesignField::showText() {
    // A read-only field keeps its commas even while it has the focus.
    setText(typed_ && hasFocus() ? editable_ : grouped_);
}

// Text that yields no value counts as zero. The text on display may be rounded, so the window
// stores this only after acceptedAChange() or changedByUser() says the user typed.
Decimal DesignField::typedValue() const {
    return picture_.readEntry(text().toStdString(), wholeDigits_).value.value_or(Decimal{});
}

void DesignField::setBaseTip(const QString& tip) {
    baseTip_ = tip;
    applyMarks();
}

// Runs after either the marks or the base tip change, so the two can be set in any order.
void DesignField::applyMarks() {
    QStringList tips;
    for (Mark mark : marks_) {
        switch (mark) {
            case Mark::Saturated:
                tips << qs(kSaturatedTip);
                break;
            case Mark::Overflow:
                tips << qs(kOverflowTip);
                break;
            case Mark::NegativeHidden:
                tips << qs(kNegativeHiddenTip);
                break;
            case Mark::None:
                break;
        }
    }
    if (tips.isEmpty()) {
        // Takes away the marked background left by an earlier value.
        setStyleSheet(QString());
        setToolTip(baseTip_);
        return;
    }
    setStyleSheet(QStringLiteral("QLineEdit { background-color: #ff8080; color: black; }"));
    // The empty string becomes a blank line between the marks' tips and the field's own tip.
    if (!baseTip_.isEmpty()) tips << QString() << baseTip_;
    setToolTip(tips.join(QLatin1Char('\n')));
}

// Whether inserting the text at the cursor (over the selection) leaves a number the field takes.
bool DesignField::takes(const QString& inserted) {
    if (refused_) {
        // Passing the held problem on keeps the tip about the key that was first refused, not
        // about the present one.
        refuse(*refused_, true);
        return false;
    }
    QString candidate = text();
    // The cursor may stand at either end of a selection, so the selection's start is used. With
    // the "2" of "125" selected, inserting "7" replaces one character at position 1 and gives
    // "175".
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    candidate.replace(start, static_cast<qsizetype>(selectedText().size()), inserted);
    // A comma read as the decimal point keeps that meaning: a '.' after it is a second point.
    const bool commaIsPoint = text().contains(QLatin1Char(',')) && !text().contains(QLatin1Char('.'));
    // Typing "." at the end of "1,5" is refused here, but typing it over the selected comma gives
    // "1.5", which holds no comma and goes on to the normal reading.
    if (commaIsPoint && inserted.contains(QLatin1Char('.')) && candidate.contains(QLatin1Char(','))) {
        refuse(picture_.places == 0 ? EntryProblem::Point : EntryProblem::SecondPoint);
        return false;
    }
    const EntryProblem problem = picture_.readEntry(candidate.toStdString(), wholeDigits_).problem;
    if (problem != EntryProblem::None) {
        refuse(problem);
        return false;
    }
    return true;
}

// Leaves the text alone; callers must not insert after it. The tip outlives refused_, which a
// cursor move clears, and stays until the next showValue().
void DesignField::refuse(EntryProblem problem, bool following) {
    refused_ = problem;
    refusalTip_ = entryTip(picture_, wholeDigits_, problem);
    if (following) refusalTip_ += QLatin1Char('\n') + qs(form::kFollowingRefusal);
    QApplication::beep();
    QToolTip::showText(mapToGlobal(QPoint(0, height())), refusalTip_, this);
    emit refused(refusalTip_);
}

void DesignField::pasteText(const QString& text) {
    if (isReadOnly()) return;
    const QString trimmed = text.trimmed();
    // An empty paste over a selection still goes on and deletes it. Without a selection there is
    // nothing to do, and going on could repeat a held refusal.
    if (trimmed.isEmpty() && !hasSelectedText()) return;
    if (!takes(trimmed)) return;
    insert(trimmed);
}

void DesignField::enter(const QString& text) {
    if (!typed_) return;
    if (!isReadOnly()) {
        // With everything selected, takes() judges the text as a full replacement. If it is
        // refused, the old text stays and accept() still follows.
        selectAll();
        if (takes(text)) insert(text);
    }
    accept();
}

// Both flags are settled before the signal, because the window asks acceptedAChange() while
// handling it. With changed_ already cleared, a focus loss during the handling does not accept the
// same typing twice.
void DesignField::accept() {
    acceptedChange_ = changed_;
    changed_ = false;
    emit accepted(field_);
}

void DesignField::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && typed_) accept();
    if (typed_ && !isReadOnly()) {
        // The base class would insert the clipboard text untrimmed and without asking takes().
        if (event->matches(QKeySequence::Paste)) {
            pasteText(QGuiApplication::clipboard()->text());
            event->accept();
            return;
        }
        const QString typedText = event->text();
        // Backspace and Delete carry no printable character, so they reach the base class even
        // while a refusal is held. Control and Meta combinations pass as shortcuts.
        const bool character = !typedText.isEmpty() && typedText.at(0).isPrint() &&
                               !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
        // A typed blank means nothing in a number (blanks around pasted text are trimmed).
        if (character && typedText.trimmed().isEmpty()) {
            refuse(EntryProblem::Blank);
            event->accept();
            return;
        }
        if (character && !takes(typedText)) {
            // Accepting the event stops the refused key from travelling on to the window.
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void DesignField::focusInEvent(QFocusEvent* event) {
    // The text to type over, before the base class selects it for a Tab. The window coming back
    // to the front or a popup closing does not enter the field anew.
    const bool entering =
        event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    // Only untouched text is swapped, for example "1,234" for "1234"; typing in progress is kept.
    if (entering && typed_ && !changed_ && text() == grouped_ && editable_ != grouped_) setText(editable_);
    QLineEdit::focusInEvent(event);
    emit selected(field_);
}

void DesignField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    refused_.reset();
    // A popup (the edit menu) or another window taking over does not leave the field.
    const bool left =
        event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
    if (left && typed_ && changed_) {
        acceptedChange_ = true;
        changed_ = false;
        emit accepted(field_);
        // The typed text is left as it is; the window's handler decides whether to show the value
        // anew.
        return;
    }
    if (left && typed_ && !changed_ && text() == editable_ && editable_ != grouped_) setText(grouped_);
}

void DesignField::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    // A click that also brings the focus emits selected twice, once from focusInEvent() and once
    // here, so handlers must bear the repeat.
    emit selected(field_);
}

void DesignField::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection, read as any paste is.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && typed_ && clipboard->supportsSelection()) {
        // Dropping the selection first makes the paste insert at the clicked place instead of
        // replacing what was selected.
        deselect();
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        pasteText(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void DesignField::contextMenuEvent(QContextMenuEvent* event) {
    if (isReadOnly()) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    // The edit menu of a line edit, with a Paste that reads the clipboard as the paste key does.
    QMenu menu(this);
    auto add = [&](const QString& text, QKeySequence::StandardKey key, const char* name, bool enabled,
                   auto&& act) {
        QAction* action =
            menu.addAction(text + QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText));
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, act);
    };
    const bool selection = hasSelectedText();
    add(tr("&Undo"), QKeySequence::Undo, "edit-undo", isUndoAvailable(), [this] { undo(); });
    add(tr("&Redo"), QKeySequence::Redo, "edit-redo", isRedoAvailable(), [this] { redo(); });
    menu.addSeparator();
    add(tr("Cu&t"), QKeySequence::Cut, "edit-cut", selection, [this] { cut(); });
    add(tr("&Copy"), QKeySequence::Copy, "edit-copy", selection, [this] { copy(); });
    // The clipboard is looked at when the menu opens to enable the entry, and read again when it
    // is chosen.
    add(tr("&Paste"), QKeySequence::Paste, "edit-paste", !QGuiApplication::clipboard()->text().isEmpty(),
        [this] { pasteText(QGuiApplication::clipboard()->text()); });
    // Inserting an empty string removes the selected text.
    add(tr("Delete"), QKeySequence::Delete, "edit-delete", selection, [this] { insert(QString()); });
    menu.addSeparator();
    add(tr("Select All"), QKeySequence::SelectAll, "select-all", !text().isEmpty(), [this] { selectAll(); });
    menu.exec(event->globalPos());
}

QSize WrappingButton::sizeHint() const {
    return QPushButton::sizeHint();
}

void WrappingButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // With the caption taken out, the style draws only the button itself; the caption is then
    // drawn separately, as word wrap has to be asked for.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area =
        style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(2, 0, -2, 0);
    painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(), caption,
                         QPalette::ButtonText);
}

}  // namespace vx::windows
