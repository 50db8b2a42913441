#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "platform/base/media_result.h"

namespace qv::platform {

// Bounds that keep a hostile or broken picture from taking the program's
// memory or time. Both memory bounds are checked from the header, before
// anything is allocated.
struct JpegLimits {
    // The decoded pixels kept (after scaling down and cutting to the part
    // asked for): a corner of a picture of any size is within it.
    int64_t maxPixels = 100'000'000;
    // A picture stored in several scans (progressive) is decoded only once
    // all of it is in memory: its coefficients, about 3 bytes a pixel for
    // colour photos (6 without chroma subsampling, 2 for grey), must fit
    // here, so 256 MiB takes some 85 million pixels. A baseline picture
    // needs none of this, whatever its size.
    long maxWorkMemory = 256L * 1024 * 1024;
    // A progressive picture with thousands of tiny scans costs minutes of CPU.
    int maxScans = 500;
};

// What a caller keeps of a picture. A holder that shows a picture unscaled
// from its corner needs only that corner; a preview needs a small copy.
struct JpegRequest {
    // Keep at most this top-left part (the whole picture when empty). Rows
    // below it are not decoded, nor columns beyond it; the rest of the file
    // is still read to its end, so a cut-off file fails as before.
    QSize keepTopLeft;
    // Decode at 1/2, 1/4 or 1/8 of the size where the picture, scaled to
    // fit this box, would need no more (natural size when empty).
    QSize fitWithin;
    // Polled while decoding and reading: once true, the work stops with an
    // error within a row of pixels or a buffer of the file.
    const std::atomic<bool>* cancel = nullptr;
};

// How loadJpegFile reads its file: the program reads 64 KiB at a time. The
// tests and the fuzz target read in small pieces too, so that the ends of the
// buffer fall inside markers and segments, and may act after each read (set
// the cancel flag at a chosen point, say).
struct JpegFileReads {
    size_t bufferBytes = 64 * 1024;
    std::function<void()> afterRead;
};

// Decodes a JPEG picture held in memory into a QImage in Format_RGB32.
// `name` is the file or resource the bytes came from; it is named in the
// error text. Grey, YCbCr, RGB, CMYK and YCCK (Adobe's inverted CMYK),
// baseline and progressive pictures are decoded; anything else, a truncated
// picture or one above the limits gives an error text, never a crash.
MediaResult<QImage> decodeJpeg(const unsigned char* data, size_t size, const QString& name,
                               const JpegLimits& limits = {});
MediaResult<QImage> decodeJpeg(const QByteArray& data, const QString& name,
                               const JpegLimits& limits = {});
MediaResult<QImage> decodeJpeg(const unsigned char* data, size_t size, const QString& name,
                               const JpegLimits& limits, const JpegRequest& request);

// Reads and decodes a JPEG file; a path starting with ":/" is a Qt resource.
// The file is read a buffer at a time, never held whole, so its size is no
// bound: what it costs is what the request keeps (and, for a progressive
// picture, its coefficients).
MediaResult<QImage> loadJpegFile(const QString& path, const JpegLimits& limits = {},
                                 const JpegRequest& request = {});
MediaResult<QImage> loadJpegFile(const QString& path, const JpegLimits& limits,
                                 const JpegRequest& request, const JpegFileReads& reads);

}  // namespace qv::platform
