// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One field of the design window: shows a value through its numeric picture, takes typing as
// the picture and the field's capacity allow, and reports the two events the window handles: a
// value accepted (Enter, leaving the field after a change, or a value entered for the user with
// enter()) and any selection of the field (focus or mouse press), which the read-only coil fields
// react to.
//
// A key the field refuses is refused visibly (the desktop's beep and a tip at the field saying
// what it takes), and so is every key typed after it at that place, until the cursor moves or the
// text changes: after a refused decimal point the digits that would have been decimals are not
// taken as whole digits, so "12.5" in a field without places never becomes 125. Pasted text is
// trimmed of surrounding blanks and line ends and read by the same rule. While the user is in a
// field it shows its value without group commas, so that every comma typed is read one way.

#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <optional>

#include "calc/Decimal.h"
#include "calc/Picture.h"
#include "calc/Record.h"

namespace vx::windows {

// A value as the design window shows it, through its field's picture without padding; a field
// without a picture (RR, RAT, WR) with its places.
QString shownValue(const Record& design, Field field);

// What a field takes and why it refused: "At most 2 digits after the decimal point." and the
// range the field holds.
QString entryTip(const NumericPicture& picture, int wholeDigits, EntryProblem problem);

// Lets through what the field's picture reads (NumericPicture::readEntry), text that is not a
// number yet (a lone minus), and the picture's "######" so that it can be deleted.
class PictureValidator : public QValidator {
public:
    PictureValidator(const NumericPicture& picture, int wholeDigits, QObject* parent);
    State validate(QString& input, int& pos) const override;
    // Why the last text that was refused was refused.
    EntryProblem lastProblem() const { return lastProblem_; }

private:
    NumericPicture picture_;
    int wholeDigits_;
    mutable EntryProblem lastProblem_ = EntryProblem::None;
};

class DesignField : public QLineEdit {
    Q_OBJECT

public:
    // How a value that the field cannot show as it is, is marked.
    enum class Mark { None, Saturated, Overflow, NegativeHidden };

    DesignField(Field field, bool typed, QWidget* parent);

    Field field() const { return field_; }
    bool typed() const { return typed_; }
    const NumericPicture& picture() const { return picture_; }

    // Shows value through the picture (without group commas while the user is in the field).
    // A value beyond the field's capacity, one too wide for the picture ("######") and a
    // negative one that the picture shows without its minus are marked, each with its tip.
    // Forgets that the user typed.
    void showValue(const Decimal& value, bool saturated);
    bool marked() const { return !marks_.empty(); }
    // The marks of the value shown, the most serious first.
    const std::vector<Mark>& marks() const { return marks_; }

    // Whether the user changed the text since it was last shown or accepted.
    bool changedByUser() const { return changed_; }
    void forgetChange() { changed_ = false; }
    // Whether the last acceptance carried typing; Enter on an untouched field does not, and
    // its shown (rounded) text must not replace the stored value.
    bool acceptedAChange() const { return acceptedChange_; }
    // The typed text as a value; empty or unfinished text (a lone minus) is 0.
    Decimal typedValue() const;

    void setBaseTip(const QString& tip);

    // Text as the clipboard would give it, trimmed and then taken or refused as typing is.
    void pasteText(const QString& text);
    // Text typed over the whole field and accepted, as typing it and pressing Enter would: taken
    // or refused by the picture as typing is, then the acceptance the window checks.
    void enter(const QString& text);
    // The tip of the last refusal, empty when the field has refused nothing since it was shown.
    const QString& refusalTip() const { return refusalTip_; }

signals:
    void accepted(vx::Field field);
    void selected(vx::Field field);
    // A key or a paste was refused; tip says what the field takes.
    void refused(const QString& tip);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Enter's part: the acceptance, carrying the typing since the field was last shown.
    void accept();
    bool takes(const QString& inserted);
    // following: a key after a refused one, held back for the same reason.
    void refuse(EntryProblem problem, bool following = false);
    void showText();
    void applyMarks();

    Field field_;
    bool typed_;
    NumericPicture picture_;
    int wholeDigits_;
    PictureValidator* validator_ = nullptr;
    bool changed_ = false;
    bool acceptedChange_ = false;

    // What the field was last given to show, and the two texts it shows it as.
    Decimal value_;
    QString grouped_;
    QString editable_;
    std::vector<Mark> marks_;
    QString baseTip_;

    // After a refusal, keys at the same place are refused too, for the same reason.
    std::optional<EntryProblem> refused_;
    QString refusalTip_;
};

// A push button whose caption wraps onto further lines when it is wider than the button.
class WrappingButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vx::windows
