// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Accessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QStringList>
#include <QStyle>
#include <QToolButton>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace vx::platform {

namespace {

// Dynamic properties by which the factory below knows the widgets it speaks for.
const char* const kKeysProperty = "vxAccessibleKeys";      // QStringList, portable text
const char* const kRoleProperty = "vxAccessibleRole";      // int, QAccessible::Role of a plain widget
const char* const kTableProperty = "vxAccessibleTable";    // QGridLayout* of a holder, as a QObject*
const char* const kCellProperty = "vxAccessibleCell";      // bool, a widget in such a grid
const char* const kNoticeProperty = "vxAccessibleNotice";  // bool, a label told as a notification
const char* const kPagesProperty = "vxAccessiblePages";    // bool, a tab widget's stack of pages
const char* const kAnnouncerName = "vxAnnouncer";          // the notification child of a window

QString withoutMnemonic(QString text) {
    for (qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0 && at < text.size();
         at = text.indexOf(QLatin1Char('&'), at + 1)) {
        text.remove(at, 1);  // "&&" keeps one '&'
    }
    return text;
}

QStringList keyTexts(const QObject* object, QKeySequence::SequenceFormat format) {
    QStringList out;
    for (const QString& key : object->property(kKeysProperty).toStringList())
        out << QKeySequence(key, QKeySequence::PortableText).toString(format);
    return out;
}

// A button whose keys are told: the press (or toggle) action carries them as its key binding.
class KeyedButton : public QAccessibleWidget {
public:
    explicit KeyedButton(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name: {
                QString name = widget()->accessibleName();
                if (name.isEmpty()) name = withoutMnemonic(button()->text());
                if (name.isEmpty()) name = widget()->toolTip().section(QLatin1Char('\n'), 0, 0);
                return name;
            }
            case QAccessible::Accelerator: {
                const QStringList keys = keyTexts(widget(), QKeySequence::NativeText);
                return keys.isEmpty() ? QString() : keys.front();
            }
            default:
                return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (button()->isCheckable()) {
            s.checkable = true;
            s.checked = button()->isChecked();
        }
        s.pressed = button()->isDown();
        return s;
    }

    // The press is listed while the button is disabled too, so that its keys are told all the
    // same; it does nothing then.
    QStringList actionNames() const override {
        return QStringList{button()->isCheckable() ? toggleAction() : pressAction()} +
               QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (!widget()->isEnabled()) return;
        if (action == pressAction() || action == toggleAction()) {
            button()->animateClick();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction() || action == toggleAction())
            return keyTexts(widget(), QKeySequence::NativeText);
        return QAccessibleWidget::keyBindingsForAction(action);
    }
};

// A link: its name is the text it shows, its press activates it.
class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    LinkLabel* link() const { return static_cast<LinkLabel*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return link()->linkText();
        if (t == QAccessible::Value) return link()->target();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.linked = true;
        return s;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            link()->activate();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction()) return {QKeySequence(Qt::Key_Return).toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(action);
    }
};

