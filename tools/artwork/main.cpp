// Paints every picture the program embeds and writes it under the given
// res/ folder; with --sheets DIR also writes contact sheets to look at.
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "app_icon.h"
#include "contact_sheets.h"
#include "image_output.h"
#include "lake_shore.h"
#include "mountain_river.h"
#include "skin_background.h"
#include "skin_geometry.h"
#include "skin_pictures.h"

namespace {

using namespace qv::artwork;

// Must run after the QGuiApplication exists, since fonts depend on it, and before writeAll, so
// that a missing font stops the run with no file written.
void requireFont() {
    // Another family would change the labels from machine to machine.
    QFont font(QStringLiteral("DejaVu Sans"));
    // Qt silently substitutes another font for a missing one; QFontInfo reports the family really
    // in use, while QFont would just repeat the requested name.
    if (QFontInfo(font).family() != QStringLiteral("DejaVu Sans")) {
        throw std::runtime_error("the DejaVu Sans font is not installed (fonts-dejavu-core)");
    }
}

void writeAll(const QString& root) {
    const SkinPalette palette;
    const QImage background = paintSkinBackground(palette);
    writeJpeg(root, QStringLiteral("skin/background.jpg"), background, kBackgroundSize);
    // Takes the background as painted in memory, not the JPEG written above, so no compression
    // loss is passed on.
    writeSkinPictures(root, background, palette);

    writePng(root, QStringLiteral("icons/tray_normal.png"), trayIcon(false), QSize(16, 16));
    writePng(root, QStringLiteral("icons/tray_alternate.png"), trayIcon(true), QSize(16, 16));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        writePng(root, QStringLiteral("icons/quorvalent-%1.png").arg(size), appIcon(size),
                 QSize(size, size));
    }
    writeText(root, QStringLiteral("icons/quorvalent.svg"), appIconSvg());

    writeJpeg(root, QStringLiteral("pictures/frame_picture.jpg"), paintMountainRiver(),
              QSize(398, 223));
    writeJpeg(root, QStringLiteral("pictures/window_picture.jpg"), paintLakeShore(),
              QSize(768, 512));
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Read from the application, not argv, so that options Qt handles itself, such as -platform,
    // are not counted. The first entry is the program's name: "res" alone makes two, and "res
    // --sheets" makes three and is refused.
    const QStringList args = app.arguments();
    if (args.size() != 2 && !(args.size() == 4 && args[2] == QStringLiteral("--sheets"))) {
        std::fprintf(stderr, "usage: qv_artwork RES_DIR [--sheets DIR]\n");
        return 2;
    }
    try {
        requireFont();
        writeAll(args[1]);
        if (args.size() == 4) {
            // Comes last because it is given the folder that writeAll has just filled.
            writeContactSheets(args[1], args[3]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qv_artwork: %s\n", e.what());
        return 1;
    }
    return 0;
}
