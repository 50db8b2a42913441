// Every picture the program shows is built in: it must be there, decode, and
// have exactly the size its holder is laid out for (a button picture one
// pixel off shows a seam against the skin).
#include <gtest/gtest.h>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <algorithm>
#include <ostream>

// Lets a size mismatch print as "19x17".
void PrintTo(const QSize& size, std::ostream* os) {
    *os << size.width() << "x" << size.height();
}

namespace {

struct Picture {
    const char* path;
    QSize size;
};

void PrintTo(const Picture& p, std::ostream* os) {
    *os << p.path;
}

constexpr QSize kOptions{73, 25};
constexpr QSize kHelp{75, 22};

const Picture kPictures[] = {
    {":/skin/background.jpg", {800, 600}},
    {":/skin/ru/options_base.jpg", kOptions},
    {":/skin/ru/options_hover.jpg", kOptions},
    {":/skin/ru/options_pressed.jpg", kOptions},
    {":/skin/ru/help_base.jpg", kHelp},
    {":/skin/ru/help_hover.jpg", kHelp},
    {":/skin/ru/help_pressed.jpg", kHelp},
    {":/skin/ru/start_word_base.jpg", {68, 19}},
    {":/skin/ru/start_word_hover.jpg", {68, 19}},
    {":/skin/ru/start_word_pressed.jpg", {68, 19}},
    {":/skin/ru/start_arrow_base.jpg", {18, 18}},
    {":/skin/ru/start_arrow_hover.jpg", {18, 18}},
    {":/skin/ru/start_arrow_pressed.jpg", {18, 18}},
    {":/skin/ru/close_base.jpg", {20, 17}},
    {":/skin/ru/close_hover.jpg", {19, 17}},
    {":/skin/ru/title.jpg", {169, 18}},
    {":/skin/en/options_base.jpg", kOptions},
    {":/skin/en/options_hover.jpg", kOptions},
    {":/skin/en/options_pressed.jpg", kOptions},
    {":/skin/en/help_base.jpg", kHelp},
    {":/skin/en/help_hover.jpg", kHelp},
    {":/skin/en/help_pressed.jpg", kHelp},
    {":/skin/en/start_word_base.jpg", {56, 21}},
    {":/skin/en/start_word_hover.jpg", {56, 21}},
    {":/skin/en/start_word_pressed.jpg", {56, 21}},
    {":/skin/en/start_arrow_base.jpg", {25, 23}},
    {":/skin/en/start_arrow_hover.jpg", {25, 23}},
    {":/skin/en/start_arrow_pressed.jpg", {25, 23}},
    {":/skin/en/close_base.jpg", {20, 17}},
    {":/skin/en/close_hover.jpg", {20, 17}},
    {":/skin/en/title.jpg", {169, 18}},
    {":/icons/tray_normal.png", {16, 16}},
    {":/icons/tray_alternate.png", {16, 16}},
    {":/icons/quorvalent-48.png", {48, 48}},
    {":/icons/quorvalent-128.png", {128, 128}},
    {":/icons/quorvalent-256.png", {256, 256}},
    {":/pictures/frame_picture.jpg", {398, 223}},
    {":/pictures/window_picture.jpg", {768, 512}},
};

class EmbeddedPicture : public ::testing::TestWithParam<Picture> {};

TEST_P(EmbeddedPicture, LoadsAtItsLaidOutSize) {
    const Picture& p = GetParam();
    const QImage image(QString::fromLatin1(p.path));
    ASSERT_FALSE(image.isNull()) << p.path << " is missing or does not decode";
    EXPECT_EQ(image.size(), p.size) << p.path;
}

INSTANTIATE_TEST_SUITE_P(AllPictures, EmbeddedPicture, ::testing::ValuesIn(kPictures));

// The tray icons must stay within 16 colours, and the blink must be visible:
// the two icons swap the disc's and the ring's colours.
TEST(TrayIcons, SixteenColoursWithSwappedDiscAndRing) {
    const QImage normal(QStringLiteral(":/icons/tray_normal.png"));
    const QImage alternate(QStringLiteral(":/icons/tray_alternate.png"));
    ASSERT_FALSE(normal.isNull());
    ASSERT_FALSE(alternate.isNull());
    for (const QImage* icon : {&normal, &alternate}) {
        EXPECT_EQ(icon->format(), QImage::Format_Indexed8);
        EXPECT_LE(icon->colorCount(), 16);
    }
    // A point on the ring and a point on the disc between ring and rim.
    const QPoint ring(8, 4);
    const QPoint disc(8, 2);
    EXPECT_EQ(normal.pixel(ring), alternate.pixel(disc));
    EXPECT_EQ(normal.pixel(disc), alternate.pixel(ring));
    EXPECT_NE(normal.pixel(ring), normal.pixel(disc));
}

// The description box's dark-green text is drawn straight onto the skin: the
// skin must stay light behind it.
TEST(SkinBackground, LightBehindTheDescriptionText) {
    const QImage skin(QStringLiteral(":/skin/background.jpg"));
    ASSERT_FALSE(skin.isNull());
    int darkest = 255;
    for (int y = 220; y < 430; y += 3) {
        for (int x = 120; x < 498; x += 3) {
            darkest = std::min(darkest, qGray(skin.pixel(x, y)));
        }
    }
    EXPECT_GE(darkest, 200);
}

}  // namespace
