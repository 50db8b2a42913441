#include "platform/media/jpeg_loader.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <QFile>
#include <QIODevice>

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

void stopIfCancelled(j_common_ptr cinfo) {
    const ErrorManager* err = managerOf(cinfo);
    if (err->cancel != nullptr && err->cancel->load(std::memory_order_relaxed)) {
        fail(cinfo, kCancelled);
    }
}

// Feeds libjpeg from a file a buffer at a time, so that a picture of any
// size costs the buffer, not the file. libjpeg's own memory source serves
// pictures already in memory.
struct FileSource {
    explicit FileSource(const JpegFileReads& reads)
        : buffer(std::max<size_t>(reads.bufferBytes, 2)), afterRead(reads.afterRead) {}
    jpeg_source_mgr pub{};
    QIODevice* device = nullptr;
    std::vector<JOCTET> buffer;
    std::function<void()> afterRead;
};

void initFileSource(j_decompress_ptr) {}

boolean fillFileBuffer(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<FileSource*>(cinfo->src);
    stopIfCancelled(reinterpret_cast<j_common_ptr>(cinfo));
    const qint64 n = src->device->read(reinterpret_cast<char*>(src->buffer.data()),
                                       static_cast<qint64>(src->buffer.size()));
    if (src->afterRead) {
        src->afterRead();
    }
    if (n < 0) {
        ERREXIT(cinfo, JERR_FILE_READ);
    }
    if (n == 0) {
        // As libjpeg's own sources do: warn (which fails, see onMessage),
        // and should the warning return, end the data with a fake EOI.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        src->pub.next_input_byte = src->buffer.data();
        src->pub.bytes_in_buffer = 2;
        return TRUE;
    }
    src->pub.next_input_byte = src->buffer.data();
    src->pub.bytes_in_buffer = static_cast<size_t>(n);
    return TRUE;
}

void skipFileData(j_decompress_ptr cinfo, long count) {
    jpeg_source_mgr* src = cinfo->src;
    if (count <= 0) {
        return;
    }
    auto left = static_cast<size_t>(count);
    while (left > src->bytes_in_buffer) {
        left -= src->bytes_in_buffer;
        src->bytes_in_buffer = 0;
        (*src->fill_input_buffer)(cinfo);
    }
    src->next_input_byte += left;
    src->bytes_in_buffer -= left;
}

void termFileSource(j_decompress_ptr) {}

void useFileSource(j_decompress_ptr cinfo, FileSource* src, QIODevice* device) {
    src->pub.init_source = initFileSource;
    src->pub.fill_input_buffer = fillFileBuffer;
    src->pub.skip_input_data = skipFileData;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = termFileSource;
    src->pub.next_input_byte = nullptr;
    src->pub.bytes_in_buffer = 0;
    src->device = device;
    cinfo->src = &src->pub;
}

// Where the compressed bytes come from: memory, or a file through `file`.
struct Input {
    const unsigned char* data = nullptr;
    size_t size = 0;
    FileSource* file = nullptr;
    QIODevice* device = nullptr;
};

