// libFuzzer target: a video file, opened and read the way the player does
// (AviReader::open, then each frame read from the file), and then cut short
// under the open reader as an interrupted copy over it would. The layout must
// agree with the parse of the same bytes in memory, every frame must read back
// as the bytes at its place in the file, and after the cut the frames past it
// must fail with a text naming the file while the ones before still read;
// never a crash, a signal or a read outside the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/media/avi_reader.h"
#include "platform/media/jpeg_loader.h"

namespace {

// The input as a file: a memory file, rewritten for each input.
int inputFile(const uint8_t* data, size_t size) {
    static const int fd = memfd_create("fuzz.avi", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 ||
        (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))) {
        __builtin_trap();
    }
    return fd;
}

bool sameBytes(const QByteArray& read, const uint8_t* data, uint64_t offset) {
    return read.isEmpty() || std::memcmp(read.constData(), data + offset, read.size()) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = inputFile(data, size);
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    const auto opened = qv::platform::AviReader::open(path);
    const auto parsed = qv::platform::parseAvi({data, size}, path);
    if (opened.ok() != parsed.ok()) {
        __builtin_trap();
    }
    if (!opened.ok()) {
        if (!opened.error().contains(path) || opened.error() != parsed.error()) {
            __builtin_trap();
        }
        return 0;
    }
    const auto& reader = *opened.value();
    const auto& frames = reader.layout().frames;
    if (frames.empty() || !(reader.layout().framePeriodMs >= 1) ||
        frames.size() != parsed.value().frames.size()) {
        __builtin_trap();
    }
    for (int i = 0; i < reader.frameCount(); ++i) {
        const auto& f = frames[static_cast<size_t>(i)];
        const auto& g = parsed.value().frames[static_cast<size_t>(i)];
        if (f.offset != g.offset || f.size != g.size || f.offset > size ||
            f.size > size - f.offset) {
            __builtin_trap();
        }
        const auto bytes = reader.readFrame(i);
        if (!bytes.ok() || static_cast<uint64_t>(bytes.value().size()) != f.size ||
            !sameBytes(bytes.value(), data, f.offset)) {
            __builtin_trap();
        }
    }
    // The first and the last frame go on to the decoder, as the player sends them.
    qv::platform::JpegLimits limits;
    limits.maxPixels = 4'000'000;
    for (const int i : {0, reader.frameCount() - 1}) {
        const auto bytes = reader.readFrame(i);
        (void)qv::platform::decodeJpeg(bytes.value(), QStringLiteral("frame"), limits);
    }

    // Cut short under the reader, where a byte of the input says.
    const uint64_t cut = size * data[size / 3] / 256;
    if (ftruncate(fd, static_cast<off_t>(cut)) != 0) {
        __builtin_trap();
    }
    for (int i = 0; i < reader.frameCount(); ++i) {
        const auto& f = frames[static_cast<size_t>(i)];
        const auto bytes = reader.readFrame(i);
        const bool whole = f.size == 0 || f.offset + f.size <= cut;
        if (bytes.ok() != whole || (whole && !sameBytes(bytes.value(), data, f.offset)) ||
            (!whole && !bytes.error().contains(path))) {
            __builtin_trap();
        }
    }
    return 0;
}
