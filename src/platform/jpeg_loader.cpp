#include "platform/jpeg_loader.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <QFile>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace qv::platform {
namespace {

// libjpeg reports fatal errors by calling error_exit, which must not return.
// We leave through longjmp back to the function that called libjpeg; those
// functions hold only plain C data, so no destructor is skipped.
struct ErrorManager {
    jpeg_error_mgr pub;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    int maxScans;
    const std::atomic<bool>* cancel;
    int code;  // libjpeg's message code of the failure, or one of ours below
    char message[JMSG_LENGTH_MAX];
};

constexpr int kTooManyScans = -1000;
constexpr int kCancelled = -1001;

ErrorManager* managerOf(j_common_ptr cinfo) {
    return reinterpret_cast<ErrorManager*>(cinfo->err);
}

[[noreturn]] void fail(j_common_ptr cinfo, int code) {
    ErrorManager* err = managerOf(cinfo);
    err->code = code;
    if (code != kTooManyScans && code != kCancelled) {
        (*cinfo->err->format_message)(cinfo, err->message);
    }
    std::longjmp(err->jump, 1);
}

void onError(j_common_ptr cinfo) {
    fail(cinfo, cinfo->err->msg_code);
}

// Warnings are ignored (many pictures in the wild carry stray bytes), except
// a premature end: libjpeg would pad the picture with grey, we refuse it.
void onMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
        fail(cinfo, JWRN_JPEG_EOF);
    }
}

void onProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    const ErrorManager* err = managerOf(cinfo);
    if (d->input_scan_number > err->maxScans) {
        fail(cinfo, kTooManyScans);
    }
    if (err->cancel != nullptr && err->cancel->load(std::memory_order_relaxed)) {
        fail(cinfo, kCancelled);
    }
}

bool readHeader(j_decompress_ptr cinfo, ErrorManager* err, const unsigned char* data,
                unsigned long size) {
    if (setjmp(err->jump) != 0) {
        return false;
    }
    jpeg_mem_src(cinfo, data, size);
    jpeg_read_header(cinfo, TRUE);
    return true;
}

// Photoshop writes CMYK inverted (0 = full ink) and marks it with the Adobe
// segment; without the marker the values are taken as plain CMYK.
void cmykToRgb32(const JSAMPLE* in, unsigned width, bool inverted, uint32_t* out) {
    for (unsigned x = 0; x < width; ++x, in += 4) {
        unsigned c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[x] = 0xff000000u | ((c * k / 255) << 16) | ((m * k / 255) << 8) | (y * k / 255);
    }
}

bool isCmyk(j_decompress_ptr cinfo) {
    return cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
}

// The largest of 1, 2, 4 and 8 by which the picture can be divided and still
// be no smaller than its copy scaled to fit the box.
unsigned scaleDenominator(int64_t width, int64_t height, QSize box) {
    if (box.isEmpty()) {
        return 1;
    }
    const double scale = std::min(static_cast<double>(box.width()) / static_cast<double>(width),
                                  static_cast<double>(box.height()) / static_cast<double>(height));
    unsigned denom = 1;
    while (denom < 8 && scale * denom * 2 <= 1.0) {
        denom *= 2;
    }
    return denom;
}

// Sets the output's colour space and scale; the output size is then known.
bool prepareOutput(j_decompress_ptr cinfo, ErrorManager* err, unsigned denom) {
    if (setjmp(err->jump) != 0) {
        return false;
    }
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    const J_COLOR_SPACE rgb32 = JCS_EXT_BGRA;
#else
    const J_COLOR_SPACE rgb32 = JCS_EXT_ARGB;
#endif
    cinfo->out_color_space = isCmyk(cinfo) ? JCS_CMYK : rgb32;
    cinfo->scale_num = 1;
    cinfo->scale_denom = denom;
    jpeg_calc_output_dimensions(cinfo);
    return true;
}

