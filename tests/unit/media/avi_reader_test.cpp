/*
 * Checks parseAvi on AVI files built in memory, and AviReader on files on disk. Good files vary
 * how the frames and the frame rate are found, and each must yield the same decodable frames in
 * order. Bad files are either built wrong or patched at a single size or offset field, and must be
 * refused with a text that names the file and the reason. The last tests read single frames
 * through an open reader, also after the file beneath it has been cut short.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QFile>
#include <QTemporaryDir>

#include "media_testkit.h"
#include "platform/media/avi_reader.h"
#include "platform/media/jpeg_loader.h"

using qv::platform::AviReader;
using qv::platform::parseAvi;
using qv::test::AviRecipe;
using qv::test::numberedAvi;

namespace {

// A view, not a copy: the byte array must stay alive and unchanged in size while the span, or
// anything pointing into it, is used.
std::span<const unsigned char> bytesOf(const QByteArray& b) {
    return {reinterpret_cast<const unsigned char*>(b.constData()), static_cast<size_t>(b.size())};
}

// Overwrites four bytes in place, lowest byte first as RIFF stores numbers, so the file keeps its
// length. For example, 0x7ffffff0 is written as f0 ff ff 7f. The four bytes must already exist.
void putLe32At(QByteArray& b, qsizetype at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
    }
}

struct LayoutCase {
    const char* name;
    AviRecipe recipe;
};

// Starts from the default recipe, so a case states only what differs from an ordinary file.
AviRecipe recipe(std::function<void(AviRecipe&)> change) {
    AviRecipe s;
    change(s);
    return s;
}

class AviLayouts : public ::testing::TestWithParam<LayoutCase> {};

// Every way of finding the frames must give the same frames in order.
TEST_P(AviLayouts, FindsEveryFrameInOrder) {
    const QByteArray file = numberedAvi(12, GetParam().recipe);
    const auto parsed = parseAvi(bytesOf(file), "v.avi");
    ASSERT_TRUE(parsed.ok()) << parsed.error().toStdString();
    const auto& layout = parsed.value();
    // 32 frames a second give 1000 / 32 = 31.25 ms for each.
    EXPECT_DOUBLE_EQ(layout.framePeriodMs, 31.25);
    EXPECT_EQ(layout.width, 160);
    EXPECT_EQ(layout.height, 120);
    ASSERT_EQ(layout.frames.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        const auto& f = layout.frames[static_cast<size_t>(i)];
        // Asserted before decoding, since the decoder is handed a bare pointer and a size and
        // would otherwise read past the buffer.
        ASSERT_LE(f.offset + f.size, static_cast<uint64_t>(file.size()));
        const auto img =
            qv::platform::decodeJpeg(bytesOf(file).subspan(f.offset).data(), f.size, "frame");
        ASSERT_TRUE(img.ok()) << img.error().toStdString();
        EXPECT_EQ(qv::test::frameNumberOf(img.value()), i);
    }
}

// Index offsets may count from the movie data or from the start of the file, and both forms must
// lead to the same frames. Without an index they have to be found from the chunks themselves. With
// a stream rate of 0, the period must come from the main header's microseconds per frame.
INSTANTIATE_TEST_SUITE_P(
    Files, AviLayouts,
    ::testing::Values(
        LayoutCase{"relative_index", {}},
        LayoutCase{"absolute_index", recipe([](AviRecipe& s) { s.absoluteIndex = true; })},
        LayoutCase{"no_index", recipe([](AviRecipe& s) { s.index = false; })},
        LayoutCase{"rate_from_main_header", recipe([](AviRecipe& s) { s.rate = 0; })}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the single "idx1" entry of a one-frame file lies.
qsizetype indexEntry(const QByteArray& file) {
    // Skips the chunk's four-byte name and four-byte size. Each entry is 16 bytes, with the offset
    // at byte 8 and the size at byte 12, so in a longer file this is the first entry and the
    // second lies 16 further on. The file must have an index, or the search gives -1.
    return file.lastIndexOf("idx1") + 8;
}

// The bytes come from a function, so each bad file is built only when its own test runs. The
// reason is a fragment looked for in the error text, not the whole of it.
struct BadCase {
    const char* name;
    std::function<QByteArray()> bytes;
    const char* reason;
};

class AviBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(AviBad, RefusedWithTextNamingTheFile) {
    const QByteArray file = GetParam().bytes();
    const auto parsed = parseAvi(bytesOf(file), "/videos/bad.avi");
    ASSERT_FALSE(parsed.ok());
    const std::string text = parsed.error().toStdString();
    // The name is expected in its quotes, exactly as it was passed in.
    EXPECT_NE(text.find("\"/videos/bad.avi\""), std::string::npos) << text;
    EXPECT_NE(text.find(GetParam().reason), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, AviBad,
    ::testing::Values(
        BadCase{"empty", [] { return QByteArray(); }, "not an AVI file"},
        BadCase{"jpeg", [] { return qv::test::encodeJpeg(qv::test::numberedFrame(1)); },
                "not an AVI file"},
        BadCase{"truncated",
                [] {
                    const QByteArray f = numberedAvi(5);
                    // Half of the file keeps a valid start, so it is recognised as AVI and must
                    // fail for its missing end instead.
                    return f.left(f.size() / 2);
                },
                "truncated"},
        BadCase{"index_past_end",
                [] {
                    QByteArray f = numberedAvi(1);
                    // Only the size is changed; the entry's offset still points at a real frame,
                    // so the end of the frame has to be checked too.
                    putLe32At(f, indexEntry(f) + 12, 0x7ffffff0);  // frame size
                    return f;
                },
                "index points outside"},
        BadCase{"index_offset_wraps",
                [] {
                    QByteArray f = numberedAvi(2);
                    // In 32 bits this offset acts as -8: added to a base of 100 it would wrap to
                    // 92 and seem to lie inside the file. The sum has to be made in a wider type
                    // to be caught.
                    putLe32At(f, indexEntry(f) + 16 + 8, 0xfffffff8);  // second entry's offset
                    return f;
                },
                "index points outside"},
        BadCase{"other_codec",
                [] {
                    return numberedAvi(3, recipe([](AviRecipe& s) {
                                           // The code is stored lowest byte first, so 58 56 49 44
                                           // reads as the letters X, V, I, D.
                                           s.compression = 0x44495658;  // XVID
                                       }));
                },
                "coded as \"XVID\""},
        BadCase{"uncompressed",
                [] { return numberedAvi(3, recipe([](AviRecipe& s) { s.compression = 0; })); },
                "coded as \"0x00000000\""},
        BadCase{"zero_frames", [] { return numberedAvi(0); }, "no video frames"},
        BadCase{"no_frame_rate",
                [] {
                    // Both sources of the frame rate are zeroed; with only the first at 0 the file
                    // is still accepted, as the layout cases show.
                    return numberedAvi(2, recipe([](AviRecipe& s) {
                                           s.rate = 0;
                                           s.microSecPerFrame = 0;
                                       }));
                },
                "no usable frame rate"},
        BadCase{"chunk_size_overflow",
                [] {
                    // Left without an index so that the frames must be found by their chunk sizes.
                    // The first "00dc" is then the first frame's header, with its size four bytes
                    // in. Adding the 8 header bytes to 0xfffffffe in 32 bits would wrap to 6.
                    QByteArray f = numberedAvi(2, recipe([](AviRecipe& s) { s.index = false; }));
                    putLe32At(f, f.indexOf("00dc") + 4, 0xfffffffe);
                    return f;
                },
                "truncated or damaged"},
        BadCase{"list_size_overflow",
                [] {
                    QByteArray f = numberedAvi(2);
                    // RIFF pads odd sizes to even, and 0xffffffff plus one wraps to 0 in 32 bits,
                    // which could leave a walk over the chunks standing still.
                    putLe32At(f, f.indexOf("LIST") + 4, 0xffffffff);
                    return f;
                },
                "truncated or damaged"},
        BadCase{"riff_size_overflow",
                [] {
                    QByteArray f = numberedAvi(2);
                    // The size of the whole RIFF form follows its four-letter name, at byte 4.
                    putLe32At(f, 4, 0xffffffff);
                    return f;
                },
                "truncated or damaged"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AviFile, ReadsFramesFromTheFileAndNamesAMissingOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath("v.avi");
    ASSERT_TRUE(qv::test::writeFile(path, numberedAvi(3)));
    auto reader = AviReader::open(path);
    ASSERT_TRUE(reader.ok()) << reader.error().toStdString();
    EXPECT_EQ(reader.value()->frameCount(), 3);
    // Frames count from 0, so this is the last of the three.
    const auto frame = reader.value()->readFrame(2);
    ASSERT_TRUE(frame.ok()) << frame.error().toStdString();
    EXPECT_EQ(qv::test::frameNumberOf(qv::platform::decodeJpeg(frame.value(), "f").value()), 2);

    const auto missing = AviReader::open(dir.filePath("gone.avi"));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains(dir.filePath("gone.avi")));
}

// The file cut short under an open reader (an interrupted copy over it, or
// `>` on it): the frames past the cut fail with a text naming the file, the
// ones before it still read, and nothing raises a signal (a mapped file
// would: its lost pages are a SIGBUS on touch).
TEST(AviFile, FileCutShortAfterOpenFailsTheLostFramesWithItsName) {
    for (const bool toNothing : {false, true}) {
        SCOPED_TRACE(toNothing ? "emptied" : "cut in the middle");
        QTemporaryDir dir;
        const QString path = dir.filePath("v.avi");
        ASSERT_TRUE(qv::test::writeFile(path, numberedAvi(12)));
        auto reader = AviReader::open(path);
        ASSERT_TRUE(reader.ok()) << reader.error().toStdString();
        const auto& frames = reader.value()->layout().frames;
        // One byte of frame 6 is left, so frames 0 to 5 are whole, 6 is partial and 7 to 11 are
        // gone. The partial frame must fail like the lost ones, not come back short.
        const qint64 cut = toNothing ? 0 : static_cast<qint64>(frames[6].offset + 1);
        ASSERT_TRUE(QFile::resize(path, cut));

        for (int i = 0; i < 12; ++i) {
            const auto frame = reader.value()->readFrame(i);
            // In the emptied file even frame 0 must fail, though the reader still holds the layout
            // it read when it was opened.
            if (!toNothing && i < 6) {
                ASSERT_TRUE(frame.ok()) << i << ": " << frame.error().toStdString();
                EXPECT_EQ(
                    qv::test::frameNumberOf(qv::platform::decodeJpeg(frame.value(), "f").value()),
                    i);
                continue;
            }
            ASSERT_FALSE(frame.ok()) << i;
            EXPECT_TRUE(frame.error().contains(QStringLiteral("\"%1\"").arg(path)))
                << frame.error().toStdString();
            EXPECT_TRUE(frame.error().contains(QStringLiteral("cut short")))
                << frame.error().toStdString();
        }
        // Opened again, the short file is refused as damaged.
        const auto again = AviReader::open(path);
        ASSERT_FALSE(again.ok());
        EXPECT_TRUE(again.error().contains(path));
    }
}

}  // namespace
