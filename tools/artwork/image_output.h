#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace qv::artwork {

// Writes one picture under the output root, creating folders as needed. The
// size is checked against the one the program expects; a mismatch or a failed
// write throws std::runtime_error, so a broken run never leaves a wrong file
// unnoticed.
void writeJpeg(const QString& root, const QString& path, const QImage& image, QSize expected);
void writePng(const QString& root, const QString& path, const QImage& image, QSize expected);
void writeText(const QString& root, const QString& path, const QByteArray& text);

}  // namespace qv::artwork
