#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "platform/media_result.h"

namespace qv::platform {

// Bounds that keep a hostile or broken picture from taking the program's
// memory or time. The pixel bound is checked before any pixel is allocated.
struct JpegLimits {
    int64_t maxPixels = 100'000'000;
    // libjpeg's own working memory (a progressive picture keeps all its
    // coefficients); above it the decode fails instead of growing.
    long maxWorkMemory = 256L * 1024 * 1024;
    // A progressive picture with thousands of tiny scans costs minutes of CPU.
    int maxScans = 500;
    // Files above this are refused before they are read.
    int64_t maxFileBytes = 256LL * 1024 * 1024;
};

// What a caller keeps of a picture. A holder that shows a picture unscaled
// from its corner needs only that corner; a preview needs a small copy.
struct JpegRequest {
    // Keep at most this top-left part (the whole picture when empty). The
    // rest is still decoded, so a damaged or cut-off file fails as before.
    QSize keepTopLeft;
    // Decode at 1/2, 1/4 or 1/8 of the size where the picture, scaled to
    // fit this box, would need no more (natural size when empty).
    QSize fitWithin;
    // Polled while decoding: once true, the decode stops with an error.
    const std::atomic<bool>* cancel = nullptr;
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
MediaResult<QImage> loadJpegFile(const QString& path, const JpegLimits& limits = {},
                                 const JpegRequest& request = {});

}  // namespace qv::platform
