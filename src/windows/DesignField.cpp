#include "windows/DesignField.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "windows/DesignLayout.h"

namespace vx::windows {

PictureValidator::PictureValidator(const NumericPicture& picture, int wholeDigits, QObject* parent)
    : QValidator(parent), picture_(picture), wholeDigits_(wholeDigits) {}

QValidator::State PictureValidator::validate(QString& input, int&) const {
    QString whole;
    int fraction = 0;
    bool point = false;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        if (c == QLatin1Char('-')) {
            if (!picture_.minus || !whole.isEmpty() || point || input.left(i).trimmed().size() > 0)
                return Invalid;
        } else if (c == QLatin1Char('.')) {
            if (point || picture_.places == 0) return Invalid;
            point = true;
        } else if (c == QLatin1Char(',')) {
            if (point) return Invalid;
        } else if (c == QLatin1Char(' ')) {
            // blanks around the number are ignored when it is read
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (point) {
                if (++fraction > picture_.places) return Invalid;
            } else if (!whole.isEmpty() || c != QLatin1Char('0')) {
                whole += c;  // leading zeros take no room in the field
                if (whole.size() > wholeDigits_) return Invalid;
            }
        } else {
            return Invalid;
        }
    }
    return picture_.parseEntry(input.toStdString()) ? Acceptable : Intermediate;
}

DesignField::DesignField(Field field, bool typed, QWidget* parent)
    : QLineEdit(parent), field_(field), typed_(typed) {
    const FieldDef& def = fieldDef(field);
    picture_ = NumericPicture::parse(def.picture).value_or(NumericPicture{10, def.shape.places, true});
    setObjectName(QStringLiteral("?") + qs(def.key));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setReadOnly(!typed);
    setMaxLength(picture_.width);
    setValidator(new PictureValidator(picture_, def.shape.digits - def.shape.places, this));
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QLineEdit::textEdited, this, [this] { changed_ = true; });
}

void DesignField::showValue(const Decimal& value, bool saturated) {
    const std::string text = picture_.formatTrimmed(value);
    setText(QString::fromStdString(text));
    changed_ = false;
    const bool overflow = !text.empty() && text.find_first_not_of('#') == std::string::npos;
    applyMark(saturated || overflow);
}

Decimal DesignField::typedValue() const {
    return picture_.parseEntry(text().toStdString()).value_or(Decimal{});
}

void DesignField::setBaseTip(const QString& tip) {
    baseTip_ = tip;
    applyMark(marked_);
}

void DesignField::applyMark(bool marked) {
    marked_ = marked;
    if (marked) {
        setStyleSheet(QStringLiteral("QLineEdit { background-color: #ff8080; color: black; }"));
        setToolTip(baseTip_.isEmpty() ? qs(kSaturatedTip)
                                      : qs(kSaturatedTip) + QStringLiteral("\n\n") + baseTip_);
    } else {
        setStyleSheet(QString());
        setToolTip(baseTip_);
    }
}

void DesignField::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && typed_) {
        acceptedChange_ = changed_;
        changed_ = false;
        emit accepted(field_);
    }
    QLineEdit::keyPressEvent(event);
}

void DesignField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    emit selected(field_);
}

void DesignField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A popup (the edit menu) or another window taking over does not leave the field.
    const bool left =
        event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
    if (left && typed_ && changed_) {
        acceptedChange_ = true;
        changed_ = false;
        emit accepted(field_);
    }
}

void DesignField::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    emit selected(field_);
}

QSize WrappingButton::sizeHint() const {
    return QPushButton::sizeHint();
}

void WrappingButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area =
        style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(2, 0, -2, 0);
    painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(), caption,
                         QPalette::ButtonText);
}

}  // namespace vx::windows
