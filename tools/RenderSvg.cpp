// SPDX-License-Identifier: GPL-3.0-or-later
// vx-render-svg IN.svg OUT.png WIDTH HEIGHT [HOTX HOTY]
// Renders a drawing into a transparent PNG. The optional hot spot is stored in the PNG's
// text chunks, so the cursor's hot spot travels with its picture.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 5 && argc != 7) {
        std::fprintf(stderr, "usage: %s IN.svg OUT.png WIDTH HEIGHT [HOTX HOTY]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    bool okW = false, okH = false;
    const int w = QByteArray(argv[3]).toInt(&okW);
    const int h = QByteArray(argv[4]).toInt(&okH);
    if (!renderer.isValid() || !okW || !okH || w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        std::fprintf(stderr, "%s: cannot read %s or bad size\n", argv[0], argv[1]);
        return 1;
    }
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, w, h));
    }
    if (argc == 7) {
        image.setText(QStringLiteral("HotSpotX"), QString::fromLocal8Bit(argv[5]));
        image.setText(QStringLiteral("HotSpotY"), QString::fromLocal8Bit(argv[6]));
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
