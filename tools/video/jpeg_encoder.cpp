/*
 * Turns a QImage into JPEG bytes in memory with libjpeg. encodeJpeg converts to plain RGB, feeds
 * the rows through a Compressor that owns the library state and the output buffer, and copies the
 * result out. A library error ends the process.
 */
#include "jpeg_encoder.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <QImage>

namespace qv::video {

namespace {

// libjpeg cannot unwind C++ exceptions safely; a generator may simply stop.
[[noreturn]] void stopOnJpegError(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    std::fprintf(stderr, "make_video: JPEG encoding failed: %s\n", text);
    std::exit(1);
}

struct Compressor {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    Compressor() {
        // The error manager must be in place before jpeg_create_compress, which can already report
        // errors.
        info.err = jpeg_std_error(&errors);
        errors.error_exit = stopOnJpegError;
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &buffer, &size);
    }
    ~Compressor() {
        jpeg_destroy_compress(&info);
        std::free(buffer);
    }
    // info holds pointers to errors, buffer and size inside this object, so a copy would still
    // refer to the original.
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
};

}  // namespace

std::vector<std::uint8_t> encodeJpeg(const QImage& image, int quality) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    Compressor c;
    c.info.image_width = static_cast<JDIMENSION>(rgb.width());
    c.info.image_height = static_cast<JDIMENSION>(rgb.height());
    c.info.input_components = 3;
    c.info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and reset the sampling factors, so this call stands
    // between the two.
    jpeg_set_defaults(&c.info);
    jpeg_set_quality(&c.info, quality, TRUE);
    // 2x2 luma against one sample of each chroma: 4:2:0.
    c.info.comp_info[0].h_samp_factor = 2;
    c.info.comp_info[0].v_samp_factor = 2;
    c.info.comp_info[1].h_samp_factor = 1;
    c.info.comp_info[1].v_samp_factor = 1;
    c.info.comp_info[2].h_samp_factor = 1;
    c.info.comp_info[2].v_samp_factor = 1;
    c.info.dct_method = JDCT_ISLOW;  // the same bytes on every machine
    jpeg_start_compress(&c.info, TRUE);
    while (c.info.next_scanline < c.info.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(c.info.next_scanline)));
        jpeg_write_scanlines(&c.info, &row, 1);
    }
    jpeg_finish_compress(&c.info);
    // buffer and size are final after jpeg_finish_compress; the bytes are copied before c frees
    // them.
    return {c.buffer, c.buffer + c.size};
}

}  // namespace qv::video
