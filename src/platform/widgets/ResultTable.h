// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A read-only table of results, for the keyboard and a screen reader alike: Tab comes into it once
// and goes on out of it, the arrow keys move from cell to cell inside, the cell that has the focus
// is drawn as such, and each cell is told with the heading of its row (the row's name, at its
// left) and of its column. Rows are added one by one, so that a section that gains a figure gains
// a row told like the others.

#include <QString>
#include <QStringList>
#include <QTableWidget>

namespace vx::platform {

// A table that Tab comes into once and leaves, whose current cell is drawn framed while it has
// the focus (some styles draw nothing, and with whole rows selected the cell would not show), and
// whose current cell a screen reader is told of as the focus comes in (Qt tells the table only).
class KeyboardTable : public QTableWidget {
    Q_OBJECT

public:
    explicit KeyboardTable(QWidget* parent);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// Rows of figures: the first column holds each row's name, so that a screen reader reading a
// row as the focus moves up or down says what its figures are, and the other columns' headings
// are read as the focus moves across.
class ResultTable : public KeyboardTable {
    Q_OBJECT

public:
    // `caption` names the table to a screen reader; `columns` head its columns, the first that
    // of the rows' names.
    ResultTable(const QString& caption, const QStringList& columns, QWidget* parent);

    // Adds a row named `heading`; `description` (a tip and a screen reader's description) says
    // more of it. Returns the row's index.
    int addRow(const QString& heading, const QString& description = {});
    // The text of a cell, right-aligned as figures are unless `left`; `description` as above.
    void setCell(int row, int column, const QString& text, const QString& description = {},
                 bool left = false);
    QString cellText(int row, int column) const;
    // The row named `heading`, or -1.
    int rowOf(const QString& heading) const;

    // As tall as its rows, so that it never scrolls itself (the page around it scrolls).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};

}  // namespace vx::platform
