// SPDX-License-Identifier: GPL-3.0-or-later
// vx-screenshots OUTDIR [SUFFIX]
// Renders every window of the program on the offscreen platform into OUTDIR/*.png, each
// under a plain title bar that shows the window's title and icon. With a suffix, only the
// windows that are larger than a small screen (the design window, the band sweep), as they open
// on the screen the platform has, into OUTDIR/NAME-SUFFIX.png.
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "calc/Calc.h"
#include "calc/Power.h"
#include "calc/Record.h"
#include "files/DesignFile.h"
#include "platform/page/PagePainter.h"
#include "platform/page/Paper.h"
#include "platform/widgets/PagePreview.h"
#include "report/BuildSheet.h"
#include "shell/MeasurementLog.h"
#include "shell/ProgramState.h"
#include "shell/UserFile.h"
#include "windows/AboutWindow.h"
#include "windows/BandSweepWindow.h"
#include "windows/CheckTab.h"
#include "windows/DesignWindow.h"
#include "windows/Dialogs.h"
#include "windows/MainMenu.h"
#include "windows/MeasurementsSection.h"
#include "windows/MenuLayout.h"
#include "windows/ModelSection.h"
#include "windows/PicturesWindow.h"
#include "windows/PrintVX.h"
#include "windows/UserBrowse.h"

namespace {

QString g_out;
int g_failures = 0;

QImage withTitleBar(QWidget& window) {
    const QPixmap body = window.grab();
    const int bar = 26;
    // In the window's own units; at a scaling of more than 1 the picture has more pixels.
    const qreal ratio = body.devicePixelRatio();
    const QSize logical = (QSizeF(body.size()) / ratio).toSize();
    QImage image((QSizeF(logical.width() + 2, logical.height() + bar + 1) * ratio).toSize(),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(0x3a, 0x3f, 0x46));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QIcon icon = window.windowIcon();
    int textLeft = 8;
    if (!icon.isNull()) {
        icon.paint(&painter, QRect(5, 5, 16, 16));
        textLeft = 27;
    }
    QFont font(QStringLiteral("Liberation Sans"), 9);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(textLeft, 0, logical.width() + 2 - textLeft - 8, bar),
                     Qt::AlignVCenter | Qt::AlignLeft, window.windowTitle());
    painter.drawPixmap(1, bar, body);
    return image;
}

void settle() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void save(const QString& name, const QImage& image) {
    const QString path = QDir(g_out).filePath(name + QStringLiteral(".png"));
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "vx-screenshots: cannot write %s\n", qPrintable(path));
        ++g_failures;
    } else {
        std::printf("%s\n", qPrintable(path));
    }
}

// The popup is a window of its own: it is drawn onto the picture where it stands.
void shoot(const QString& name, QWidget& window, QWidget* popup = nullptr) {
    window.show();
    settle();
    QImage image = withTitleBar(window);
    if (popup) {
        QPainter painter(&image);
        const QPoint at = popup->geometry().topLeft() - window.geometry().topLeft();
        painter.drawPixmap(at + QPoint(1, 26), popup->grab());
    }
    save(name, image);
    window.hide();
}

// The first worked example's entries in the window's own units.
vx::Record firstExample(vx::UnitSystem units) {
    const bool metric = units == vx::UnitSystem::Metric;
    const std::pair<vx::Field, const char*> entries[] = {
        {vx::Field::F, "7.1"},
        {vx::Field::CD, metric ? "50.8" : "2"},
        {vx::Field::LD, "6"},
        {vx::Field::WD, metric ? "1.016" : "0.04"},
        {vx::Field::SP, metric ? "1.016" : "0.04"},
        {vx::Field::CCD, metric ? "38.1" : "1.5"},
    };
    vx::Record record;
    for (const auto& [field, text] : entries) record.set(field, *vx::Decimal::fromText(text));
    return record;
}

// The first worked example, in the window's own units, saved as a design file.
bool writeFirstExample(const QString& path, vx::UnitSystem units) {
    const bool metric = units == vx::UnitSystem::Metric;
    vx::Record record = firstExample(units);
    // Saved as the design window saves it: recalculated.
    vx::fullRecalculation(record, units);
    const vx::Status status = vx::files::saveDesign(path.toStdString(), record, metric ? 1 : 0);
    if (!status.isOk()) std::fprintf(stderr, "vx-screenshots: %s\n", status.reason().c_str());
    return status.isOk();
}

