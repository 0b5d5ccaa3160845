#pragma once
// One field of the design window: shows a value through its numeric picture, limits typing
// to what the picture and the field's capacity allow, and reports the two events the window
// handles: a value accepted (Enter, or leaving the field after a change) and any selection
// of the field (focus or mouse press), which the read-only coil fields react to.

#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <optional>

#include "calc/Decimal.h"
#include "calc/Picture.h"
#include "calc/Record.h"

namespace vx::windows {

// Lets through what a numeric picture can take: digits, group commas, one point with at
// most the picture's places after it, a leading minus only when the picture shows one,
// and no more whole digits than the field holds.
class PictureValidator : public QValidator {
public:
    PictureValidator(const NumericPicture& picture, int wholeDigits, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    NumericPicture picture_;
    int wholeDigits_;
};

class DesignField : public QLineEdit {
    Q_OBJECT

public:
    DesignField(Field field, bool typed, QWidget* parent);

    Field field() const { return field_; }
    bool typed() const { return typed_; }
    const NumericPicture& picture() const { return picture_; }

    // Shows value through the picture; a saturated value (or one too wide for the picture)
    // is marked so that the user notices. Forgets that the user typed.
    void showValue(const Decimal& value, bool saturated);
    bool marked() const { return marked_; }

    // Whether the user changed the text since it was last shown or accepted.
    bool changedByUser() const { return changed_; }
    void forgetChange() { changed_ = false; }
    // Whether the last acceptance carried typing; Enter on an untouched field does not, and
    // its shown (rounded) text must not replace the stored value.
    bool acceptedAChange() const { return acceptedChange_; }
    // The typed text as a value; empty or unfinished text (a lone minus) is 0.
    Decimal typedValue() const;

    void setBaseTip(const QString& tip);

signals:
    void accepted(vx::Field field);
    void selected(vx::Field field);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void applyMark(bool marked);

    Field field_;
    bool typed_;
    NumericPicture picture_;
    bool changed_ = false;
    bool acceptedChange_ = false;
    bool marked_ = false;
    QString baseTip_;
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
