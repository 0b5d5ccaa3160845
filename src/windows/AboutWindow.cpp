// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/AboutWindow.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "base/Version.h"
#include "windows/MenuLayout.h"

namespace vx::windows {

namespace {

QLabel* block(QWidget* parent, const DialogUnits& du, int x, int y, int w, int h, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(du.rect(x, y, w, h));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About this programme V %1").arg(QLatin1String(kVersion)));
    setWindowIcon(QIcon(QStringLiteral(":/VX_logo_small.svg")));
    setFont(namedFont(QStringLiteral("Arial"), 8));
    const DialogUnits du(font());
    setFixedSize(du.size(187, 124));

    // Two blocks that read as one text.
    first_ = block(this, du, 4, 4, 179, 42,
                   QStringLiteral("This programme was written by the VX software team from the design "
                                  "formulas of Dr. Marten Voss. It is a work in progress, and it needs "
                                  "feedback from users who have built a working antenna."));
    second_ = block(this, du, 4, 44, 179, 26,
                    QStringLiteral("If yours works, please complete the specifications that gave you a "
                                   "working antenna and e-mail them to the authors."));
    licence_ = block(this, du, 4, 72, 179, 32,
                     QStringLiteral("VX %1 is free software: you may share and change it under the GNU "
                                    "General Public License, version 3 or later. It comes with no "
                                    "warranty.")
                         .arg(QLatin1String(kVersion)));
    // A screen reader reads each block's own text, as a sighted user does.
    first_->setObjectName(QStringLiteral("about"));
    second_->setObjectName(QStringLiteral("feedback"));
    licence_->setObjectName(QStringLiteral("licence"));

    close_ = new QPushButton(QStringLiteral("Close and return..."), this);
    close_->setObjectName(QStringLiteral("close"));
    close_->setGeometry(du.rect(92, 106, 91, 14));
    close_->setDefault(true);
    close_->setFocus();
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutVX(QWidget* parent) {
    AboutWindow window(parent);
    window.exec();
}

}  // namespace vx::windows
