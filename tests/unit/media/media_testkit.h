#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QString>

// Builds the media files the media tests and the benchmark read: JPEG
// pictures encoded with libjpeg and AVI files whose frames show their own
// number as blocks that survive JPEG compression.
namespace qv::test {

// A frame of the given size whose number (0..65535) is drawn as 16 black or
// white blocks in two rows of eight.
QImage numberedFrame(int number, int width = 160, int height = 120);
// Reads the number back from a picture made by numberedFrame (after JPEG
// compression and drawing); -1 when the picture holds no such pattern.
int frameNumberOf(const QImage& image);

enum class JpegKind { Baseline, Progressive, Grey, AdobeCmyk };
QByteArray encodeJpeg(const QImage& image, JpegKind kind = JpegKind::Baseline, int quality = 85);

// Writes a colour JPEG file row by row, so that a picture of any size costs
// one row (a progressive one: its coefficients, as in any encoder). `row`
// fills the RGB bytes of row y. Returns false when the file cannot be written.
using RgbRow = std::function<void(int y, unsigned char* rgb)>;
bool writeJpegRows(const QString& path, int width, int height, const RgbRow& row,
                   JpegKind kind = JpegKind::Baseline, int quality = 85);

struct AviRecipe {
    uint32_t microSecPerFrame = 31250;
    uint32_t scale = 1;
    uint32_t rate = 32;
    uint32_t compression = 0x47504a4d;  // "MJPG"
    bool index = true;
    bool absoluteIndex = false;
    int width = 160;
    int height = 120;
};
// A RIFF AVI with one video stream holding `frames` as "00dc" chunks and,
// if asked, an idx1 index after the frame data.
QByteArray buildAvi(const std::vector<QByteArray>& frames, const AviRecipe& recipe = {});
// An AVI of `count` numbered frames, 0 to count - 1.
QByteArray numberedAvi(int count, const AviRecipe& recipe = {});

// Writes bytes to a file; returns false on failure.
bool writeFile(const QString& path, const QByteArray& bytes);

}  // namespace qv::test
