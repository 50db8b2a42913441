// libFuzzer target: the AVI reader on arbitrary bytes must return a layout
// whose every frame lies inside the buffer, or an error text naming the file.
#include <cstddef>
#include <cstdint>

#include "platform/media/avi_reader.h"
#include "platform/media/jpeg_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const unsigned char> bytes(data, size);
    const auto result = qv::platform::parseAvi(bytes, QStringLiteral("fuzz.avi"));
    if (!result.ok()) {
        if (!result.error().contains(QStringLiteral("fuzz.avi"))) {
            __builtin_trap();
        }
        return 0;
    }
    const auto& layout = result.value();
    if (layout.frames.empty() || !(layout.framePeriodMs >= 1)) {
        __builtin_trap();
    }
    unsigned sum = 0;
    for (const auto& f : layout.frames) {
        if (f.offset > size || f.size > size - f.offset) {
            __builtin_trap();
        }
        // Touch the first and last byte, so AddressSanitizer sees any over-read.
        if (f.size > 0) {
            sum += data[f.offset] + data[f.offset + f.size - 1];
        }
    }
    // The first frame goes on to the decoder, as the player would send it.
    const auto& first = layout.frames.front();
    qv::platform::JpegLimits limits;
    limits.maxPixels = 4'000'000;
    (void)qv::platform::decodeJpeg(data + first.offset, first.size, QStringLiteral("frame"),
                                   limits);
    return static_cast<int>(sum & 0);
}
