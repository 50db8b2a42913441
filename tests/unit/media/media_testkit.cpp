/*
 * Draws a frame number as black and white blocks, encodes pictures as JPEG through libjpeg and
 * wraps such JPEGs in AVI bytes built from nested chunks. numberedFrame and frameNumberOf share
 * blockRect, so writer and reader agree on the layout at whatever size the picture has.
 * numberedAvi runs the whole path: draw, encodeJpeg, buildAvi. The AVI is assembled in memory from
 * the inside out, because a chunk's size must be known before its header is written.
 */
#include "media_testkit.h"

#include <cstdio>

#include <QFile>

#include <jpeglib.h>

namespace qv::test {
namespace {

constexpr int kBits = 16;
constexpr int kPerRow = 8;

// Bits 0 to 7 fill the top row from the left, 8 to 15 the bottom one. At 160x120, bit 10 gives
// column 2, row 1: a 20x60 block at (40, 60). Division remainders leave a strip at the right or
// bottom that belongs to no block.
QRect blockRect(int bit, int width, int height) {
    const int w = width / kPerRow;
    const int h = height / 2;
    return QRect((bit % kPerRow) * w, (bit / kPerRow) * h, w, h);
}

void putLe32(QByteArray& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.append(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}

void putLe16(QByteArray& out, uint16_t v) {
    out.append(static_cast<char>(v & 0xff));
    out.append(static_cast<char>(v >> 8));
}

// A chunk with its id, size and body, padded to an even length.
QByteArray chunk(const char* id, const QByteArray& body) {
    QByteArray c(id, 4);
    // The size leaves out the pad byte: a 5-byte body records 5 but takes 14 bytes with header and
    // padding.
    putLe32(c, static_cast<uint32_t>(body.size()));
    c += body;
    if (body.size() % 2 != 0) {
        c.append('\0');
    }
    return c;
}

QByteArray list(const char* type, const QByteArray& body) {
    // The list type is part of the body, so the recorded size includes its four bytes.
    return chunk("LIST", type + body);
}

QByteArray mainHeader(const AviRecipe& s, uint32_t frames) {
    QByteArray b;
    for (uint32_t v : {s.microSecPerFrame, 0u, 0u, 0x10u /* has index */, frames, 0u, 1u, 0u,
                       uint32_t(s.width), uint32_t(s.height), 0u, 0u, 0u, 0u}) {
        putLe32(b, v);
    }
    return chunk("avih", b);
}

QByteArray streamList(const AviRecipe& s, uint32_t frames) {
    QByteArray strh("vids", 4);
    putLe32(strh, s.compression);  // handler
    // Playback speed is rate / scale, 32 / 1 by default, which matches the 31250 microseconds per
    // frame in the main header. A recipe that changes one should change the other.
    for (uint32_t v : {0u, 0u, 0u, s.scale, s.rate, 0u, frames, 0u, ~0u, 0u}) {
        putLe32(strh, v);  // flags, priority+language, initial frames, ..., sample size
    }
    for (int v : {0, 0, s.width, s.height}) {
        putLe16(strh, static_cast<uint16_t>(v));
    }
    QByteArray strf;
    // This header must come to the 40 bytes it declares in its first field: 12 here, then 2 + 2 +
    // 4 + 20.
    for (uint32_t v : {40u, uint32_t(s.width), uint32_t(s.height)}) {
        putLe32(strf, v);
    }
    putLe16(strf, 1);
    putLe16(strf, 24);
    putLe32(strf, s.compression);
    for (uint32_t v : {uint32_t(s.width * s.height * 3), 0u, 0u, 0u, 0u}) {
        putLe32(strf, v);
    }
    return list("strl", chunk("strh", strh) + chunk("strf", strf));
}

}  // namespace

QImage numberedFrame(int number, int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::black);
    // Only the low 16 bits are drawn, so 65536 looks like 0. Number 5 sets bits 0 and 2: the first
    // and third blocks of the top row turn white.
    for (int bit = 0; bit < kBits; ++bit) {
        if ((number >> bit) & 1) {
            const QRect r = blockRect(bit, width, height);
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x) {
                    img.setPixel(x, y, qRgb(255, 255, 255));
                }
            }
        }
    }
    return img;
}

int frameNumberOf(const QImage& image) {
    // Below 8x2 a block would have no width or height. A null image ends here too.
    if (image.width() < kPerRow || image.height() < 2) {
        return -1;
    }
    int n = 0;
    for (int bit = 0; bit < kBits; ++bit) {
        const QRect r = blockRect(bit, image.width(), image.height());
        // The centre lies farthest from the block's edges, where JPEG compression and scaling blur
        // black into white. A wholly black picture reads as 0.
        const int grey = qGray(image.pixel(r.center()));
        if (grey > 40 && grey < 215) {
            return -1;  // neither black nor white: not our pattern
        }
        if (grey >= 215) {
            n |= 1 << bit;
        }
    }
    return n;
}

