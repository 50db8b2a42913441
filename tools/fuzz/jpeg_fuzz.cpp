// libFuzzer target: the JPEG loader on arbitrary bytes must return a picture
// or an error text, never crash, hang or read outside the buffer.
#include <cstddef>
#include <cstdint>

#include "platform/media/jpeg_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qv::platform::JpegLimits limits;
    limits.maxPixels = 4'000'000;  // the same check as in use, at a size that keeps the pace up
    limits.maxWorkMemory = 64L * 1024 * 1024;
    const auto result = qv::platform::decodeJpeg(data, size, QStringLiteral("fuzz.jpg"), limits);
    if (result.ok()) {
        const QImage& img = result.value();
        if (img.isNull() || img.format() != QImage::Format_RGB32) {
            __builtin_trap();
        }
    } else if (!result.error().contains(QStringLiteral("fuzz.jpg"))) {
        __builtin_trap();
    }
    return 0;
}
