#include <gtest/gtest.h>

#include <functional>

#include <QTemporaryDir>

#include "media_testkit.h"
#include "platform/jpeg_loader.h"

using qv::platform::decodeJpeg;
using qv::platform::JpegLimits;
using qv::platform::JpegRequest;
using qv::platform::loadJpegFile;
using qv::test::encodeJpeg;
using qv::test::JpegKind;

namespace {

// Four coloured quarters: each decoded kind must keep them in place.
QImage quarters() {
    QImage img(64, 48, QImage::Format_RGB32);
    const QRgb colours[4] = {qRgb(220, 30, 30), qRgb(30, 200, 40), qRgb(30, 40, 210),
                             qRgb(240, 240, 240)};
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            img.setPixel(x, y, colours[(y >= 24) * 2 + (x >= 32)]);
        }
    }
    return img;
}

bool near(QRgb a, QRgb b, int tolerance = 24) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

struct GoodCase {
    const char* name;
    JpegKind kind;
};

class JpegGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(JpegGood, DecodesColoursInPlace) {
    const QImage source = quarters();
    const auto result = decodeJpeg(encodeJpeg(source, GetParam().kind, 95), "q.jpg");
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    const QImage& img = result.value();
    EXPECT_EQ(img.size(), source.size());
    EXPECT_EQ(img.format(), QImage::Format_RGB32);
    for (QPoint p : {QPoint(10, 10), QPoint(50, 10), QPoint(10, 40), QPoint(50, 40)}) {
        QRgb want = source.pixel(p);
        if (GetParam().kind == JpegKind::Grey) {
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

// A valid picture whose SOF0 frame header claims another size.
QByteArray withDimensions(QByteArray jpeg, int width, int height) {
    const qsizetype sof = jpeg.indexOf(QByteArray("\xff\xc0", 2));
    if (sof < 0) {
        return {};
    }
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height & 0xff);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width & 0xff);
    return jpeg;
}

struct BadCase {
    const char* name;
    std::function<QByteArray()> bytes;
    JpegLimits limits;
    const char* reason;  // part of the error text after the name
};

class JpegBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(JpegBad, RefusedWithTextNamingTheFile) {
    const auto result = decodeJpeg(GetParam().bytes(), "/pictures/bad.jpg", GetParam().limits);
    ASSERT_FALSE(result.ok());
    const std::string text = result.error().toStdString();
    EXPECT_NE(text.find("\"/pictures/bad.jpg\""), std::string::npos) << text;
    EXPECT_NE(text.find(GetParam().reason), std::string::npos) << text;
}

QByteArray goodJpeg(JpegKind kind = JpegKind::Baseline) {
    return encodeJpeg(quarters(), kind);
}

JpegLimits tinyWorkMemory() {
    JpegLimits l;
    l.maxWorkMemory = 4096;
    return l;
}

JpegLimits fewScans() {
    JpegLimits l;
    l.maxScans = 2;
    return l;
}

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
                "progressive scans"}),
    [](const auto& info) { return std::string(info.param.name); });

// Parts and small copies: what is kept, at which size, with the colours of
// the quarters where they belong.
struct RequestCase {
    const char* name;
    JpegKind kind;
    JpegRequest request;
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
    const double sy = c.request.keepTopLeft.isEmpty() ? img.height() / 48.0 : 1.0;
    const QImage source = quarters();
    for (QPoint p : {QPoint(10, 10), QPoint(50, 10), QPoint(10, 40), QPoint(50, 40)}) {
        const QPoint at(static_cast<int>(p.x() * sx), static_cast<int>(p.y() * sy));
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
    const QByteArray cut = whole.left(whole.size() * 3 / 4);
    const auto result = decodeJpeg(reinterpret_cast<const unsigned char*>(cut.constData()),
                                   static_cast<size_t>(cut.size()), "cut.jpg", JpegLimits{},
                                   JpegRequest{QSize(16, 16), {}, nullptr});
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().contains(QStringLiteral("ends before")))
        << result.error().toStdString();
}

TEST(JpegPart, CancelledDecodeStopsWithAnError) {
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
    EXPECT_EQ(resource.value().size(), QSize(800, 600));

    const auto missing = loadJpegFile(dir.filePath("none.jpg"));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains(dir.filePath("none.jpg")))
        << missing.error().toStdString();
}

}  // namespace
