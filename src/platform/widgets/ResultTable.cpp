// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ResultTable.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/widgets/Accessible.h"

namespace vx::platform {

namespace {

// Paints as the view's own delegate, then a frame around the current cell while the view has
// the focus: some styles draw none, and with whole rows selected the cell would not show.
class FocusedCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base delegate paints first, so the frame lies over the cell's own background and text.
    // The view is found through parent(), so a delegate made without a view as its parent draws no
    // frame.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const auto* view = qobject_cast<const QAbstractItemView*>(parent());
        if (view == nullptr || !view->hasFocus() || view->currentIndex() != index) return;
        // The same painter goes on to other cells, so the pen and brush set here must not outlast
        // this one.
        painter->save();
        QPen pen(option.palette.color(QPalette::Active, QPalette::Highlight).darker(150), 2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // A pen 2 wide is centred on its path, so the inset of 1 keeps the stroke inside the cell:
        // from x = 0 to 100 the left edge runs at 1 and covers 0 to 2.
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        painter->restore();
    }
};

}  // namespace

KeyboardTable::KeyboardTable(QWidget* parent) : QTableWidget(parent) {
    installAccessibility();
    // The parent both owns the delegate, since setItemDelegate takes no ownership, and is the view
    // that paint() asks for focus and current cell.
    setItemDelegate(new FocusedCellDelegate(this));
    // Tab leaves the table; the arrow keys move inside it.
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);
}

// An empty table stays without a current cell. Otherwise column 1 is chosen, or column 0 when it
// is the only one: min(1, 1 - 1) = 0.
void KeyboardTable::focusInEvent(QFocusEvent* event) {
    // Coming in, the focus is on a cell: where it was, or the first figure.
    if (!currentIndex().isValid() && rowCount() > 0 && columnCount() > 0)
        setCurrentCell(0, std::min(1, columnCount() - 1));
    QTableWidget::focusInEvent(event);
    if (!QAccessible::isActive() || !currentIndex().isValid()) return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
    QAccessibleInterface* cell = cells ? cells->cellAt(currentRow(), currentColumn()) : nullptr;
    if (cell == nullptr) return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    // The event is sent for the table and names the cell by child index, which the interface
    // supplies so that no numbering is assumed here.
    focus.setChild(table->indexOfChild(cell));
    QAccessible::updateAccessibility(&focus);
}

ResultTable::ResultTable(const QString& caption, const QStringList& columns, QWidget* parent)
    : KeyboardTable(parent) {
    // The columns must exist before the labels are set, because labels beyond the column count are
    // dropped.
    setColumnCount(static_cast<int>(columns.size()));
    setAccessibleName(caption);
    setHorizontalHeaderLabels(columns);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed rows of one height make the header's length, which sizeHint() relies on, simply rows
    // times this value.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    if (QTableWidgetItem* first = horizontalHeaderItem(0))
        first->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Appends at the end and gives every column an item; callers fill in the figures through setCell()
// with the returned index.
int ResultTable::addRow(const QString& heading, const QString& description) {
    const int row = rowCount();
    insertRow(row);
    // The row header too, for whoever asks the table for it (the name's cell is what is read).
    setVerticalHeaderItem(row, new QTableWidgetItem(heading));
    setCell(row, 0, heading, description, true);
    for (int column = 1; column < columnCount(); ++column) setCell(row, column, QString());
    // One more row changes sizeHint(), so the layout must ask for it again.
    updateGeometry();
    return row;
}

// Creates the item on first use and reuses it later. Each call replaces text, alignment and
// description together, so leaving out the last two arguments clears the tip and aligns right.
void ResultTable::setCell(int row, int column, const QString& text, const QString& description, bool left) {
    QTableWidgetItem* cell = item(row, column);
    if (cell == nullptr) {
        cell = new QTableWidgetItem;
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, column, cell);
    }
    cell->setText(text);
    cell->setTextAlignment((left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    cell->setToolTip(description);
    cell->setData(Qt::AccessibleDescriptionRole, description.isEmpty() ? QVariant() : QVariant(description));
}

QString ResultTable::cellText(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

// Compares the exact text of column 0 from the top, so of two rows with the same heading the first
// is found.
int ResultTable::rowOf(const QString& heading) const {
    for (int row = 0; row < rowCount(); ++row) {
        if (cellText(row, 0) == heading) return row;
    }
    return -1;
}

// With a header of 24, five rows of 20 and a frame of 1, the height is 24 + 100 + 2 = 126.
QSize ResultTable::sizeHint() const {
    const int height =
        horizontalHeader()->sizeHint().height() + verticalHeader()->length() + 2 * frameWidth();
    return {QTableWidget::sizeHint().width(), height};
}

}  // namespace vx::platform
