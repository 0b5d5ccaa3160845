// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader needs beyond what Qt's widgets tell it on their own: the keys that press
// a button, a widget that draws a picture, a line of text that is a link, a grid of labels and
// fields that is a table, fields reached with the arrow keys rather than with Tab, a page of a
// tab widget, and news told without moving the focus. Every line edit is told whole (below).

#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QString>
#include <vector>

class QAbstractButton;
class QGridLayout;
class QWidget;

namespace vx::platform {

// Installs what this file tells a screen reader, once; call it before the first window is built.
// From then on every line edit tells its text as one run of text attributes: Qt's own tells each
// character's run as ending where it starts, and a screen reader that splits a line by its runs
// reads it one character short ("24.6" for 24.69).
void installAccessibility();

// The keys that press the button, told to the accessibility bus as the key binding of its press
// (the first is also its accelerator). The button's own behaviour is unchanged: the keys stay
// wherever the window handles them.
void setAccessibleKeys(QAbstractButton* button, const QList<QKeySequence>& keys);
QList<QKeySequence> accessibleKeys(const QAbstractButton* button);

// "Save (F2)": what a button does followed by the first of its keys, the first line of its tip.
QString tipWithKey(const QString& what, const QKeySequence& key);

// A widget that draws a picture (not a label with a pixmap, which Qt tells as one already):
// told as an image with its name and a short description.
void setPicture(QWidget* widget, const QString& name, const QString& description);

// A line of text that is a link: underlined, reached with Tab, activated with Enter, Space or a
// click, and told as a link whose press activates it.
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    LinkLabel(const QString& text, const QString& target, QWidget* parent);
    const QString& target() const { return target_; }
    const QString& linkText() const { return text_; }

public slots:
    void activate();

signals:
    void activated(const QString& target);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString text_;
    QString target_;
};

// Tells the grid's widgets in rows first..last and columns 0..columns-1 as a table: its first
// row and column are the headers, the widgets the cells, each read as the text it shows, with
// its accessible name as the cell's description. The grid must hold nothing else.
void setGridTable(QWidget* holder, QGridLayout* grid, const QString& caption);

// The widget, a page of a tab widget, is told as a page tab of that name, so that a screen reader
// names the page when the focus comes into it.
void setPage(QWidget* page, const QString& name);

// Tells a screen reader the text at once, as a notification of the window of `near`, without
// moving the focus: the outcome of a search or a run, what was saved and where, a new value.
// The text stays readable as the notification's name until the next one.
void announce(QWidget* near, const QString& text);

// A label that tells something that has just come up (a warning): told as a notification, which a
// screen reader speaks as soon as the label is shown, its text as its name. Hide and show it again
// to have a new text spoken.
void setNotice(QLabel* label);

// Up and Down move the focus through the widgets in their order, stopping at either end; the
// way to fields that Tab passes over.
void moveWithArrows(const std::vector<QWidget*>& group);

}  // namespace vx::platform
