// libFuzzer target: a picture file of the user's, read the way the program
// reads it: loadJpegFile with the picture window's request (the holders'
// top-left corner, rows below it not decoded) and with the open-picture
// dialog's preview (a small copy), each through the program's 64 KiB buffer
// and through small pieces (so that buffer ends fall inside markers and
// segments), and once cancelled after a read the input chooses. Each must
// give a picture within its request or an error naming the file, never a
// crash, a hang or a read outside the buffer.
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "exercise/relaxation_picture.h"
#include "platform/dialogs/picture_preview.h"
#include "platform/media/jpeg_loader.h"

namespace {

using qv::platform::JpegFileReads;
using qv::platform::MediaResult;

// The input as a file: a memory file, rewritten for each input.
QString inputFile(const uint8_t* data, size_t size) {
    static const int fd = memfd_create("fuzz.jpg", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 ||
        (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))) {
        __builtin_trap();
    }
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

void check(const MediaResult<QImage>& result, const QString& path, QSize bound) {
    if (!result.ok()) {
        if (!result.error().contains(path)) {
            __builtin_trap();
        }
        return;
    }
    const QImage& img = result.value();
    if (img.isNull() || img.format() != QImage::Format_RGB32 ||
        (!bound.isEmpty() && (img.width() > bound.width() || img.height() > bound.height()))) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = inputFile(data, size);
    // The input's length chooses the small pieces and the read to cancel at,
    // so every seed is tried with several of each as the fuzzer grows it.
    const JpegFileReads pieces{1 + size % 61, {}};
    const size_t cancelAt = 1 + size % 5;

    check(qv::decodeRelaxationPicture(path, nullptr), path, qv::kLargestPictureHolder);
    check(qv::decodeRelaxationPicture(path, nullptr, pieces), path, qv::kLargestPictureHolder);
    check(qv::platform::PicturePreview::decode(path, nullptr), path, {});
    check(qv::platform::PicturePreview::decode(path, nullptr, pieces), path, {});

    std::atomic<bool> cancel{false};
    size_t reads = 0;
    const JpegFileReads cancelling{pieces.bufferBytes, [&] {
                                       if (++reads == cancelAt) {
                                           cancel.store(true);
                                       }
                                   }};
    // Once cancelled, the file is read no further.
    check(qv::decodeRelaxationPicture(path, &cancel, cancelling), path, qv::kLargestPictureHolder);
    if (reads > cancelAt) {
        __builtin_trap();
    }
    cancel.store(false);
    reads = 0;
    check(qv::platform::PicturePreview::decode(path, &cancel, cancelling), path, {});
    if (reads > cancelAt) {
        __builtin_trap();
    }
    return 0;
}