QByteArray encodeJpeg(const QImage& source, JpegKind kind, int quality) {
    const QImage img = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and zero size libjpeg allocates the memory itself; both variables hold
    // the final result only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(img.width());
    cinfo.image_height = static_cast<JDIMENSION>(img.height());
    const bool grey = kind == JpegKind::Grey;
    const bool cmyk = kind == JpegKind::AdobeCmyk;
    cinfo.input_components = grey ? 1 : (cmyk ? 4 : 3);
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : (cmyk ? JCS_CMYK : JCS_RGB);
    // The defaults depend on in_color_space, so it is set first. Quality and progression come
    // afterwards, since this call would reset them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (kind == JpegKind::Progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    // Four bytes per pixel fit the widest case, CMYK; grey and RGB use only the front of the row.
    std::vector<unsigned char> row(static_cast<size_t>(img.width()) * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uchar* src = img.constScanLine(static_cast<int>(cinfo.next_scanline));
        for (int x = 0; x < img.width(); ++x) {
            const uchar r = src[3 * x], g = src[3 * x + 1], b = src[3 * x + 2];
            if (grey) {
                row[x] = static_cast<unsigned char>(qGray(r, g, b));
            } else if (cmyk) {
                // Adobe's inverted CMYK with no black ink: stored C = R, M = G, Y = B, K = 255.
                row[4 * x] = r;
                row[4 * x + 1] = g;
                row[4 * x + 2] = b;
                row[4 * x + 3] = 255;
            } else {
                row[3 * x] = r;
                row[3 * x + 1] = g;
                row[3 * x + 2] = b;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // QByteArray copies the bytes, so the buffer can be freed before returning.
    QByteArray out(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    free(buffer);  // NOLINT: allocated by libjpeg with malloc
    return out;
}

bool writeJpegRows(const QString& path, int width, int height, const RgbRow& row, JpegKind kind,
                   int quality) {
    FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (out == nullptr) {
        return false;
    }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Only Progressive changes the output here; any other kind gives a baseline colour file.
    if (kind == JpegKind::Progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> line(static_cast<size_t>(width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The buffer is reused, so the callback must fill all width * 3 bytes or pixels of the row
        // above remain. Rows are asked for once each, from the top.
        row(static_cast<int>(cinfo.next_scanline), line.data());
        JSAMPROW rows[1] = {line.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(out) == 0;
}

QByteArray buildAvi(const std::vector<QByteArray>& frames, const AviRecipe& recipe) {
    const auto count = static_cast<uint32_t>(frames.size());
    QByteArray movi;
    QByteArray idx;
    for (const QByteArray& f : frames) {
        // Offsets count from the "movi" fourcc, or from the file start.
        putLe32(idx, 0x63643030);  // "00dc"
        putLe32(idx, 0x10);        // key frame
        // Taken before the chunk is appended, so it points at the chunk's header. After a 5-byte
        // first frame at offset 4, the second is at 18.
        putLe32(idx, static_cast<uint32_t>(4 + movi.size()));
        putLe32(idx, static_cast<uint32_t>(f.size()));
        movi += chunk("00dc", f);
    }
    const QByteArray hdrl = list("hdrl", mainHeader(recipe, count) + streamList(recipe, count));
    if (recipe.absoluteIndex) {
        // RIFF header (12) + hdrl + LIST header (8) before "movi".
        const uint32_t moviAt = 12 + static_cast<uint32_t>(hdrl.size()) + 8;
        for (qsizetype e = 0; e < idx.size(); e += 16) {
            const auto* p = reinterpret_cast<const uchar*>(idx.constData() + e + 8);
            // The top byte is widened to unsigned before the shift, as shifting it as an int could
            // overflow.
            const uint32_t rel = p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
            QByteArray abs;
            putLe32(abs, rel + moviAt);
            idx.replace(e + 8, 4, abs);
        }
    }
    QByteArray body = QByteArray("AVI ") + hdrl + list("movi", movi);
    // Without an index, absoluteIndex has no effect on the file.
    if (recipe.index) {
        body += chunk("idx1", idx);
    }
    return chunk("RIFF", body);
}

QByteArray numberedAvi(int count, const AviRecipe& recipe) {
    std::vector<QByteArray> frames;
    for (int i = 0; i < count; ++i) {
        // The recipe's size is used for both pictures and headers, so they agree. A count of zero
        // gives an AVI without frames.
        frames.push_back(encodeJpeg(numberedFrame(i, recipe.width, recipe.height)));
    }
    return buildAvi(frames, recipe);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A short write counts as failure; the file closes when f goes out of scope.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace qv::test