// A line edit as Qt tells it, but with its text attributes as one run over the whole text.
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface && !edit()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return shown();
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty()) text = edit()->placeholderText();
        return text;
    }

    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        if (!edit()->isReadOnly()) edit()->setText(text);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !edit()->isReadOnly();
        s.readOnly = edit()->isReadOnly();
        s.selectableText = true;
        s.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        return s;
    }

    // QAccessibleTextInterface
    void addSelection(int startOffset, int endOffset) override { select(startOffset, endOffset); }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        const int count = characterCount();
        const bool inside = offset >= 0 && offset <= count;
        *startOffset = inside ? 0 : -1;
        *endOffset = inside ? count : -1;
        return {};
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    QRect characterRect(int offset) const override {
        const QString text = shown();
        if (offset < 0 || offset >= text.size()) return {};
        const QFontMetrics metrics = edit()->fontMetrics();
        const QRect area = edit()->contentsRect().adjusted(2, 0, -2, 0);
        const int whole = metrics.horizontalAdvance(text);
        int left = area.left();
        const Qt::Alignment alignment =
            QStyle::visualAlignment(edit()->layoutDirection(), edit()->alignment());
        if (alignment & Qt::AlignRight) left = area.right() - whole;
        if (alignment & Qt::AlignHCenter) left = area.left() + (area.width() - whole) / 2;
        const int x = left + metrics.horizontalAdvance(text.left(offset));
        const QRect character(x, area.top() + (area.height() - metrics.height()) / 2,
                              metrics.horizontalAdvance(text.at(offset)), metrics.height());
        return QRect(edit()->mapToGlobal(character.topLeft()), character.size());
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    int offsetAtPoint(const QPoint& point) const override {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !edit()->hasSelectedText()) return;
        *startOffset = edit()->selectionStart();
        *endOffset = edit()->selectionEnd();
    }
    QString text(int startOffset, int endOffset) const override {
        const QString text = shown();
        const int from = std::clamp(startOffset, 0, static_cast<int>(text.size()));
        const int to = endOffset < 0 ? static_cast<int>(text.size())
                                     : std::clamp(endOffset, from, static_cast<int>(text.size()));
        return text.mid(from, to - from);
    }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) edit()->deselect();
    }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) select(startOffset, endOffset);
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        edit()->setCursorPosition(endIndex);
        edit()->setCursorPosition(startIndex);
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override {
        select(startOffset, endOffset);
        edit()->del();
    }
    void insertText(int offset, const QString& text) override {
        edit()->setCursorPosition(offset);
        edit()->insert(text);
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        select(startOffset, endOffset);
        edit()->insert(text);
    }

private:
    QString shown() const { return edit()->displayText(); }
    void select(int startOffset, int endOffset) {
        edit()->setSelection(startOffset, endOffset - startOffset);
    }
};

QGridLayout* gridOf(const QObject* holder) {
    return holder ? qobject_cast<QGridLayout*>(holder->property(kTableProperty).value<QObject*>()) : nullptr;
}

QString shownText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    return widget->accessibleName();
}

QAccessibleInterface* cellInterface(const QGridLayout* grid, int row, int column) {
    if (grid == nullptr || row < 0 || column < 0 || row >= grid->rowCount() || column >= grid->columnCount())
        return nullptr;
    const QLayoutItem* item = grid->itemAtPosition(row, column);
    if (item == nullptr || item->widget() == nullptr) return nullptr;
    return QAccessible::queryAccessibleInterface(item->widget());
}

// One widget of a grid told as a table: the cell of its row and column.
class GridCell : public QAccessibleWidget, public QAccessibleTableCellInterface {
public:
    explicit GridCell(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Cell) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return shownText(widget());
            case QAccessible::Description: {
                QStringList parts;
                if (!widget()->accessibleName().isEmpty()) parts << widget()->accessibleName();
                if (!widget()->accessibleDescription().isEmpty()) parts << widget()->accessibleDescription();
                return parts.join(QStringLiteral(". "));
            }
            case QAccessible::Value:
                return shownText(widget());
            default:
                return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        QAccessibleInterface* header = cellInterface(grid(), 0, columnIndex());
        return rowIndex() > 0 && header ? QList<QAccessibleInterface*>{header}
                                        : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override {
        QAccessibleInterface* header = cellInterface(grid(), rowIndex(), 0);
        return columnIndex() > 0 && header ? QList<QAccessibleInterface*>{header}
                                           : QList<QAccessibleInterface*>{};
    }
    int columnIndex() const override { return position().second; }
    int rowIndex() const override { return position().first; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QGridLayout* grid() const { return gridOf(widget()->parentWidget()); }
    std::pair<int, int> position() const {
        QGridLayout* g = grid();
        const int index = g ? g->indexOf(widget()) : -1;
        if (index < 0) return {0, 0};
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        g->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        return {row, column};
    }
};

// The holder of such a grid: a table whose children are its cells, row by row.
class GridTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridTableAccessible(QWidget* holder) : QAccessibleWidget(holder, QAccessible::Table) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QGridLayout* grid() const { return gridOf(widget()); }

    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface* child(int index) const override {
        const int columns = columnCount();
        return columns > 0 ? cellInterface(grid(), index / columns, index % columns) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const QGridLayout* g = grid();
        if (g == nullptr || child == nullptr || !child->object() || !child->object()->isWidgetType())
            return -1;
        const int index = g->indexOf(static_cast<QWidget*>(child->object()));
        if (index < 0) return -1;
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        g->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        return row * columnCount() + column;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* c = child(i);
            if (c && c->rect().contains(x, y)) return c;
        }
        return nullptr;
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        return cellInterface(grid(), row, column);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override {
        QAccessibleInterface* header = cellAt(0, column);
        return header ? header->text(QAccessible::Name) : QString();
    }
    QString rowDescription(int row) const override {
        QAccessibleInterface* header = cellAt(row, 0);
        return header ? header->text(QAccessible::Name) : QString();
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return grid() ? grid()->columnCount() : 0; }
    int rowCount() const override { return grid() ? grid()->rowCount() : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}
};