// Decodes every row; the rows and columns that the image has room for are kept.
bool decodeRows(j_decompress_ptr cinfo, ErrorManager* err, unsigned char* bits, size_t stride,
                QSize kept) {
    if (setjmp(err->jump) != 0) {
        return false;
    }
    const bool cmyk = isCmyk(cinfo);
    jpeg_start_decompress(cinfo);
    const auto keptWidth = static_cast<JDIMENSION>(kept.width());
    const auto keptHeight = static_cast<JDIMENSION>(kept.height());
    const bool direct =
        !cmyk && keptWidth == cinfo->output_width && keptHeight == cinfo->output_height;
    JSAMPARRAY scratch = nullptr;
    if (!direct) {
        scratch = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                              cinfo->output_width * 4, 1);
    }
    while (cinfo->output_scanline < cinfo->output_height) {
        const JDIMENSION y = cinfo->output_scanline;
        unsigned char* line = y < keptHeight ? bits + stride * y : nullptr;
        if (direct) {
            JSAMPROW row = line;
            jpeg_read_scanlines(cinfo, &row, 1);
            continue;
        }
        jpeg_read_scanlines(cinfo, scratch, 1);
        if (line == nullptr) {
            continue;
        }
        if (cmyk) {
            cmykToRgb32(scratch[0], keptWidth, cinfo->saw_Adobe_marker,
                        reinterpret_cast<uint32_t*>(line));
        } else {
            std::memcpy(line, scratch[0], static_cast<size_t>(keptWidth) * 4);
        }
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

QString reason(const ErrorManager& err) {
    switch (err.code) {
        case JERR_NO_SOI:
        case JERR_INPUT_EMPTY:
            return QStringLiteral("it is not a JPEG picture");
        case JWRN_JPEG_EOF:
            return QStringLiteral("the file ends before the picture is complete");
        case kCancelled:
            return QStringLiteral("reading it was stopped");
        case kTooManyScans:
            return QStringLiteral("the picture has more than %1 progressive scans")
                .arg(err.maxScans);
        case JERR_OUT_OF_MEMORY:
        case JERR_NO_BACKING_STORE:
        case JERR_TFILE_CREATE:
        case JERR_VIRTUAL_BUG:
            return QStringLiteral("decoding it needs more memory than is allowed");
        default:
            return QStringLiteral("the picture is damaged (%1)")
                .arg(QString::fromLatin1(err.message));
    }
}

QString failureText(const QString& name, const QString& why) {
    return QStringLiteral("Cannot show the picture \"%1\": %2.").arg(name, why);
}

// Owns the decompressor so that every way out of decodeJpeg releases it.
struct Decompressor {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    Decompressor(const JpegLimits& limits, const std::atomic<bool>* cancel) {
        cinfo.err = jpeg_std_error(&err.pub);
        err.pub.error_exit = onError;
        err.pub.emit_message = onMessage;
        err.progress.progress_monitor = onProgress;
        err.maxScans = limits.maxScans;
        err.cancel = cancel;
        jpeg_create_decompress(&cinfo);
        cinfo.progress = &err.progress;
        cinfo.mem->max_memory_to_use = limits.maxWorkMemory;
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

}  // namespace

MediaResult<QImage> decodeJpeg(const unsigned char* data, size_t size, const QString& name,
                               const JpegLimits& limits) {
    return decodeJpeg(data, size, name, limits, JpegRequest{});
}

MediaResult<QImage> decodeJpeg(const unsigned char* data, size_t size, const QString& name,
                               const JpegLimits& limits, const JpegRequest& request) {
    using Result = MediaResult<QImage>;
    // The decompressor and the image are created before, and outlive, every
    // setjmp inside readHeader, prepareOutput and decodeRows.
    Decompressor d(limits, request.cancel);
    QImage image;
    if (!readHeader(&d.cinfo, &d.err, data, size)) {
        return Result::failure(failureText(name, reason(d.err)));
    }
    const int64_t w = d.cinfo.image_width;
    const int64_t h = d.cinfo.image_height;
    if (w * h > limits.maxPixels) {
        return Result::failure(failureText(
            name, QStringLiteral("the picture is %1 x %2 pixels, more than the %3 million allowed")
                      .arg(w)
                      .arg(h)
                      .arg(static_cast<double>(limits.maxPixels) / 1e6)));
    }
    if (!prepareOutput(&d.cinfo, &d.err, scaleDenominator(w, h, request.fitWithin))) {
        return Result::failure(failureText(name, reason(d.err)));
    }
    QSize kept(static_cast<int>(d.cinfo.output_width), static_cast<int>(d.cinfo.output_height));
    if (!request.keepTopLeft.isEmpty()) {
        kept = kept.boundedTo(request.keepTopLeft);
    }
    image = QImage(kept, QImage::Format_RGB32);
    if (image.isNull()) {
        return Result::failure(
            failureText(name, QStringLiteral("there is not enough memory for its pixels")));
    }
    if (!decodeRows(&d.cinfo, &d.err, image.bits(), static_cast<size_t>(image.bytesPerLine()),
                    kept)) {
        return Result::failure(failureText(name, reason(d.err)));
    }
    return image;
}

MediaResult<QImage> decodeJpeg(const QByteArray& data, const QString& name,
                               const JpegLimits& limits) {
    return decodeJpeg(reinterpret_cast<const unsigned char*>(data.constData()),
                      static_cast<size_t>(data.size()), name, limits);
}

MediaResult<QImage> loadJpegFile(const QString& path, const JpegLimits& limits,
                                 const JpegRequest& request) {
    using Result = MediaResult<QImage>;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Result::failure(failureText(
            path, QStringLiteral("the file cannot be opened (%1)").arg(file.errorString())));
    }
    const qint64 size = file.size();
    if (size > limits.maxFileBytes) {
        return Result::failure(failureText(
            path, QStringLiteral("the file is larger than %1 MiB").arg(limits.maxFileBytes >> 20)));
    }
    // Mapping spares a copy of the compressed bytes; resources and special
    // files that cannot be mapped are read.
    if (size > 0) {
        if (const uchar* mapped = file.map(0, size)) {
            return decodeJpeg(mapped, static_cast<size_t>(size), path, limits, request);
        }
    }
    const QByteArray bytes = file.read(limits.maxFileBytes + 1);
    if (bytes.size() > limits.maxFileBytes) {
        return Result::failure(failureText(
            path, QStringLiteral("the file is larger than %1 MiB").arg(limits.maxFileBytes >> 20)));
    }
    return decodeJpeg(reinterpret_cast<const unsigned char*>(bytes.constData()),
                      static_cast<size_t>(bytes.size()), path, limits, request);
}

}  // namespace qv::platform
