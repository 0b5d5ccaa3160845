// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/MainMenu.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <utility>

#include "base/Version.h"
#include "platform/widgets/Accessible.h"
#include "windows/AboutWindow.h"
#include "windows/BandSweepWindow.h"
#include "windows/DesignWindow.h"
#include "windows/MenuLayout.h"
#include "windows/PicturesWindow.h"
#include "windows/UserBrowse.h"
#include "windows/UserGuide.h"

namespace vx::windows {

namespace {

const char* const kWelcome =
    "<b>Welcome to the VX antenna</b><br><br>"
    "For more than a hundred years radio amateurs have built their antennas from resonant "
    "lengths of wire: a half wave or a quarter wave, cut to the band and strung as high and as "
    "long as the garden allows.<br><br>"
    "The VX antenna breaks with that tradition. Two short metal cylinders on one axis, joined by "
    "a tuning coil and fed through a phasing coil and a source coil, do the work of the full-size "
    "wire.<br><br>"
    "The result is an antenna small enough for a balcony or a chimney, with high efficiency, a "
    "wide bandwidth and very low interference, both to the neighbours' sets and from them.";

const char* const kInformation =
    "Use this program to design your own VX antenna for any of the amateur bands. Several "
    "hundred VX antennas worked out with it are already on the air around the world.";

const char* const kCaption = "Dr. Marten Voss, VX antenna designer";

const char* const kBiography =
    "Marten Voss has been a radio amateur since his school days and spent his working life as a "
    "radio engineer, first on broadcast transmitters and later on antennas for ships and aircraft, "
    "where there is never room for a long wire. Tired of hearing that a good antenna has to be a big "
    "one, he set out to measure what a small one could really do. Years of work on the test range "
    "led to the VX: the pair of cylinders with the coil between them, and the formulas behind this "
    "program, which turn a frequency and a few sizes into a design you can build. He still builds and "
    "tests every new variant himself, and the results that users send in go back into the formulas.";

// A screen reader reads the label's own text (as plain text), as a sighted user does.
QLabel* textAt(QWidget* parent, const DialogUnits& du, const QRect& r, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(du.rect(r.x(), r.y(), r.width(), r.height()));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::RichText);
    return label;
}

}  // namespace

MainMenu::MainMenu(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("VX Antenna Designer %1").arg(QLatin1String(kVersion)));
    setWindowIcon(programIcon());
    setFont(namedFont(QStringLiteral("Arial"), 8));
    buildMenuBar();
    buildPage();
    setTexts();
}

void MainMenu::buildMenuBar() {
    QMenuBar* bar = menuBar();
    shutdown_ = bar->addAction(QStringLiteral("Shutdown"));
    antennaDesign_ = bar->addMenu(QStringLiteral("   Antenna Design"));
    imperial_ = antennaDesign_->addAction(QStringLiteral("   Imperial VX Antenna"));
    metric_ = antennaDesign_->addAction(QStringLiteral("   Metric VX antenna"));
    bandSweep_ = antennaDesign_->addAction(QStringLiteral("   Band Sweep"));
    pictures_ = bar->addAction(QStringLiteral("   Pictures"));
    profiles_ = bar->addAction(QStringLiteral("   Designer Profiles"));
    about_ = bar->addAction(QStringLiteral("    AboutThisProgram"));
    // A drop-down as "   Antenna Design" is: an item of its own at the end of the bar made the
    // keyboard's walk along the bar unreliable for a screen reader.
    helpMenu_ = bar->addMenu(QStringLiteral("   Help"));
    help_ = helpMenu_->addAction(QStringLiteral("   User Guide"));
    // The names tests and the screenshots find them by.
    const std::pair<QObject*, const char*> names[] = {
        {shutdown_, "shutdown"},   {antennaDesign_, "antennaDesign"},
        {imperial_, "imperial"},   {metric_, "metric"},
        {bandSweep_, "bandSweep"}, {pictures_, "pictures"},
        {profiles_, "profiles"},   {about_, "about"},
        {helpMenu_, "helpMenu"},   {help_, "help"}};
    for (const auto& [item, name] : names) item->setObjectName(QLatin1String(name));
    help_->setShortcut(QKeySequence(Qt::Key_F1));
    help_->setShortcutContext(Qt::WidgetShortcut);  // F1 itself is the application's (HelpKey)
    // Ctrl+Q quits, as in other programs; the item keeps its own caption.
    shutdown_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    shutdown_->setShortcutContext(Qt::WindowShortcut);

    connect(shutdown_, &QAction::triggered, this, &QWidget::close);
    connect(imperial_, &QAction::triggered, this,
            [this] { runDesignWindow(this, vx::UnitSystem::Imperial); });
    connect(metric_, &QAction::triggered, this, [this] { runDesignWindow(this, vx::UnitSystem::Metric); });
    connect(bandSweep_, &QAction::triggered, this, [this] { runBandSweep(this); });
    connect(pictures_, &QAction::triggered, this, [this] { pictures(this); });
    connect(profiles_, &QAction::triggered, this, [this] { VX1Browse(this); });
    connect(about_, &QAction::triggered, this, [this] { AboutVX(this); });
    connect(help_, &QAction::triggered, this, [this] { openUserGuide(this); });
}

