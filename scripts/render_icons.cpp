// Build helper: writes the program's icon as the PNGs a desktop's icon theme
// looks up, OUT/hicolor/<n>x<n>/apps/korvo32.png, from the very drawing the
// window icon is made of, so the menu entry and the window never differ.
// Usage: korvo32_icons OUT SIZE...

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt/images.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT SIZE...\n", argv[0]);
        return 2;
    }
    // A build machine has no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (*end != '\0' || size < 1 || size > 1024) {
            std::fprintf(stderr, "korvo32_icons: not a size: %s\n", argv[i]);
            return 2;
        }
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(out).arg(size);
        const QString file = dir + QStringLiteral("/korvo32.png");
        const QPixmap pm = k32::qt::namedImage("korvo32", QSize(int(size), int(size)));
        if (pm.isNull() || !QDir().mkpath(dir) || !pm.save(file, "PNG")) {
            std::fprintf(stderr, "korvo32_icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