// A label told as a notification: spoken when it is shown.
class NoticeAccessible : public QAccessibleWidget {
public:
    explicit NoticeAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// A tab widget's stack of pages, whose only child is the page shown. A screen reader that has
// seen a page while it was hidden keeps it as not visible (Qt tells it "showing" when the page
// comes up, never "visible"), and its flat review then stops at the stack; a page it first meets
// as shown is told whole.
class ShownPageStack : public QAccessibleWidget {
public:
    explicit ShownPageStack(QStackedWidget* stack) : QAccessibleWidget(stack, QAccessible::LayeredPane) {}

    int childCount() const override { return shown() != nullptr ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && shown() != nullptr ? QAccessible::queryAccessibleInterface(shown()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && shown() != nullptr && child->object() == shown() ? 0 : -1;
    }

private:
    QWidget* shown() const { return static_cast<QStackedWidget*>(widget())->currentWidget(); }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* link = qobject_cast<LinkLabel*>(object)) return new LinkAccessible(link);
    if (auto* button = qobject_cast<QAbstractButton*>(object);
        button && object->property(kKeysProperty).isValid())
        return new KeyedButton(button);
    if (object->property(kCellProperty).toBool() && gridOf(widget->parentWidget()))
        return new GridCell(widget);
    if (gridOf(widget)) return new GridTableAccessible(widget);
    if (auto* label = qobject_cast<QLabel*>(object); label && object->property(kNoticeProperty).toBool())
        return new NoticeAccessible(label);
    if (const QVariant role = object->property(kRoleProperty); role.isValid())
        return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
    if (auto* edit = qobject_cast<QLineEdit*>(object)) return new LineEditAccessible(edit);
    if (auto* stack = qobject_cast<QStackedWidget*>(object);
        stack && object->property(kPagesProperty).toBool())
        return new ShownPageStack(stack);
    return nullptr;
}

// A line edit coming into the focus moves its caret (and selects its text) as it takes the focus
// in, before Qt tells that it has the focus, and a screen reader then moves there in silence.
// While a screen reader listens, a line edit takes the focus in just after it is told.
class FocusTeller : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn || !QAccessible::isActive() ||
            !qobject_cast<QLineEdit*>(watched))
            return false;
        if (watched == resending_) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        QPointer<QWidget> edit(static_cast<QWidget*>(watched));
        QMetaObject::invokeMethod(
            this,
            [this, edit, reason] {
                if (!edit || !edit->hasFocus()) return;
                resending_ = edit;
                QFocusEvent again(QEvent::FocusIn, reason);
                QCoreApplication::sendEvent(edit, &again);
                resending_ = nullptr;
            },
            Qt::QueuedConnection);
        return true;
    }

private:
    QObject* resending_ = nullptr;
};

void installFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        if (QCoreApplication* application = QCoreApplication::instance())
            application->installEventFilter(new FocusTeller(application));
        return true;
    }();
    (void)installed;
}