void MainMenu::buildPage() {
    auto* page = new QWidget(this);
    const DialogUnits du(font());
    page->setFixedSize(du.size(527, 319));
    setCentralWidget(page);

    auto* banner = new PictureBox(QStringLiteral(":/banner.svg"), page);
    banner->setGeometry(du.rect(-18, 0, 545, 61));
    platform::setPicture(
        banner, QStringLiteral("VX Antenna Designer"),
        QStringLiteral("The program's banner: \"VX Antenna Designer, small antennas, worked out "
                       "to the last turn of wire\" beside VX antennas against a blue sky"));

    framedPicture(
        page, du, {5, 67, 107, 146}, {8, 69, 101, 142}, QStringLiteral(":/menu_garden.svg"),
        QStringLiteral("A VX antenna on a mast in the garden"),
        QStringLiteral("A picture of a built VX antenna on a guyed mast among the trees of a garden"));
    welcome_ = textAt(page, du, {120, 67, 156, 163}, QStringLiteral("welcome"));
    information_ = textAt(page, du, {307, 67, 200, 31}, QStringLiteral("information"));
    framedPicture(page, du, {305, 101, 204, 150}, {307, 103, 199, 146}, QStringLiteral(":/menu_rooftop.svg"),
                  QStringLiteral("A VX antenna on the roof of a house"),
                  QStringLiteral("A picture of a VX antenna on a short mast above the roof of a house"));
    framedPicture(page, du, {39, 234, 73, 82}, {42, 236, 67, 78}, QStringLiteral(":/designer_portrait.svg"),
                  QStringLiteral("The designer of the VX antenna"),
                  QStringLiteral("A portrait of Dr. Marten Voss in jacket and tie, a VX antenna behind him"));

    caption_ = new QLabel(page);
    caption_->setObjectName(QStringLiteral("caption"));
    caption_->setGeometry(du.rect(116, 235, 186, 10));
    caption_->setFont(namedFont(QStringLiteral("Arial"), 8, true));
    biography_ = textAt(page, du, {116, 252, 374, 65}, QStringLiteral("biography"));

    // The window keeps its size: the page is laid out in fixed places.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void MainMenu::setTexts() {
    welcome_->setText(QString::fromUtf8(kWelcome));
    information_->setText(QString::fromUtf8(kInformation));
    caption_->setText(QString::fromUtf8(kCaption));
    biography_->setText(QString::fromUtf8(kBiography));
}

void MainMenu::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

void Main() {
    MainMenu window;
    window.adjustSize();
    if (QScreen* screen = window.screen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    QEventLoop loop;
    QObject::connect(&window, &MainMenu::closed, &loop, &QEventLoop::quit);
    window.show();
    loop.exec();
}

}  // namespace vx::windows
