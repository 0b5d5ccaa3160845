// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/PicturesWindow.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "platform/launch/LinkLauncher.h"
#include "platform/widgets/Accessible.h"
#include "shell/Settings.h"
#include "windows/Dialogs.h"
#include "windows/LaunchMessages.h"
#include "windows/Launching.h"
#include "windows/MenuLayout.h"

namespace vx::windows {

namespace {

struct Placed {
    int x, y, width, height;
    const char* resource;
    const char* name;
    const char* description;
};

constexpr Placed kPictures[] = {
    {13, 9, 241, 164, ":/picture1.svg", "A guyed mast at sunset",
     "A VX antenna on a tall mast held by guy wires, against an evening sky"},
    {421, 9, 95, 164, ":/picture2.svg", "On the balcony of a block of flats",
     "A VX antenna fixed to the railing of a balcony high on a block of flats"},
    {293, 67, 89, 106, ":/picture3.svg", "On the roof of a car",
     "A small VX antenna mounted on the roof of a car"},
    {13, 185, 87, 101, ":/picture4.svg", "On a tripod at a field day",
     "A VX antenna on a tripod in a field, set up for a day of portable operating"},
    {117, 185, 87, 101, ":/picture5.svg", "Beside a chimney",
     "A VX antenna clamped beside the chimney of a house"},
    {221, 185, 87, 101, ":/picture6.svg", "Above the town at night",
     "A VX antenna above the roofs of a town at night"},
    {325, 185, 87, 101, ":/picture7.svg", "On a roof in the snow", "A VX antenna on a snow-covered roof"},
    {429, 185, 87, 101, ":/picture8.svg", "On a pole by the sea", "A VX antenna on a pole at the seaside"},
};

}  // namespace

PicturesWindow::PicturesWindow(QWidget* parent) : QDialog(parent), launcher_(&platform::desktopLauncher()) {
    setWindowTitle(QStringLiteral("Pictures of VX Antennas"));
    setWindowIcon(programIcon());
    // No close box: the "Close" button is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(namedFont(QStringLiteral("Arial"), 8));
    const DialogUnits du(font());
    setFixedSize(du.size(529, 312));

    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(du.rect(5, 3, 521, 307));

    for (const Placed& p : kPictures) {
        auto* pic = new PictureBox(QString::fromLatin1(p.resource), this);
        pic->setGeometry(du.rect(p.x, p.y, p.width, p.height));
        platform::setPicture(pic, QString::fromUtf8(p.name), QString::fromUtf8(p.description));
        pic->setToolTip(QString::fromUtf8(p.name));
    }

    // The invitation, and on its last line the contact address as a link that writes to it.
    const QString address = QString::fromStdString(vx::shell::setting(vx::shell::Setting::ContactAddress));
    invitation_ = new QLabel(this);
    invitation_->setObjectName(QStringLiteral("invitation"));
    invitation_->setWordWrap(true);
    invitation_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    invitation_->setTextFormat(Qt::PlainText);
    invitation_->setText(
        QStringLiteral("These pictures show what is being achieved around the world with VX antennas, and "
                       "they speak for themselves. Would you like yours shown here? E-mail a clear "
                       "picture of it to:"));
    const QRect area = du.rect(276, 10, 131, 56);
    invitation_->setGeometry(area);
    // The address stands on the line below the text, where the text would have gone on.
    const QFontMetrics metrics(font());
    const int textHeight =
        metrics.boundingRect(QRect(0, 0, area.width(), area.height()), Qt::TextWordWrap, invitation_->text())
            .height();
    contact_ = new platform::LinkLabel(address, QStringLiteral("mailto:") + address, this);
    contact_->setObjectName(QStringLiteral("contactAddress"));
    contact_->setAccessibleDescription(QStringLiteral("Writes an e-mail to %1").arg(address));
    contact_->setToolTip(contact_->accessibleDescription());
    contact_->setGeometry(area.x(), area.y() + textHeight, area.width(), metrics.height() + 2);
    contact_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(contact_, &platform::LinkLabel::activated, this, &PicturesWindow::writeToContact);

    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setGeometry(du.rect(430, 291, 84, 14));
    close_->setDefault(true);
    close_->setFocus();
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

void PicturesWindow::writeToContact(const QString& target) {
    // The desktop opens a mailto: address in the user's mail program.
    const std::string address = target.toStdString();
    platform::LinkLauncher link(shell::setting(shell::Setting::Browser), *launcher_);
    launchFor(
        this, {}, [&](platform::LaunchHandler handler) { link.open(address, std::move(handler)); },
        [address](const platform::LaunchOutcome& outcome) {
            return shellExecuteErrorMessage(outcome, address);
        });
}

void pictures(QWidget* parent) {
    PicturesWindow window(parent);
    window.exec();
}

}  // namespace vx::windows
