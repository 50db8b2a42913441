// Writes a small seed corpus for the fuzz targets: JPEG pictures of each
// kind the loader reads and AVI files with each kind of index.
#include <cstdio>

#include <QDir>

#include "media_testkit.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds JPEG_DIR AVI_DIR\n");
        return 2;
    }
    using namespace qv::test;
    const QString jpegDir = QString::fromLocal8Bit(argv[1]);
    const QString aviDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(jpegDir);
    QDir().mkpath(aviDir);
    const QImage small = numberedFrame(0x5a5a, 32, 24);
    int n = 0;
    for (JpegKind k :
         {JpegKind::Baseline, JpegKind::Progressive, JpegKind::Grey, JpegKind::AdobeCmyk}) {
        writeFile(QStringLiteral("%1/seed%2.jpg").arg(jpegDir).arg(n++), encodeJpeg(small, k, 50));
    }
    // Larger than the picture window's corner and the preview's box: the
    // rows below the corner are skipped, the preview scaled in the decoder.
    const QImage large = numberedFrame(7, 840, 600);
    for (JpegKind k : {JpegKind::Baseline, JpegKind::Progressive}) {
        writeFile(QStringLiteral("%1/seed%2.jpg").arg(jpegDir).arg(n++), encodeJpeg(large, k, 5));
    }
    AviRecipe recipe;
    recipe.width = 16;
    recipe.height = 8;
    writeFile(aviDir + "/relative.avi", numberedAvi(3, recipe));
    recipe.absoluteIndex = true;
    writeFile(aviDir + "/absolute.avi", numberedAvi(3, recipe));
    recipe.index = false;
    writeFile(aviDir + "/no_index.avi", numberedAvi(3, recipe));
    return 0;
}
