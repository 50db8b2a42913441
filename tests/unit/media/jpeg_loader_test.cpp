/*
 * Encodes small synthetic pictures, decodes them again from memory or from a temporary file, and
 * compares size, pixels or error text. The picture makers feed encodeJpeg, whose bytes go to
 * decodeJpeg directly or through writeFile to loadJpegFile. Lossy results are checked at a few
 * probe points with a tolerance, while two decodes of the same bytes are compared exactly.
 * Failures are recognised by fragments of the error text, so rewording a message in the loader
 * breaks the tests here. A request either keeps a top-left corner or asks for a reduced copy, and
 * may carry a cancel flag.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QFile>
#include <QTemporaryDir>

#include "media_testkit.h"
#include "platform/media/jpeg_loader.h"

using qv::platform::decodeJpeg;
using qv::platform::JpegLimits;
using qv::platform::JpegRequest;
using qv::platform::loadJpegFile;
using qv::test::encodeJpeg;
using qv::test::JpegKind;

namespace {

// Four coloured quarters: each decoded kind must keep them in place.
QImage quarters() {
    // The seams lie at x = 32 and y = 24, half of each side; the probe points and the scale
    // factors in the tests below rely on this 64 x 48 size.
    QImage img(64, 48, QImage::Format_RGB32);
    const QRgb colours[4] = {qRgb(220, 30, 30), qRgb(30, 200, 40), qRgb(30, 40, 210),
                             qRgb(240, 240, 240)};
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            // The two comparisons form an index from 0 to 3, row first: (50, 10) gives 0 * 2 + 1 =
            // 1, green, and (10, 40) gives 1 * 2 + 0 = 2, blue.
            img.setPixel(x, y, colours[(y >= 24) * 2 + (x >= 32)]);
        }
    }
    return img;
}

// Compares channel by channel because JPEG is lossy. 24 steps absorb the coding loss, yet the
// quarters differ from one another by far more in at least one channel, so a misplaced quarter
// still fails.
bool near(QRgb a, QRgb b, int tolerance = 24) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

struct GoodCase {
    // Becomes the suffix of the test's name, where GoogleTest accepts letters, digits and
    // underscores, and must be unique within the suite.
    const char* name;
    JpegKind kind;
};

class JpegGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(JpegGood, DecodesColoursInPlace) {
    const QImage source = quarters();
    // Quality 95 keeps the coding loss well inside the tolerance of near.
    const auto result = decodeJpeg(encodeJpeg(source, GetParam().kind, 95), "q.jpg");
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    const QImage& img = result.value();
    EXPECT_EQ(img.size(), source.size());
    EXPECT_EQ(img.format(), QImage::Format_RGB32);
    // One probe per quarter, at least 14 pixels away from both seams, where compression blurs
    // neighbouring colours into each other.
    for (QPoint p : {QPoint(10, 10), QPoint(50, 10), QPoint(10, 40), QPoint(50, 40)}) {
        QRgb want = source.pixel(p);
        if (GetParam().kind == JpegKind::Grey) {
            // A grey file keeps brightness alone, so the expected colour is reduced the same way:
            // red (220, 30, 30) becomes (95, 95, 95) with qGray's integer weights. The tolerance
            // covers an encoder that weighs the channels slightly differently.
            want = qRgb(qGray(want), qGray(want), qGray(want));
        }
        EXPECT_TRUE(near(img.pixel(p), want)) << "at " << p.x() << "," << p.y() << ": " << std::hex
                                              << img.pixel(p) << " want " << want;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, JpegGood,
                         ::testing::Values(GoodCase{"baseline", JpegKind::Baseline},
                                           GoodCase{"progressive", JpegKind::Progressive},
                                           GoodCase{"grey", JpegKind::Grey},
                                           GoodCase{"adobe_cmyk", JpegKind::AdobeCmyk}),
                         [](const auto& info) { return std::string(info.param.name); });

// A valid picture whose frame header (SOF0 baseline, SOF2 progressive)
// claims another size.
QByteArray withDimensions(QByteArray jpeg, int width, int height, char sofCode = '\xc0') {
    // The frame header starts with 0xFF and the code of its kind, so a progressive file needs
    // sofCode 0xC2. With the wrong code nothing is found and the empty result is refused as "not a
    // JPEG picture", which no caller expects, so the mistake shows as a failed case.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xff", 1) + sofCode);
    if (sof < 0) {
        return {};
    }
    // After the two marker bytes come two of length and one of precision, so height is at offset 5
    // and width at 7, both with the high byte first. 60000 is 0xEA60 and is stored as EA 60.
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height & 0xff);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width & 0xff);
    return jpeg;
}

struct BadCase {
    const char* name;
    // A function rather than the bytes themselves, so the picture is encoded when its case runs
    // and not while the cases are listed.
    std::function<QByteArray()> bytes;
    JpegLimits limits;
    const char* reason;  // part of the error text after the name
};

class JpegBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(JpegBad, RefusedWithTextNamingTheFile) {
    const auto result = decodeJpeg(GetParam().bytes(), "/pictures/bad.jpg", GetParam().limits);
    ASSERT_FALSE(result.ok());
    const std::string text = result.error().toStdString();
    // The quotes are part of the search: the error has to show the full name as it was passed in,
    // set off from the rest of the text.
    EXPECT_NE(text.find("\"/pictures/bad.jpg\""), std::string::npos) << text;
    EXPECT_NE(text.find(GetParam().reason), std::string::npos) << text;
}

QByteArray goodJpeg(JpegKind kind = JpegKind::Baseline) {
    return encodeJpeg(quarters(), kind);
}

// 4096 bytes is far below what the 640 x 480 progressive picture of its case needs, which is
// 921,600 bytes by the sum in ProgressiveLoadsUpToTheMemoryBound.
JpegLimits tinyWorkMemory() {
    JpegLimits l;
    l.maxWorkMemory = 4096;
    return l;
}

// The bound must stay below the number of scans encodeJpeg writes for a progressive picture, or
// the case would decode successfully.
JpegLimits fewScans() {
    JpegLimits l;
    l.maxScans = 2;
    return l;
}

// The changed headers leave the compressed data alone, so the claimed size is what gets refused.
// 60000 x 60000 is 3.6 billion pixels, more than a signed 32-bit product can hold. For 20000 x
// 15000 the coefficients take about 1.5 per pixel at two bytes each, a little over 858 MiB, which
// the message gives as 859.
INSTANTIATE_TEST_SUITE_P(
    Files, JpegBad,
    ::testing::Values(
        BadCase{"empty", [] { return QByteArray(); }, {}, "not a JPEG picture"},
        BadCase{"text",
                [] { return QByteArray("GIF89a, or rather just some text"); },
                {},
                "not a JPEG picture"},
        BadCase{"header_only", [] { return goodJpeg().left(20); }, {}, "ends before"},
        BadCase{"truncated",
                [] { return goodJpeg().left(goodJpeg().size() * 2 / 3); },
                {},
                "ends before"},
        BadCase{"truncated_progressive",
                [] {
                    // The scans of a progressive file refine the whole picture in turn, so the
                    // first half already describes all of it coarsely. The case demands an error
                    // instead of that coarse picture.
                    const QByteArray j = goodJpeg(JpegKind::Progressive);
                    return j.left(j.size() / 2);
                },
                {},
                "ends before"},
        BadCase{"huge_dimensions",
                [] { return withDimensions(goodJpeg(), 60000, 60000); },
                {},
                "60000 x 60000 pixels"},
        BadCase{"zero_width", [] { return withDimensions(goodJpeg(), 0, 48); }, {}, "damaged"},
        BadCase{
            "work_memory",
            [] { return encodeJpeg(qv::test::numberedFrame(5, 640, 480), JpegKind::Progressive); },
            tinyWorkMemory(), "more memory"},
        BadCase{"scans", [] { return goodJpeg(JpegKind::Progressive); }, fewScans(),
                "progressive scans"},
        // Refused from its header, with the size, the need and the bound.
        BadCase{
            "progressive_above_the_memory_bound",
            [] { return withDimensions(goodJpeg(JpegKind::Progressive), 20000, 15000, '\xc2'); },
            {},
            "a progressive picture of 20000 x 15000 pixels, which is decoded only with all of "
            "it in memory at once: 859 MiB, more memory than the 256 MiB allowed"}),
    [](const auto& info) { return std::string(info.param.name); });

// Parts and small copies: what is kept, at which size, with the colours of
// the quarters where they belong.
struct RequestCase {
    const char* name;
    JpegKind kind;
    // Filled in order: the corner to keep, the box for a reduced copy, and the cancel flag. An
    // empty size leaves that part of the request out.
    JpegRequest request;
    // The exact size expected. 64 x 48 fits a 16 x 16 box as 16 x 12, exactly a quarter. A 20 x 40
    // box would hold 20 x 15, for which a quarter is too small, so half size, 32 x 24, comes back.
    QSize size;
};

class JpegPart : public ::testing::TestWithParam<RequestCase> {};

TEST_P(JpegPart, KeepsTheCornerOrASmallCopy) {
    const RequestCase& c = GetParam();
    const QByteArray bytes = encodeJpeg(quarters(), c.kind, 95);
    const auto result =
        decodeJpeg(reinterpret_cast<const unsigned char*>(bytes.constData()),
                   static_cast<size_t>(bytes.size()), "q.jpg", JpegLimits{}, c.request);
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    const QImage& img = result.value();
    ASSERT_EQ(img.size(), c.size);
    // The top-left quarter's colour at the image's own top left; the other
    // quarters where a scaled copy puts them.
    const double sx = c.request.keepTopLeft.isEmpty() ? img.width() / 64.0 : 1.0;
    // A corner keeps the source's coordinates, so its factor is 1. A copy of 32 x 24 has 0.5 both
    // ways, and the probe (50, 40) moves to (25, 20).
    const double sy = c.request.keepTopLeft.isEmpty() ? img.height() / 48.0 : 1.0;
    const QImage source = quarters();
    for (QPoint p : {QPoint(10, 10), QPoint(50, 10), QPoint(10, 40), QPoint(50, 40)}) {
        const QPoint at(static_cast<int>(p.x() * sx), static_cast<int>(p.y() * sy));
        // A corner may leave probes outside: 40 x 30 holds just (10, 10), while 64 x 20 also holds
        // (50, 10).
        if (!img.rect().contains(at)) {
            continue;
        }
        EXPECT_TRUE(near(img.pixel(at), source.pixel(p)))
            << "at " << at.x() << "," << at.y() << ": " << std::hex << img.pixel(at);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, JpegPart,
    ::testing::Values(
        RequestCase{"corner", JpegKind::Baseline, {QSize(40, 30), {}, nullptr}, QSize(40, 30)},
        RequestCase{"corner_wider_than_high",
                    JpegKind::Baseline,
                    {QSize(100, 20), {}, nullptr},
                    QSize(64, 20)},
        RequestCase{"corner_larger_than_picture",
                    JpegKind::Progressive,
                    {QSize(793, 577), {}, nullptr},
                    QSize(64, 48)},
        RequestCase{
            "corner_cmyk", JpegKind::AdobeCmyk, {QSize(50, 20), {}, nullptr}, QSize(50, 20)},
        RequestCase{
            "quarter_size", JpegKind::Baseline, {{}, QSize(16, 16), nullptr}, QSize(16, 12)},
        RequestCase{"half_size_where_a_quarter_is_too_small",
                    JpegKind::Progressive,
                    {{}, QSize(20, 40), nullptr},
                    QSize(32, 24)},
        RequestCase{"small_picture_not_enlarged",
                    JpegKind::Baseline,
                    {{}, QSize(300, 300), nullptr},
                    QSize(64, 48)}),
    [](const auto& info) { return std::string(info.param.name); });

// Keeping a corner does not hide a file that breaks off further down.
TEST(JpegPart, CutOffFileFailsEvenWhenOnlyItsCornerIsKept) {
    const QByteArray whole = encodeJpeg(qv::test::numberedFrame(3, 640, 480), JpegKind::Baseline);
    // The 16 x 16 corner comes from the very start of the data, so it could be filled completely
    // before the missing last quarter is noticed.
    const QByteArray cut = whole.left(whole.size() * 3 / 4);
    const auto result = decodeJpeg(reinterpret_cast<const unsigned char*>(cut.constData()),
                                   static_cast<size_t>(cut.size()), "cut.jpg", JpegLimits{},
                                   JpegRequest{QSize(16, 16), {}, nullptr});
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().contains(QStringLiteral("ends before")))
        << result.error().toStdString();
}

// Cut-off files through the file reader too, which reads a buffer at a time.
TEST(JpegPart, CutOffFileFailsThroughTheFileReader) {
    QTemporaryDir dir;
    const QByteArray whole = encodeJpeg(qv::test::numberedFrame(3, 1600, 1200), JpegKind::Baseline);
    // Cuts early in the data, past the middle, and just before the end: the last one drops only
    // the two bytes of the end-of-image marker, so even a file with its picture data complete
    // counts as cut off.
    for (const qsizetype keep : {whole.size() / 10, whole.size() * 3 / 4, whole.size() - 2}) {
        const QString path = dir.filePath(QStringLiteral("cut%1.jpg").arg(keep));
        ASSERT_TRUE(qv::test::writeFile(path, whole.left(keep)));
        const auto result = loadJpegFile(path, {}, {QSize(793, 577), {}, nullptr});
        ASSERT_FALSE(result.ok()) << keep;
        EXPECT_TRUE(result.error().contains(QStringLiteral("ends before")))
            << result.error().toStdString();
    }
}

// A picture with something in every pixel: a shift, a swapped channel or a
// smeared edge at the cut shows in an exact comparison.
QImage busy(int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Red and green wrap at 256 and blue stays at or below 180 + 49 = 229. At (13, 0) the
            // result is (91, 0, 193), while its left neighbour has blue 12, so a shift by one
            // column changes the values clearly.
            line[x] =
                qRgb((x * 7 + y) % 256, (y * 5) % 256, ((x / 13 + y / 11) % 2) * 180 + x % 50);
        }
    }
    return img;
}

struct CornerCase {
    const char* name;
    JpegKind kind;
    QSize picture;
};

class JpegCorner : public ::testing::TestWithParam<CornerCase> {};

// The holder's corner, cut in the decoder (rows below not decoded, columns
// beyond not transformed), is exactly what the whole decode has there, from
// memory and from a file.
TEST_P(JpegCorner, IsTheWholeDecodesCornerExactly) {
    const CornerCase& c = GetParam();
    const QByteArray bytes = encodeJpeg(busy(c.picture.width(), c.picture.height()), c.kind, 90);
    const auto whole = decodeJpeg(bytes, "w.jpg");
    ASSERT_TRUE(whole.ok()) << whole.error().toStdString();
    // 793 = 49 * 16 + 9 and 577 = 36 * 16 + 1, so both edges fall inside a 16 x 16 block and a cut
    // made one block early would show. Smaller pictures limit the corner: 300 x 2000 gives 300 x
    // 577.
    const QSize corner = c.picture.boundedTo(QSize(793, 577));
    const QImage expected = whole.value().copy(QRect(QPoint(0, 0), corner));

    const auto fromMemory =
        decodeJpeg(reinterpret_cast<const unsigned char*>(bytes.constData()),
                   static_cast<size_t>(bytes.size()), "c.jpg", {}, {QSize(793, 577), {}, nullptr});
    ASSERT_TRUE(fromMemory.ok()) << fromMemory.error().toStdString();
    // No tolerance is needed, as both images come from the same compressed bytes and the coding
    // loss is identical.
    EXPECT_EQ(fromMemory.value(), expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.jpg"));
    ASSERT_TRUE(qv::test::writeFile(path, bytes));
    const auto fromFile = loadJpegFile(path, {}, {QSize(793, 577), {}, nullptr});
    ASSERT_TRUE(fromFile.ok()) << fromFile.error().toStdString();
    EXPECT_EQ(fromFile.value(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, JpegCorner,
    ::testing::Values(CornerCase{"baseline", JpegKind::Baseline, QSize(2400, 1800)},
                      CornerCase{"progressive", JpegKind::Progressive, QSize(2400, 1800)},
                      CornerCase{"grey", JpegKind::Grey, QSize(1000, 1000)},
                      CornerCase{"adobe_cmyk", JpegKind::AdobeCmyk, QSize(1000, 700)},
                      CornerCase{"odd_width_and_height", JpegKind::Baseline, QSize(1001, 999)},
                      CornerCase{"narrow_and_tall", JpegKind::Baseline, QSize(300, 2000)},
                      CornerCase{"wide_and_low", JpegKind::Progressive, QSize(3000, 200)}),
    [](const auto& info) { return std::string(info.param.name); });

// The marker that starts a file, put into the compressed data past the
// middle of the picture: a decoder that gets there fails.
QByteArray withStrayMarkerInTheLowerHalf(QByteArray jpeg) {
    qsizetype at = jpeg.size() * 3 / 4;
    // Inside compressed data a 0xFF byte is followed by a zero that marks it as data. Moving on
    // until neither neighbour is 0xFF keeps the insertion from splitting such a pair, so the stray
    // marker is the only damage.
    while (static_cast<uchar>(jpeg[at - 1]) == 0xFF || static_cast<uchar>(jpeg[at]) == 0xFF) {
        ++at;
    }
    return jpeg.insert(at, QByteArray("\xff\xd8", 2));
}

// Rows below the corner are not decoded: damage there, which fails a whole
// decode, does not touch the corner; the file is still read to its end.
TEST(JpegCorner, RowsBelowItAreNotDecoded) {
    const QByteArray good = encodeJpeg(busy(900, 3000), JpegKind::Baseline, 90);
    const QByteArray damaged = withStrayMarkerInTheLowerHalf(good);
    const auto whole = decodeJpeg(damaged, "d.jpg");
    // The whole decode has to fail first; otherwise the damage would be harmless and the corner's
    // success below would prove nothing.
    ASSERT_FALSE(whole.ok());
    EXPECT_TRUE(whole.error().contains(QStringLiteral("damaged"))) << whole.error().toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.jpg"));
    ASSERT_TRUE(qv::test::writeFile(path, damaged));
    const auto corner = loadJpegFile(path, {}, {QSize(793, 577), {}, nullptr});
    ASSERT_TRUE(corner.ok()) << corner.error().toStdString();
    // The expected corner is taken from the undamaged bytes, since the damaged file has no whole
    // decode to compare with.
    EXPECT_EQ(corner.value(), decodeJpeg(good, "g.jpg").value().copy(0, 0, 793, 577));

    // Takes 100 bytes off the end, far below the corner and behind the stray marker. The error
    // shows that skipped rows are still read through to the end of the file.
    ASSERT_TRUE(qv::test::writeFile(path, damaged.left(damaged.size() - 100)));
    const auto cut = loadJpegFile(path, {}, {QSize(793, 577), {}, nullptr});
    ASSERT_FALSE(cut.ok());
    EXPECT_TRUE(cut.error().contains(QStringLiteral("ends before"))) << cut.error().toStdString();
}

// Over a hundred million pixels: the corner loads, costing the corner; the
// whole picture is still refused by the pixel bound, which is on what is kept.
TEST(JpegCorner, AnyBaselineSizeLoads) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.jpg"));
    // 12000 x 9000 is 108 million pixels, just over the bound of 100 million, while the corner
    // keeps 793 x 577, fewer than half a million.
    const int width = 12000;
    const int height = 9000;
    ASSERT_TRUE(qv::test::writeJpegRows(
        path, width, height,
        [](int y, unsigned char* rgb) {
            // The limit has to equal width above, because the callback fills one row of three
            // bytes per pixel.
            for (int x = 0; x < 12000; ++x) {
                // Four quarters of the corner in their own colours, grey beyond.
                const bool corner = x < 793 && y < 577;
                // The corner is split at half its sides, rounded down: 793 / 2 = 396 and 577 / 2 =
                // 288.
                const int quarter = (y >= 288) * 2 + (x >= 396);
                static constexpr unsigned char kColours[4][3] = {
                    {220, 30, 30}, {30, 200, 40}, {30, 40, 210}, {240, 240, 240}};
                for (int c = 0; c < 3; ++c) {
                    rgb[3 * x + c] = corner ? kColours[quarter][c] : 128;
                }
            }
        },
        JpegKind::Baseline, 75));
    const auto corner = loadJpegFile(path, {}, {QSize(793, 577), {}, nullptr});
    ASSERT_TRUE(corner.ok()) << corner.error().toStdString();
    const QImage& img = corner.value();
    ASSERT_EQ(img.size(), QSize(793, 577));
    // The last probe is close to the corner's end, yet its 16 x 16 block, columns 768 to 783 and
    // rows 560 to 575, holds no grey that could bleed into it.
    const std::pair<QPoint, QRgb> probes[] = {{{100, 100}, qRgb(220, 30, 30)},
                                              {{600, 100}, qRgb(30, 200, 40)},
                                              {{100, 500}, qRgb(30, 40, 210)},
                                              {{780, 560}, qRgb(240, 240, 240)}};
    for (const auto& [at, want] : probes) {
        EXPECT_TRUE(near(img.pixel(at), want))
            << at.x() << "," << at.y() << std::hex << " " << img.pixel(at);
    }

    const auto whole = loadJpegFile(path);
    ASSERT_FALSE(whole.ok());
    EXPECT_TRUE(
        whole.error().contains(QStringLiteral("12000 x 9000 pixels, more than the 100 million")))
        << whole.error().toStdString();
}

// A progressive picture loads while its coefficients fit the bound, and is
// refused from its header, before any of them is decoded, once they do not.
TEST(JpegBound, ProgressiveLoadsUpToTheMemoryBound) {
    // 640 x 480 in 4:2:0: 80 x 60 luma blocks and twice 40 x 30 chroma
    // blocks of 128 bytes.
    const long need = (80 * 60 + 2 * 40 * 30) * 128;
    const QByteArray bytes = encodeJpeg(busy(640, 480), JpegKind::Progressive);
    JpegLimits limits;
    // The sum above gives 7200 blocks * 128 = 921,600 bytes. A need equal to the bound is
    // accepted, and one byte less refuses the same picture; the message shows that bound, slightly
    // under 1 MiB, as 1 MiB.
    limits.maxWorkMemory = need;
    EXPECT_TRUE(decodeJpeg(bytes, "p.jpg", limits).ok());
    limits.maxWorkMemory = need - 1;
    const auto refused = decodeJpeg(bytes, "p.jpg", limits);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().contains(QStringLiteral("more memory than the 1 MiB allowed")))
        << refused.error().toStdString();
    // A baseline picture needs no such memory.
    limits.maxWorkMemory = 0;
    EXPECT_TRUE(decodeJpeg(encodeJpeg(busy(640, 480)), "b.jpg", limits).ok());
}

TEST(JpegPart, CancelledDecodeStopsWithAnError) {
    // Set before any decode begins, so the outcome does not depend on timing.
    const std::atomic<bool> cancel{true};
    for (JpegKind kind : {JpegKind::Baseline, JpegKind::Progressive}) {
        const QByteArray bytes = encodeJpeg(quarters(), kind);
        const auto result = decodeJpeg(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                       static_cast<size_t>(bytes.size()), "q.jpg", JpegLimits{},
                                       JpegRequest{{}, QSize(8, 8), &cancel});
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.error().contains(QStringLiteral("stopped")))
            << result.error().toStdString();
    }
    // Reading a file stops too, the holder's corner as well.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("q.jpg"));
    ASSERT_TRUE(qv::test::writeFile(path, encodeJpeg(busy(1200, 1000))));
    const auto result = loadJpegFile(path, {}, {QSize(793, 577), {}, &cancel});
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().contains(QStringLiteral("stopped"))) << result.error().toStdString();
}

TEST(JpegFile, LoadsAFileAndAResourceAndNamesAMissingOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pic.jpg");
    ASSERT_TRUE(qv::test::writeFile(path, goodJpeg()));
    const auto loaded = loadJpegFile(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    EXPECT_EQ(loaded.value().size(), QSize(64, 48));

    // Built-in pictures are Qt resources, which may be stored compressed.
    const auto resource = loadJpegFile(QStringLiteral(":/skin/background.jpg"));
    ASSERT_TRUE(resource.ok()) << resource.error().toStdString();
    // Pins the size of the built-in background: replacing that picture with one of other
    // dimensions requires a change here.
    EXPECT_EQ(resource.value().size(), QSize(800, 600));

    const auto missing = loadJpegFile(dir.filePath("none.jpg"));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains(dir.filePath("none.jpg")))
        << missing.error().toStdString();
}

// The file read a few bytes at a time: buffer ends fall inside every marker,
// segment and the rows the picture window skips, and the picture must come
// out the same as from the program's 64 KiB buffer; a cancel at any read
// stops the work with the error.
TEST(JpegFile, SmallReadBuffersGiveTheSamePictureAndCancelAtAnyRead) {
    QTemporaryDir dir;
    const JpegRequest window{QSize(793, 577), {}, nullptr};
    const JpegRequest preview{{}, QSize(240, 180), nullptr};
    for (JpegKind kind : {JpegKind::Baseline, JpegKind::Progressive, JpegKind::AdobeCmyk}) {
        const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(static_cast<int>(kind)));
        // 900 x 640 exceeds the window in both directions, so columns and rows are both cut off,
        // and the preview has to be reduced.
        ASSERT_TRUE(qv::test::writeFile(path, encodeJpeg(busy(900, 640), kind, 60)));
        for (const JpegRequest& request : {window, preview}) {
            SCOPED_TRACE(testing::Message()
                         << "kind " << static_cast<int>(kind) << ", "
                         << (request.keepTopLeft.isEmpty() ? "preview" : "window"));
            // The reference, read with the loader's default buffer.
            const auto whole = loadJpegFile(path, {}, request);
            ASSERT_TRUE(whole.ok()) << whole.error().toStdString();
            // A size of 1 splits everything longer than a byte, and 3, 7 and 1000 make the buffer
            // ends drift against the data instead of falling on powers of two.
            for (const size_t bytes : {1, 2, 3, 7, 64, 1000}) {
                const auto pieces = loadJpegFile(path, {}, request, {bytes, {}});
                ASSERT_TRUE(pieces.ok()) << bytes << ": " << pieces.error().toStdString();
                EXPECT_EQ(pieces.value(), whole.value()) << bytes;
            }
            // A first run without cancelling counts how often the hook is called; the loop below
            // picks its cancel points from that count, so both must use the same buffer of 1000
            // bytes.
            int reads = 0;
            (void)loadJpegFile(path, {}, request, {1000, [&] { ++reads; }});
            ASSERT_GT(reads, 3);
            // Spreads about eight cancels over the file: 100 reads give a step of 14 and cancels
            // at 1, 15, 29 and on to 99. With fewer than 14 reads the step is 1 and each read gets
            // its turn.
            for (int at = 1; at <= reads; at += std::max(1, reads / 7)) {
                std::atomic<bool> cancel{false};
                // A copy, so that the flag, which lives for one round of this loop, does not stay
                // behind in the shared request.
                JpegRequest cancelled = request;
                cancelled.cancel = &cancel;
                int n = 0;
                const auto result = loadJpegFile(path, {}, cancelled, {1000, [&] {
                                                                           // The hook runs inside loadJpegFile, so the flag
                                                                           // changes at a known read without a second thread,
                                                                           // and the same read is hit on each run.
                                                                           if (++n == at) {
                                                                               cancel.store(true);
                                                                           }
                                                                       }});
                ASSERT_FALSE(result.ok()) << "cancelled at read " << at << " of " << reads;
                EXPECT_TRUE(result.error().contains(QStringLiteral("stopped")))
                    << result.error().toStdString();
            }
        }
    }
}

}  // namespace