bool readHeader(j_decompress_ptr cinfo, ErrorManager* err, const Input& in) {
    if (setjmp(err->jump) != 0) {
        return false;
    }
    if (in.file != nullptr) {
        useFileSource(cinfo, in.file, in.device);
    } else {
        jpeg_mem_src(cinfo, in.data, static_cast<unsigned long>(in.size));
    }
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

// The next byte of the compressed data; at its end the source fails the
// decode as a premature end.
int nextByte(j_decompress_ptr cinfo) {
    jpeg_source_mgr* src = cinfo->src;
    if (src->bytes_in_buffer == 0) {
        stopIfCancelled(reinterpret_cast<j_common_ptr>(cinfo));
        (*src->fill_input_buffer)(cinfo);
    }
    --src->bytes_in_buffer;
    return *src->next_input_byte++;
}

// Passes over entropy-coded data (with its stuffed zero bytes) and fill
// bytes to the next marker, and returns its code.
int nextMarker(j_decompress_ptr cinfo) {
    jpeg_source_mgr* src = cinfo->src;
    for (;;) {
        stopIfCancelled(reinterpret_cast<j_common_ptr>(cinfo));
        if (src->bytes_in_buffer == 0) {
            (*src->fill_input_buffer)(cinfo);
        }
        const auto* ff = static_cast<const JOCTET*>(
            std::memchr(src->next_input_byte, 0xFF, src->bytes_in_buffer));
        if (ff == nullptr) {
            src->next_input_byte += src->bytes_in_buffer;
            src->bytes_in_buffer = 0;
            continue;
        }
        const auto passed = static_cast<size_t>(ff - src->next_input_byte) + 1;
        src->next_input_byte += passed;
        src->bytes_in_buffer -= passed;
        int c = 0;
        do {
            c = nextByte(cinfo);
        } while (c == 0xFF);
        if (c != 0) {
            return c;
        }
    }
}

// Reads the rest of a picture whose decode stopped early, without decoding
// it, up to its end marker: a file that breaks off is refused all the same,
// at the cost of reading it rather than of decoding it.
bool readToEnd(j_decompress_ptr cinfo, ErrorManager* err) {
    if (setjmp(err->jump) != 0) {
        return false;
    }
    if (jpeg_input_complete(cinfo)) {
        return true;
    }
    // The entropy decoder may have met a marker already.
    int marker = cinfo->unread_marker;
    for (;; marker = 0) {
        if (marker == 0) {
            marker = nextMarker(cinfo);
        }
        if (marker == JPEG_EOI) {
            return true;
        }
        const bool standalone = (marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7) ||
                                marker == 0xD8 /* SOI */ || marker == 0x01 /* TEM */;
        if (standalone) {
            continue;
        }
        // A marker segment (tables, another scan's header): its length
        // counts the two length bytes.
        const int high = nextByte(cinfo);
        const long length = (static_cast<long>(high) << 8) | nextByte(cinfo);
        if (length < 2) {
            fail(reinterpret_cast<j_common_ptr>(cinfo), JERR_BAD_LENGTH);
        }
        (*cinfo->src->skip_input_data)(cinfo, length - 2);
    }
}

// Decodes the rows and columns that the image has room for; the rows below
// are left undecoded, and the rest of the file is only read.
bool decodeRows(j_decompress_ptr cinfo, ErrorManager* err, unsigned char* bits, size_t stride,
                QSize kept) {
    if (setjmp(err->jump) != 0) {
        return false;
    }
    const bool cmyk = isCmyk(cinfo);
    // A picture in several scans is read whole here (its coefficients
    // within maxWorkMemory); one in a single scan is read as its rows are.
    jpeg_start_decompress(cinfo);
    const auto keptWidth = static_cast<JDIMENSION>(kept.width());
    const auto keptHeight = static_cast<JDIMENSION>(kept.height());
    if (keptWidth < cinfo->output_width) {
        // Columns beyond are not transformed, nor upsampled: the output
        // becomes the kept width (the entropy decoder still reads them).
        JDIMENSION xoffset = 0;
        JDIMENSION width = keptWidth;
        jpeg_crop_scanline(cinfo, &xoffset, &width);
    }
    const bool direct = !cmyk && keptWidth == cinfo->output_width;
    JSAMPARRAY scratch = nullptr;
    if (!direct) {
        scratch = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                              cinfo->output_width * 4, 1);
    }
    while (cinfo->output_scanline < keptHeight) {
        unsigned char* line = bits + stride * cinfo->output_scanline;
        if (direct) {
            JSAMPROW row = line;
            jpeg_read_scanlines(cinfo, &row, 1);
            continue;
        }
        jpeg_read_scanlines(cinfo, scratch, 1);
        if (cmyk) {
            cmykToRgb32(scratch[0], keptWidth, cinfo->saw_Adobe_marker,
                        reinterpret_cast<uint32_t*>(line));
        } else {
            std::memcpy(line, scratch[0], static_cast<size_t>(keptWidth) * 4);
        }
    }
    if (cinfo->output_scanline < cinfo->output_height) {
        return readToEnd(cinfo, err);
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
        case JERR_FILE_READ:
            return QStringLiteral("the file cannot be read");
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

int64_t mib(int64_t bytes) {
    return (bytes + (1 << 20) - 1) >> 20;
}

// The whole-image coefficient buffer that libjpeg allocates for a picture in
// several scans (one 64-coefficient block of 2-byte values per 8 x 8 pixels
// of each component, rounded up to whole sampling units).
int64_t coefficientBytes(j_decompress_ptr cinfo) {
    int64_t blocks = 0;
    for (int c = 0; c < cinfo->num_components; ++c) {
        const jpeg_component_info& comp = cinfo->comp_info[c];
        const auto roundUp = [](int64_t n, int64_t unit) { return (n + unit - 1) / unit * unit; };
        blocks += roundUp(comp.width_in_blocks, comp.h_samp_factor) *
                  roundUp(comp.height_in_blocks, comp.v_samp_factor);
    }
    return blocks * static_cast<int64_t>(sizeof(JBLOCK));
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
        // The coefficients are checked against the bound before they are
        // asked for, with a clear text; libjpeg's own limit, with room for
        // its row buffers, is the backstop.
        cinfo.mem->max_memory_to_use = limits.maxWorkMemory + 32L * 1024 * 1024;
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

MediaResult<QImage> decode(const Input& in, const QString& name, const JpegLimits& limits,
                           const JpegRequest& request) {
    using Result = MediaResult<QImage>;
    // The decompressor and the image are created before, and outlive, every
    // setjmp inside readHeader, prepareOutput and decodeRows.
    Decompressor d(limits, request.cancel);
    QImage image;
    if (!readHeader(&d.cinfo, &d.err, in)) {
        return Result::failure(failureText(name, reason(d.err)));
    }
    const int64_t w = d.cinfo.image_width;
    const int64_t h = d.cinfo.image_height;
    if (jpeg_has_multiple_scans(&d.cinfo)) {
        const int64_t need = coefficientBytes(&d.cinfo);
        if (need > limits.maxWorkMemory) {
            return Result::failure(failureText(
                name,
                QStringLiteral("it is %1 of %2 x %3 pixels, which is decoded only with "
                               "all of it in memory at once: %4 MiB, more memory than the "
                               "%5 MiB allowed (a baseline picture may be of any size)")
                    .arg(d.cinfo.progressive_mode ? QStringLiteral("a progressive picture")
                                                  : QStringLiteral("a picture in several scans"))
                    .arg(w)
                    .arg(h)
                    .arg(mib(need))
                    .arg(mib(limits.maxWorkMemory))));
        }
    }
    const unsigned denom = scaleDenominator(w, h, request.fitWithin);
    if (!prepareOutput(&d.cinfo, &d.err, denom)) {
        return Result::failure(failureText(name, reason(d.err)));
    }
    QSize kept(static_cast<int>(d.cinfo.output_width), static_cast<int>(d.cinfo.output_height));
    if (!request.keepTopLeft.isEmpty()) {
        kept = kept.boundedTo(request.keepTopLeft);
    }
    if (static_cast<int64_t>(kept.width()) * kept.height() > limits.maxPixels) {
        const QString allowed = QStringLiteral("the %1 million allowed")
                                    .arg(static_cast<double>(limits.maxPixels) / 1e6);
        return Result::failure(failureText(
            name, denom == 1
                      ? QStringLiteral("the picture is %1 x %2 pixels, more than %3")
                            .arg(w)
                            .arg(h)
                            .arg(allowed)
                      : QStringLiteral("the picture is %1 x %2 pixels: even at 1/%3 of its size "
                                       "more than %4")
                            .arg(w)
                            .arg(h)
                            .arg(denom)
                            .arg(allowed)));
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

}  // namespace

MediaResult<QImage> decodeJpeg(const unsigned char* data, size_t size, const QString& name,
                               const JpegLimits& limits) {
    return decodeJpeg(data, size, name, limits, JpegRequest{});
}

MediaResult<QImage> decodeJpeg(const unsigned char* data, size_t size, const QString& name,
                               const JpegLimits& limits, const JpegRequest& request) {
    Input in;
    in.data = data;
    in.size = size;
    return decode(in, name, limits, request);
}

MediaResult<QImage> decodeJpeg(const QByteArray& data, const QString& name,
                               const JpegLimits& limits) {
    return decodeJpeg(reinterpret_cast<const unsigned char*>(data.constData()),
                      static_cast<size_t>(data.size()), name, limits);
}

MediaResult<QImage> loadJpegFile(const QString& path, const JpegLimits& limits,
                                 const JpegRequest& request) {
    return loadJpegFile(path, limits, request, JpegFileReads{});
}

MediaResult<QImage> loadJpegFile(const QString& path, const JpegLimits& limits,
                                 const JpegRequest& request, const JpegFileReads& reads) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return MediaResult<QImage>::failure(failureText(
            path, QStringLiteral("the file cannot be opened (%1)").arg(file.errorString())));
    }
    // The buffer is the source's, next to the decompressor rather than on
    // the stack of any function that libjpeg may leave by longjmp.
    const auto source = std::make_unique<FileSource>(reads);
    Input in;
    in.file = source.get();
    in.device = &file;
    return decode(in, path, limits, request);
}

}  // namespace qv::platform