// Qt makes a widget's interface as soon as the widget is named, often while it is being built,
// and keeps it: one made before the widget was marked is dropped, so that the next is ours.
void forgetInterface(QObject* object) {
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

// Moves the focus along its group with Up and Down.
class ArrowMover : public QObject {
public:
    ArrowMover(std::vector<QWidget*> group, QObject* parent) : QObject(parent) {
        for (QWidget* w : group) group_.emplace_back(w);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier) return false;
        const int step = key->key() == Qt::Key_Down ? 1 : key->key() == Qt::Key_Up ? -1 : 0;
        if (step == 0) return false;
        const auto at = std::find(group_.begin(), group_.end(), watched);
        if (at == group_.end()) return false;
        const auto count = static_cast<std::ptrdiff_t>(group_.size());
        for (std::ptrdiff_t next = (at - group_.begin()) + step; next >= 0 && next < count; next += step) {
            QWidget* w = group_[static_cast<std::size_t>(next)].data();
            if (w && w->isVisible() && w->isEnabled()) {
                w->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        return true;  // at either end the focus stays
    }

private:
    std::vector<QPointer<QWidget>> group_;
};

}  // namespace

void installAccessibility() {
    installFactory();
}

void setPage(QWidget* page, const QString& name) {
    installFactory();
    page->setAccessibleName(name);
    page->setProperty(kRoleProperty, static_cast<int>(QAccessible::PageTab));
    forgetInterface(page);
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    if (stack == nullptr || stack->property(kPagesProperty).toBool()) return;
    stack->setProperty(kPagesProperty, true);
    forgetInterface(stack);
}

void announce(QWidget* near, const QString& text) {
    if (near == nullptr) return;
    installFactory();
    QWidget* window = near->window();
    auto* notice = window->findChild<QWidget*>(QLatin1String(kAnnouncerName), Qt::FindDirectChildrenOnly);
    if (notice == nullptr) {
        // A point of a widget that draws nothing: it is there for the screen reader only.
        notice = new QWidget(window);
        notice->setObjectName(QLatin1String(kAnnouncerName));
        notice->setAttribute(Qt::WA_TransparentForMouseEvents);
        notice->setFocusPolicy(Qt::NoFocus);
        notice->setGeometry(0, 0, 1, 1);
        notice->setProperty(kRoleProperty, static_cast<int>(QAccessible::Notification));
        forgetInterface(notice);
    }
    // A screen reader speaks a notification as it comes to show.
    notice->hide();
    notice->setAccessibleName(text);
    notice->show();
}

void setAccessibleKeys(QAbstractButton* button, const QList<QKeySequence>& keys) {
    installFactory();
    QStringList texts;
    for (const QKeySequence& key : keys) texts << key.toString(QKeySequence::PortableText);
    button->setProperty(kKeysProperty, texts);
    forgetInterface(button);
}

QList<QKeySequence> accessibleKeys(const QAbstractButton* button) {
    QList<QKeySequence> keys;
    for (const QString& text : button->property(kKeysProperty).toStringList())
        keys << QKeySequence(text, QKeySequence::PortableText);
    return keys;
}

QString tipWithKey(const QString& what, const QKeySequence& key) {
    return QStringLiteral("%1 (%2)").arg(what, key.toString(QKeySequence::NativeText));
}

void setPicture(QWidget* widget, const QString& name, const QString& description) {
    installFactory();
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
    if (!qobject_cast<QLabel*>(widget)) {
        widget->setProperty(kRoleProperty, static_cast<int>(QAccessible::Graphic));
        forgetInterface(widget);
    }
}

LinkLabel::LinkLabel(const QString& text, const QString& target, QWidget* parent)
    : QLabel(parent), text_(text), target_(target) {
    installFactory();
    setTextFormat(Qt::RichText);
    setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), text.toHtmlEscaped()));
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    setOpenExternalLinks(false);
    connect(this, &QLabel::linkActivated, this, [this] { emit activated(target_); });
    forgetInterface(this);
}

void LinkLabel::activate() {
    emit activated(target_);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    // Enter and Space activate the link however the label came by the focus.
    const int key = event->key();
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        activate();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void setGridTable(QWidget* holder, QGridLayout* grid, const QString& caption) {
    installFactory();
    holder->setProperty(kTableProperty, QVariant::fromValue<QObject*>(grid));
    holder->setAccessibleName(caption);
    forgetInterface(holder);
    for (int i = 0; i < grid->count(); ++i) {
        if (QWidget* w = grid->itemAt(i)->widget()) {
            w->setProperty(kCellProperty, true);
            forgetInterface(w);
        }
    }
}

void setNotice(QLabel* label) {
    installFactory();
    label->setProperty(kNoticeProperty, true);
    forgetInterface(label);
}

void moveWithArrows(const std::vector<QWidget*>& group) {
    if (group.empty()) return;
    auto* mover = new ArrowMover(group, group.front());
    for (QWidget* w : group) w->installEventFilter(mover);
}

}  // namespace vx::platform