enum class Tab { Specifications, Help, Check, Model, Measurements, Winding };

// The Check tab scrolled down to show a section, with `above` pixels of what is above it.
void scrollTo(QWidget& section, int above = 0) {
    for (QWidget* up = &section; up != nullptr; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->verticalScrollBar()->setValue(section.mapTo(area->widget(), QPoint(0, 0)).y() - above);
            break;
        }
    }
    settle();
}

// The example as built and pruned three times, in the log of the working folder's user file.
bool logExample(const QString& folder, vx::UnitSystem units) {
    const vx::Record record = firstExample(units);
    auto file = vx::shell::UserFile::open(folder.toStdString());
    if (!file) return false;
    const vx::shell::DesignKey key = vx::shell::designKeyOf(record, units);
    if (!(*file)->measurements(key).value().entries.empty()) return true;
    const struct {
        const char *date, *turns, *resonance, *bandwidth, *swr, *note;
    } entries[] = {
        {"2024-05-01", "31", "6.91", "", "1.8", "wound long, to prune"},
        {"2024-05-02", "29.5", "7.02", "21", "1.4", ""},
        {"2024-05-04", "28.75", "7.08", "20", "1.2", "after rain, new feed line"},
    };
    for (const auto& e : entries) {
        vx::shell::Measurement m;
        m.date = e.date;
        m.turns = *vx::Decimal::fromText(e.turns);
        m.resonanceMHz = *vx::Decimal::fromText(e.resonance);
        if (*e.bandwidth) {
            m.bandwidthKHz = vx::Decimal::fromText(e.bandwidth);
            m.bandwidthKind = vx::shell::BandwidthKind::Swr2;
        }
        m.swr = vx::Decimal::fromText(e.swr);
        m.note = e.note;
        if (!(*file)->addMeasurement(key, m)) return false;
    }
    return true;
}

// The build sheet of the example, each page as the paper shows it, and in the previewer.
void shootBuildSheet(const QString& name, vx::UnitSystem units, vx::platform::Paper paper) {
    vx::Record design = firstExample(units);
    vx::fullRecalculation(design, units);
    // The calculator's figures at the Check tab's default power; the model is not run here.
    vx::report::BuildSheetInput input =
        vx::report::buildSheetInput(design, units, nullptr, vx::kDefaultPower);
    input.date = "4 May 2024";
    input.paper = paper;
    const vx::report::BuildSheet sheet = vx::report::buildSheet(input);
    for (std::size_t i = 0; i < sheet.pages.size() && i < 2; ++i)
        save(QStringLiteral("%1-page%2").arg(name).arg(i + 1), vx::platform::renderPage(sheet.pages[i], 100));
}

