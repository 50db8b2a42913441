#include <gtest/gtest.h>

#include <iostream>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "texts/exercise_texts.h"
#include "unit/texts/qstring_print.h"
#include "widgets/draw_text.h"

using namespace qv;

namespace {

// The description box: 378 x 211, text broken into a 369-pixel-wide rectangle.
constexpr int kBoxWidth = 378;
constexpr int kBoxHeight = 211;
const QRect kTextRect(0, 0, 369, 369);

// The face that stands in for the original bitmap face on this platform.
QFont boxFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    return font;
}

int darkPixels(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                ++count;
            }
        }
    }
    return count;
}

QImage drawn(const QString& text, QSize size, const QRect& clip) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (!clip.isNull()) {
        painter.setClipRect(clip);
    }
    painter.setFont(boxFont());
    painter.setPen(QColor(0, 64, 0));
    drawTextWordBreak(painter, kTextRect, text);
    return image;
}

TEST(DrawText, FontIsDejaVu) {
    EXPECT_TRUE(QFontInfo(boxFont()).family().startsWith(QLatin1String("DejaVu")))
        << QFontInfo(boxFont()).family().toStdString();
}

// Every description fits the box: its lines stay within the width and the
// last one ends above the box's lower edge, so nothing is cut.
TEST(DrawText, EveryDescriptionFitsTheBox) {
    ASSERT_TRUE(QFontInfo(boxFont()).family().startsWith(QLatin1String("DejaVu")));
    const QFontMetrics metrics(boxFont());
    for (int32_t language : {0, 1}) {
        for (int i = 0; i < kExerciseCount; ++i) {
            const QString text = exerciseText(Language{language}, i);
            SCOPED_TRACE(text.toStdString());
            const QStringList lines = wrapWords(metrics, kTextRect.width(), text);
            for (const QString& line : lines) {
                EXPECT_LE(metrics.horizontalAdvance(line), kTextRect.width()) << line.toStdString();
            }
            EXPECT_EQ(lines.join(QLatin1Char(' ')), text);
            const int height = static_cast<int>(lines.size()) * metrics.height();
            EXPECT_LE(height, kBoxHeight);
            std::cout << (language == 0 ? "ru " : "en ") << i + 1 << ": " << text.size()
                      << " chars, " << lines.size() << " lines, " << height << " px\n";

            const QImage image = drawn(text, {kBoxWidth, kBoxHeight}, {});
            EXPECT_GT(darkPixels(image, {0, 0, kBoxWidth, metrics.height()}), 100);
            EXPECT_EQ(darkPixels(image, {kTextRect.width() + 2, 0, 7, kBoxHeight}), 0);
        }
    }
}

// Breaking cases, measured in the test font so they hold for any face.
TEST(DrawText, BreaksBetweenWordsOnly) {
    const QFontMetrics m(boxFont());
    const QString word = QStringLiteral("ab");
    const int two = m.horizontalAdvance(QStringLiteral("ab ab"));
    const QString longWord(60, QLatin1Char('w'));
    struct Case {
        const char* name;
        QString text;
        int width;
        QStringList lines;
    };
    const Case cases[] = {
        {"fits exactly", "ab ab ab", two, {"ab ab", "ab"}},
        {"one pixel short", "ab ab ab", two - 1, {"ab", "ab", "ab"}},
        {"blanks at a break are dropped", "ab    ab", m.horizontalAdvance(word), {"ab", "ab"}},
        {"blanks inside a line are kept", "ab  ab", 1000, {"ab  ab"}},
        {"leading blanks are kept", "  ab", 1000, {"  ab"}},
        {"trailing blanks draw nothing", "ab   ", 1000, {"ab"}},
        {"long word stays whole", "ab " + longWord + " ab", 100, {"ab", longWord, "ab"}},
        {"long word first", longWord + " ab", 100, {longWord, "ab"}},
        {"line feeds end lines", "ab\r\nab\nab", 1000, {"ab", "ab", "ab"}},
        {"empty text", "", 1000, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrapWords(m, c.width, c.text), c.lines) << c.name;
    }
}

// A text longer than the box is cut at the box's lower edge by the caller's
// clip, not by the drawing, which goes on below the rectangle.
TEST(DrawText, LongTextIsCutByTheClip) {
    const QString text =
        QStringList{exerciseText(Language::English, 0), exerciseText(Language::English, 2),
                    exerciseText(Language::English, 6)}
            .join(QLatin1Char(' '));
    const QFontMetrics metrics(boxFont());
    ASSERT_GT(wrapWords(metrics, kTextRect.width(), text).size() * metrics.height(), 390);
    const QSize tall(kBoxWidth, 450);
    const QRect below(0, kBoxHeight, kBoxWidth, 450 - kBoxHeight);

    const QImage unclipped = drawn(text, tall, {});
    EXPECT_GT(darkPixels(unclipped, below), 100);
    // Lines go on past the rectangle's own lower edge (369) as well.
    EXPECT_GT(darkPixels(unclipped, {0, 370, kBoxWidth, 80}), 0);

    const QImage clipped = drawn(text, tall, {0, 0, kBoxWidth, kBoxHeight});
    EXPECT_EQ(darkPixels(clipped, below), 0);
    EXPECT_EQ(clipped.copy(0, 0, kBoxWidth, kBoxHeight),
              unclipped.copy(0, 0, kBoxWidth, kBoxHeight));
}

}  // namespace
