// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader is told of a window, checked against what the window shows: every text of
// a label as the label's accessible name or description (as plain text, without mnemonics), and
// every picture as an image with a name and a description.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace vx::testing {

inline QString plainTextOf(const QLabel* label) {
    QString text = label->text();
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    return text.remove(QLatin1Char('&')).simplified();
}

// Looks at the labels and pictures that show while `window` shows its current page.
inline void expectEveryTextAndPictureTold(QWidget* window) {
    int texts = 0;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window)) continue;
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(told, nullptr);
        if (!label->pixmap().isNull()) {
            EXPECT_EQ(told->role(), QAccessible::Graphic) << label->objectName().toStdString();
            EXPECT_FALSE(told->text(QAccessible::Name).isEmpty()) << label->objectName().toStdString();
            EXPECT_FALSE(told->text(QAccessible::Description).isEmpty()) << label->objectName().toStdString();
            continue;
        }
        const QString shown = plainTextOf(label);
        if (shown.isEmpty()) continue;
        ++texts;
        QString heard =
            told->text(QAccessible::Name) + QLatin1Char(' ') + told->text(QAccessible::Description);
        heard = heard.remove(QLatin1Char('&')).simplified();
        EXPECT_TRUE(heard.contains(shown))
            << "shown: " << shown.toStdString() << "\nheard: " << heard.toStdString();
    }
    EXPECT_GT(texts, 0);
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || qobject_cast<QLabel*>(widget)) continue;
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(widget);
        if (told == nullptr || told->role() != QAccessible::Graphic) continue;
        EXPECT_FALSE(told->text(QAccessible::Name).isEmpty()) << widget->objectName().toStdString();
        EXPECT_FALSE(told->text(QAccessible::Description).isEmpty())
            << told->text(QAccessible::Name).toStdString();
    }
}

}  // namespace vx::testing