// The model run for real, then the Check tab scrolled down to show the model check, or (`build`)
// the coil to wind and the figures at the transmit power.
bool runModel(vx::windows::CheckTab& check, bool build) {
    vx::windows::ModelSection& section = *check.modelSection();
    section.findChild<QPushButton*>(QStringLiteral("runModel"))->click();
    QElapsedTimer waited;
    waited.start();
    while (section.running() && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (section.running() || !section.result()) {
        std::fprintf(stderr, "vx-screenshots: the model run gave no figures: %s\n",
                     qPrintable(section.findChild<QLabel*>(QStringLiteral("modelStatus"))->text()));
        return false;
    }
    // The coil to wind, its heading and note above it, and the power below it in view.
    if (build) {
        auto* winding = section.findChild<QTableWidget*>(QStringLiteral("modelWinding"));
        scrollTo(
            *winding,
            winding->y() - section.findChild<QLabel*>(QStringLiteral("modelMeaning"))->geometry().bottom());
    } else {
        scrollTo(section);
    }
    return true;
}

// Opens the design window on the example through the open dialog, as a user would; on the Check
// tab the builder has found the factor for a tuning coil of 28.5 turns, or run the model.
void shootDesign(const QString& name, vx::UnitSystem units, const QString& folder, Tab tab) {
    const QString file = QDir(folder).filePath(
        units == vx::UnitSystem::Metric ? QStringLiteral("M-example.ini") : QStringLiteral("example.ini"));
    if (!writeFirstExample(file, units)) {
        ++g_failures;
        return;
    }
    vx::windows::DialogScript dialogs;
    dialogs.chooseFile(file);
    vx::windows::DesignWindow window(nullptr, units);
    window.show();
    settle();
    // The temporary folder's name changes with every run; the picture shows a user's folder.
    if (auto* line = window.findChild<QLabel*>(QStringLiteral("folderLine")))
        line->setText(QStringLiteral("Files go to: /home/anna/Documents/VX"));
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pages"));
    pages->setCurrentIndex(std::min(static_cast<int>(tab), static_cast<int>(Tab::Check)));
    auto* check = qobject_cast<vx::windows::CheckTab*>(pages->currentWidget());
    if (tab == Tab::Check) {
        check->findChild<QLineEdit*>(QStringLiteral("measuredTurns"))->setText(QStringLiteral("28.5"));
        check->findChild<QPushButton*>(QStringLiteral("findFactor"))->click();
    }
    if ((tab == Tab::Model || tab == Tab::Winding) && !runModel(*check, tab == Tab::Winding)) ++g_failures;
    if (tab == Tab::Measurements) {
        pages->setCurrentIndex(static_cast<int>(Tab::Check));
        check->findChild<QPushButton*>(QStringLiteral("calibrateFromLog"))->click();
        scrollTo(*check->findChild<vx::windows::MeasurementsSection*>(QStringLiteral("measurements")));
    }
    shoot(name, window);
    for (const auto& prompt : dialogs.unexpected()) {
        std::fprintf(stderr, "vx-screenshots: unexpected prompt '%s': %s\n", qPrintable(prompt.caption),
                     qPrintable(prompt.text));
        ++g_failures;
    }
}

// The report of the saved example in print mode: its pages in the previewer.
void shootReport(const QString& name, const QString& folder) {
    const QString file = QDir(folder).filePath(QStringLiteral("example.ini"));
    vx::shell::programState().reportMode = vx::shell::ReportMode::Print;
    // The report prints today's date; the picture shows one date, so that it comes out the same
    // every day.
    vx::windows::reportHooks().today = [] {
        return QLocale(QLocale::English, QLocale::UnitedStates)
            .toString(QDate(2026, 12, 22), QLocale::ShortFormat)
            .toStdString();
    };
    vx::windows::DialogScript dialogs;
    bool shown = false;
    vx::platform::PreviewWatcher watcher([&](vx::platform::PagePreview& preview) {
        preview.resize(860, 1060);
        settle();
        preview.previewWidget()->fitInView();
        settle();
        save(name, withTitleBar(preview));
        shown = true;
        preview.close();
    });
    vx::windows::PrintVX(nullptr, file);
    if (!shown) {
        std::fprintf(stderr, "vx-screenshots: the report previewer did not open\n");
        ++g_failures;
    }
    for (const auto& prompt : dialogs.unexpected()) {
        std::fprintf(stderr, "vx-screenshots: unexpected prompt '%s': %s\n", qPrintable(prompt.caption),
                     qPrintable(prompt.text));
        ++g_failures;
    }
}

// The band sweep of the first worked example, its total length and tuning coil turns plotted,
// or as many values as it plots.
void shootBandSweep(const QString& name, bool most = false) {
    vx::Record design;
    for (const auto& [field, text] :
         {std::pair{vx::Field::CD, "2"}, std::pair{vx::Field::LD, "6"}, std::pair{vx::Field::WD, "0.04"},
          std::pair{vx::Field::SP, "0.04"}, std::pair{vx::Field::CCD, "1.5"}})
        design.set(field, *vx::Decimal::fromText(text));
    vx::windows::BandSweepWindow window(nullptr, design, vx::UnitSystem::Imperial, true);
    window.setPlotted(vx::Field::NT, true);
    if (most) {
        window.setPlotted(vx::Field::Q, true);
        window.setPlotted(vx::Field::AE, true);
    }
    shoot(name, window);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTDIR [SUFFIX]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setWindowIcon(vx::windows::programIcon());
    vx::windows::installFontSubstitutes();
    // A text cursor that does not blink, so that the pictures come out the same every time.
    QApplication::setCursorFlashTime(0);
    g_out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(g_out)) {
        std::fprintf(stderr, "vx-screenshots: cannot create %s\n", argv[1]);
        return 1;
    }
    // Everything the windows write goes into a folder of its own.
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path())) {
        std::fprintf(stderr, "vx-screenshots: no temporary folder\n");
        return 1;
    }

    {
        // Three designer profiles, for the browse and the report.
        auto file = vx::shell::UserFile::open(work.path().toStdString());
        if (!file) {
            std::fprintf(stderr, "vx-screenshots: %s\n", file.reason().c_str());
            return 1;
        }
        for (const char* name : {"Walter Brenner DL4WB", "anna kovacs HA5AK", "Joe Miller W1JM"}) {
            if (auto added = (*file)->insert(name); !added) {
                std::fprintf(stderr, "vx-screenshots: %s\n", added.reason().c_str());
                return 1;
            }
        }
    }
    if (argc == 3) {
        // The windows as a smaller screen (or a larger scaling) has them: within it, scrolling.
        const QString suffix = QLatin1Char('-') + QString::fromLocal8Bit(argv[2]);
        shootDesign(QStringLiteral("design-imperial") + suffix, vx::UnitSystem::Imperial, work.path(),
                    Tab::Specifications);
        shootDesign(QStringLiteral("design-model-imperial") + suffix, vx::UnitSystem::Imperial, work.path(),
                    Tab::Model);
        shootBandSweep(QStringLiteral("band-sweep") + suffix, true);
        return g_failures == 0 ? 0 : 1;
    }
    {
        vx::windows::MainMenu menu;
        shoot(QStringLiteral("main-menu"), menu);
        // The same with "   Antenna Design" open.
        menu.show();
        settle();
        QMenuBar* bar = menu.menuBar();
        const QRect item =
            bar->actionGeometry(menu.findChild<QMenu*>(QStringLiteral("antennaDesign"))->menuAction());
        menu.findChild<QMenu*>(QStringLiteral("antennaDesign"))
            ->popup(bar->mapToGlobal(item.bottomLeft() + QPoint(0, 1)));
        settle();
        shoot(QStringLiteral("main-menu-antenna-design"), menu,
              menu.findChild<QMenu*>(QStringLiteral("antennaDesign")));
        menu.findChild<QMenu*>(QStringLiteral("antennaDesign"))->hide();
    }
    shootDesign(QStringLiteral("design-imperial"), vx::UnitSystem::Imperial, work.path(),
                Tab::Specifications);
    shootDesign(QStringLiteral("design-metric"), vx::UnitSystem::Metric, work.path(), Tab::Specifications);
    shootDesign(QStringLiteral("design-help"), vx::UnitSystem::Imperial, work.path(), Tab::Help);
    shootDesign(QStringLiteral("design-check-imperial"), vx::UnitSystem::Imperial, work.path(), Tab::Check);
    shootDesign(QStringLiteral("design-check-metric"), vx::UnitSystem::Metric, work.path(), Tab::Check);
    shootDesign(QStringLiteral("design-model-imperial"), vx::UnitSystem::Imperial, work.path(), Tab::Model);
    shootDesign(QStringLiteral("design-model-metric"), vx::UnitSystem::Metric, work.path(), Tab::Model);
    shootDesign(QStringLiteral("design-winding-imperial"), vx::UnitSystem::Imperial, work.path(),
                Tab::Winding);
    shootDesign(QStringLiteral("design-winding-metric"), vx::UnitSystem::Metric, work.path(), Tab::Winding);
    if (!logExample(work.path(), vx::UnitSystem::Imperial) ||
        !logExample(work.path(), vx::UnitSystem::Metric)) {
        std::fprintf(stderr, "vx-screenshots: the example's measurements could not be logged\n");
        ++g_failures;
    }
    shootDesign(QStringLiteral("design-measurements-imperial"), vx::UnitSystem::Imperial, work.path(),
                Tab::Measurements);
    shootDesign(QStringLiteral("design-measurements-metric"), vx::UnitSystem::Metric, work.path(),
                Tab::Measurements);
    shootBuildSheet(QStringLiteral("build-sheet-imperial"), vx::UnitSystem::Imperial,
                    vx::platform::Paper::Letter);
    shootBuildSheet(QStringLiteral("build-sheet-metric"), vx::UnitSystem::Metric, vx::platform::Paper::A4);
    {
        vx::windows::PicturesWindow window;
        shoot(QStringLiteral("pictures"), window);
    }
    {
        vx::windows::AboutWindow window;
        shoot(QStringLiteral("about"), window);
    }
    {
        vx::windows::UserBrowse window;
        shoot(QStringLiteral("designer-profiles"), window);
    }
    shootBandSweep(QStringLiteral("band-sweep"));
    shootReport(QStringLiteral("report-preview"), work.path());
    return g_failures == 0 ? 0 : 1;
}
