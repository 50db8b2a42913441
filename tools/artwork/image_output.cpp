/*
 * Writes pictures and text below a root folder and turns a wrong size or a failed write into a
 * std::runtime_error. Both picture writers go through prepare, which checks the size and makes the
 * folder, before they open the file. JPEG goes straight to libjpeg, whose errors leave by a long
 * jump and come back from encodeJpeg as false, so no exception has to pass through C code.
 */
#include "image_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csetjmp>
#include <cstdio>
#include <stdexcept>

#include <jpeglib.h>

namespace qv::artwork {
namespace {

// High enough that the thin button borders and small labels keep their edges.
constexpr int kJpegQuality = 94;

QString prepare(const QString& root, const QString& path, const QImage& image, QSize expected) {
    // Checked before anything touches the disk, so a wrong size leaves neither folder nor file
    // behind.
    if (image.size() != expected) {
        throw std::runtime_error(QStringLiteral("%1: painted %2x%3, expected %4x%5")
                                     .arg(path)
                                     .arg(image.width())
                                     .arg(image.height())
                                     .arg(expected.width())
                                     .arg(expected.height())
                                     .toStdString());
    }
    const QString full = QDir(root).filePath(path);
    QDir().mkpath(QFileInfo(full).path());
    return full;
}

[[noreturn]] void fail(const QString& full) {
    throw std::runtime_error(QStringLiteral("cannot write %1").arg(full).toStdString());
}

struct JpegErrors {
    // Must stay the first member: jpegError gets a pointer to it and casts that back to the whole
    // struct.
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

// Takes the place of libjpeg's own handler, which would end the process. It must not return.
void jpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->escape, 1);
}

// Baseline JPEG without chroma subsampling: the small coloured labels and the
// thin borders of the buttons keep their edges. No metadata, so the bytes
// depend on the pixels alone. Only trivial locals live here: libjpeg reports
// errors by longjmp.
bool encodeJpeg(FILE* file, const QImage& rgb) {
    jpeg_compress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = &jpegError;
    // Set before the first libjpeg call that can fail, because a jump needs a live target. info
    // starts zeroed, so destroying it works even if creating it failed.
    if (setjmp(errors.escape)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kJpegQuality, TRUE);
    // Comes after jpeg_set_defaults, which would put the factors back to subsampled chroma.
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

void writeJpeg(const QString& root, const QString& path, const QImage& image, QSize expected) {
    const QString full = prepare(root, path, image, expected);
    // Three bytes a pixel, in the order JCS_RGB expects. The image is owned here, outside
    // encodeJpeg, so a jump cannot skip its destructor.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    FILE* file = std::fopen(full.toLocal8Bit().constData(), "wb");
    if (file == nullptr) {
        fail(full);
    }
    const bool encoded = encodeJpeg(file, rgb);
    // fclose stands first so that the file is closed even when encoding failed; it also reports
    // data that could not be flushed.
    if (std::fclose(file) != 0 || !encoded) {
        fail(full);
    }
}

void writePng(const QString& root, const QString& path, const QImage& image, QSize expected) {
    const QString full = prepare(root, path, image, expected);
    if (!image.save(full, "PNG")) {
        fail(full);
    }
}

void writeText(const QString& root, const QString& path, const QByteArray& text) {
    const QString full = QDir(root).filePath(path);
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        fail(full);
    }
}

}  // namespace qv::artwork
